// Loading a song reads its syllables, completes the list and writes it back.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "base/MidiError.h"
#include "LyricsSong.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"
#include "support/SongFixtures.h"
#include "support/TestFiles.h"

namespace {

constexpr int L = kLyricType;
constexpr int T = kTextType;

// Resolves a fixture name against the test data folder that the build fixes through
// LRB_TESTDATA_DIR.
QString TestFile(const char* name) {
  return QDir(QStringLiteral(LRB_TESTDATA_DIR)).filePath(QString::fromLatin1(name));
}

// The data of the nodes of a track that are no channel messages, in chain order.
QByteArrayList MetaData(const TMyTrack& track) {
  QByteArrayList data;
  // Only nodes whose DType is 2 are collected, so notes and other channel messages never show up
  // in the returned list.
  for (PtrMidiEvent e : ChainNodes(track))
    if (e->DType == 2) data << e->Meta;
  return data;
}

// Turns entries into byte and tick pairs, the form in which LyricEvents reports the written
// events, so both sides compare directly.
std::vector<std::pair<QByteArray, std::int32_t>> AsEvents(const TEntries& entries) {
  std::vector<std::pair<QByteArray, std::int32_t>> events;
  for (const auto& [text, tick] : entries) events.emplace_back(QByteArray::fromStdString(text), tick);
  return events;
}

// The text of the EMidiError that loading raises; empty when the song loads.
QString LoadError(TSongModel& song, const QByteArray& file) {
  // Loads under a fixed path; the failure text checked in the overflow test ends with the file
  // name taken from this path.
  try {
    song.LoadSongData(file, QStringLiteral("/songs/lyrics.mid"));
  } catch (const EMidiError& e) {
    return e.Text();
  }
  // A null string on success, so comparing with QString() checks that nothing was thrown.
  return QString();
}

// A song whose lyrics view adds an entry behind the last one when it is filled.
class TSongWithView : public TSongModel {
 public:
  // Runs during loading; it records the list as a view would find it, then inserts one entry so
  // the tests can check that additions made here still reach the written track.
  void ShowLoadedLyrics() override {
    Seen = Entries(*this);
    SeenClosing = HyphenArray.empty() ? THyphens{} : HyphenArray.back();
    // With no syllables nothing is added, which lets the empty-song test see the list untouched.
    if (HyphenArrayElements == 0) return;
    THyphens added;
    added.Text = QStringLiteral("added");
    // The new entry sits 100 ticks after the last counted entry; in the completion test that is
    // 960 + 100 = 1060.
    added.SongPosition = HyphenArray[std::size_t(HyphenArrayElements) - 1].SongPosition + 100;
    added.TimePosition = TickToMs(added.SongPosition);
    // Inserting before the last element keeps the closing entry at the end, and the count is
    // raised by hand because HyphenArrayElements does not include that closing entry.
    HyphenArray.insert(HyphenArray.end() - 1, added);
    ++HyphenArrayElements;
  }
  TEntries Seen;
  THyphens SeenClosing;
};

// A view that only looks at the chords.
class TChordView : public TSongModel {
 public:
  // Stores how many chords were read when the view was called; it stays -1 if the view is never
  // shown.
  void ShowLoadedLyrics() override { SeenChords = std::int32_t(XF_ChordsArray.size()); }
  std::int32_t SeenChords = -1;
};

}  // namespace

TEST(LyricsLoading, KaraokeFileBecomesLyricEvents) {
  TNotifyRecorder notes;
  TSongModel song;
  song.LoadSongFile(TestFile("test-karaoke-kar.mid"));
  ASSERT_TRUE(SongInvariantsHold(song));
  EXPECT_EQ(song.LyricsMetaType, 1);
  EXPECT_EQ(song.LyricsTrack, 1);
  EXPECT_FALSE(song.LyricsOnlyLines);
  EXPECT_TRUE(notes.Messages.empty());

  // Title lines get ticks 108, 112, 116 and so on, four apart, and each line break sits four ticks
  // after the syllable ending its line, for example 300 then 304.
  const TEntries expected = {{"Mary Was A Little Lame", 108},
                             {"\r", 112},
                             {"Ma", 116},
                             {"ry ", 120},
                             {"was ", 124},
                             {"a ", 150},
                             {"lit", 200},
                             {"tle ", 250},
                             {"lame,", 300},
                             {"\r", 304},
                             {"Lit", 400},
                             {"tle ", 450},
                             {"lame,", 500},
                             {"\r", 504},
                             {"Lit", 600},
                             {"tle ", 650},
                             {"lame,", 700},
                             {"\r", 704},
                             {"Ma", 800},
                             {"ry ", 875},
                             {"was ", 900},
                             {"a ", 950},
                             {"lit", 1000},
                             {"tle ", 1050},
                             {"lame,", 1100},
                             {"\r", 1104},
                             {"A ", 1150},
                             {"lit", 1200},
                             {"tle ", 1250},
                             {"lame ", 1300},
                             {"was ", 1350},
                             {"she!", 1400}};
  EXPECT_EQ(Entries(song), expected);
  EXPECT_EQ(song.HyphenArray[0].MTC, QStringLiteral("001.02.008"));
  EXPECT_EQ(song.HyphenArray[0].TimePosition, 720);
  EXPECT_EQ(song.HyphenArray[31].TimePosition, 9333);
  // Index 32 is the closing entry behind the 32 counted ones; like the 1920 + 100000 of the
  // completion test it lies 100000 ticks past a song-end tick, here 1590.
  EXPECT_EQ(song.HyphenArray[32].Text, QStringLiteral("\r"));
  EXPECT_EQ(song.HyphenArray[32].SongPosition, 101590);

  // The text events are gone from track 1, leaving only these three non-channel nodes, and its
  // counter drops to 2.
  EXPECT_EQ(MetaData(song.MidiTrack[1]), QByteArrayList({QByteArray(1, '\0'), "Lyrics", ""}));
  EXPECT_EQ(song.MidiTrack[1].TrkEventCounter, 2);
  // The entries are written as lyric events to the last track, whose counter of 34 is the 32
  // entries plus two other events.
  EXPECT_EQ(LyricEvents(song), AsEvents(expected));
  EXPECT_EQ(song.MidiTrack.back().TrkEventCounter, 34);
}

TEST(LyricsLoading, TextEventsOfTheConductorTrackBecomeLyricEvents) {
  const QString path = TestFile("test-c-major-scale.mid");
  // An undecoded copy of the same file serves as the reference for what track 0 must keep.
  TSongModel decoded = DecodedSong(ReadTestFile(path));
  TSongModel song;
  song.LoadSongFile(path);
  ASSERT_TRUE(SongInvariantsHold(song));
  EXPECT_EQ(song.LyricsMetaType, 1);
  EXPECT_EQ(song.LyricsTrack, 0);
  const TEntries expected = {
      {"This is the most basic MIDI test to serve a template for more useful tests.", 108},
      {"\r", 112},
      {"You must hear a C-Major scale. ", 116},
      {"Now you must hear C5! ", 120},
      {"Now you must hear D5! ", 124},
      {"Now you must hear E5! ", 192},
      {"Now you must hear F5! ", 288},
      {"Now you must hear G5! ", 384},
      {"Now you must hear A5! ", 480},
      {"Now you must hear B5! ", 576},
      {"Now you must hear C6!", 672},
      {"Thank you!", 768}};
  EXPECT_EQ(Entries(song), expected);
  // The song ends at the tick of the last entry, 768.
  EXPECT_EQ(song.MaxSongPosition, 768);
  const std::vector<PtrMidiEvent> lyrics = ChainNodes(song.MidiTrack.back());
  // The last lyric sits second to last because one more node follows it in the chain.
  EXPECT_EQ(lyrics[lyrics.size() - 2]->Meta, "Thank you!");
  EXPECT_EQ(LyricEvents(song), AsEvents(expected));

  // Track 0 keeps everything but its text events.
  std::vector<TNodeView> kept;
  // Expected track 0 is the reference track minus its text meta events, the nodes with status 0xFF
  // and type kTextType.
  for (const TNodeView& node : NodeViews(decoded.MidiTrack[0]))
    if (std::get<0>(node) != 0xFF || std::get<1>(node) != kTextType) kept.push_back(node);
  std::vector<TNodeView> loaded = NodeViews(song.MidiTrack[0]);
  // Times are zeroed on both sides so only order, kinds and data are compared.
  for (TNodeView& node : loaded) std::get<4>(node) = 0;  // decoding gives no times
  for (TNodeView& node : kept) std::get<4>(node) = 0;
  EXPECT_EQ(loaded, kept);
  EXPECT_EQ(MetaData(song.MidiTrack[0]).count("https://jazz-soft.net"), 1);
  // Removing the texts leaves the event counter equal to that of the reference track.
  EXPECT_EQ(song.MidiTrack[0].TrkEventCounter, decoded.MidiTrack[0].TrkEventCounter);
}

// The view must see the list already completed, and whatever it adds must still be written out.
TEST(LyricsLoading, CompletesTheListBeforeTheViewAndWritesWhatTheViewAdds) {
  TSongWithView song;
  song.LoadSongData(LyricsTestFile({{{0, T, "@KMIDI KARAOKE FILE"},
                                     {0, T, "@T My Song"},
                                     {0, T, "@T Singer"},
                                     {0, T, "junk"},
                                     {480, T, "\\Hel"},
                                     {600, T, "lo"},
                                     {960, T, "/World"}}}),
                    QStringLiteral("kar.mid"));
  // The two @T lines become title entries each followed by a break; the @K line and "junk" yield
  // nothing, and "/World" brings a break four ticks after "lo", at 604.
  const TEntries completed = {{"My Song", 108}, {"\r", 112}, {"Singer", 116}, {"\r", 120},
                              {"Hel", 480},     {"lo", 600}, {"\r", 604},     {"World", 960}};
  EXPECT_EQ(song.Seen, completed);
  EXPECT_EQ(song.SeenClosing.Text, QStringLiteral("\r"));
  EXPECT_EQ(song.SeenClosing.SongPosition, 1920 + 100000);
  ASSERT_TRUE(SongInvariantsHold(song));
  // Index 3 is the break at tick 120, placed at 125 ms.
  EXPECT_EQ(song.HyphenArray[3].MTC, QStringLiteral("001.01.120"));
  EXPECT_EQ(song.HyphenArray[3].TimePosition, 125);

  // The entry added by the view appears both in the list and in the written lyric events, at 1060.
  TEntries written = completed;
  written.emplace_back("added", 1060);
  EXPECT_EQ(Entries(song), written);
  EXPECT_EQ(LyricEvents(song), AsEvents(written));
  EXPECT_EQ(MetaData(song.MidiTrack[1]),
            QByteArrayList({QByteArray(1, '\0'), ""}));  // every text event is gone
}

// Four lyric events with no syllable list: the view finds an empty list and the events are left in
// place.
TEST(LyricsLoading, ASongWithoutSyllablesKeepsItsLyricEvents) {
  TSongWithView song;
  song.LoadSongData(LyricsTestFile({EventsOf(L, {"a ", "b ", "c ", "d"})}), QStringLiteral("few.mid"));
  EXPECT_TRUE(song.Seen.empty());
  EXPECT_EQ(song.HyphenArrayElements, 0);
  EXPECT_EQ(LyricEvents(song).size(), 4u);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(LyricsLoading, KaraokeTextsGoAndCountedEventsStayCounted) {
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).End();
  TSmfTrack& track = file.AddTrack();
  track.Program(0, 5);
  // Each of the six steps adds a text and a note-on at i * 240 and a note-off 120 ticks later, so
  // twelve note messages plus the program change give the 13 channel messages checked below.
  for (int i = 0; i < 6; ++i)
    track.At(std::uint32_t(i) * 240).Text(1, "la ").NoteOn(0, 60 + i, 90).Delta(120).NoteOff(0, 60 + i);
  track.End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("notes.mid"));
  ASSERT_EQ(song.LyricsMetaType, 1);
  ASSERT_TRUE(SongInvariantsHold(song));
  std::int32_t channelMessages = 0;
  for (PtrMidiEvent e : ChainNodes(song.MidiTrack[1]))
    if (e->DType == 1) ++channelMessages;
  EXPECT_EQ(channelMessages, 13);
  // After the texts are removed the stored counter must match a fresh recount, 15 here.
  EXPECT_EQ(song.MidiTrack[1].TrkEventCounter, RecountEvents(song.MidiTrack[1]).Counted);
  EXPECT_EQ(song.MidiTrack[1].TrkEventCounter, 15);
}

TEST(LyricsLoading, HeaderEventsInTheKaraokeTrackStayLinked) {
  // The two header texts must stay in track 1 as linked nodes; the five texts plus the break that
  // "/" brings give six entries.
  TTextTrack events = {{0, T, "XFhd:1999/12/31:JP:-:-:-:no:A:B:C:D:E:F"}, {0, T, "XFln:L1:Title:-:-:-:-:-"}};
  for (const TTextEvent& e : EventsOf(T, {"Song", "/la ", "li ", "lo ", "lu"})) events.push_back(e);
  TSongModel song;
  song.LoadSongData(LyricsTestFile({events}), QStringLiteral("header.mid"));
  ASSERT_TRUE(SongInvariantsHold(song));  // also: both pointers point into the chains
  ASSERT_NE(song.XF_IHDCommonEvent, nullptr);
  ASSERT_NE(song.XF_IHDLangEvent, nullptr);
  EXPECT_EQ(MetaData(song.MidiTrack[1]),
            QByteArrayList({QByteArray(1, '\0'), events[0].Data, events[1].Data, ""}));
  EXPECT_EQ(song.XF_IHDCommonEvent->Meta, events[0].Data);
  EXPECT_EQ(song.XF_IHDLangEvent->Meta, events[1].Data);
  EXPECT_EQ(song.HyphenArrayElements, 6);
}

TEST(LyricsLoading, MakesApostrophesPlain) {
  TSongModel song;
  // Several byte variants of apostrophes and quotes become a plain apostrophe, both in the entries
  // and in the lyric events written back.
  song.LoadSongData(LyricsTestFile({EventsOf(L, {"Don\xB4t ", "it`s ", "\x82x\x91 ", "y\x92 ", "z"})}),
                    QStringLiteral("quotes.mid"));
  ASSERT_TRUE(SongInvariantsHold(song));
  const TEntries expected = {{"Don't ", 108}, {"it's ", 240}, {"'x' ", 480}, {"y' ", 720}, {"z", 960}};
  EXPECT_EQ(Entries(song), expected);
  EXPECT_EQ(LyricEvents(song), AsEvents(expected));
}

TEST(LyricsLoading, KaraokeTextsKeepTheirBytesAsLyricEvents) {
  // Unlike the apostrophe test, texts of the text type keep their original bytes when written back
  // as lyric events.
  const std::vector<QByteArray> texts = {"Caf\xE9 ", "\x81x ", "y\x9D ", "\x80 5", "z"};
  TSongModel song;
  song.LoadSongData(LyricsTestFile({EventsOf(T, texts)}), QStringLiteral("bytes.mid"));
  ASSERT_EQ(song.LyricsMetaType, T);
  ASSERT_TRUE(SongInvariantsHold(song));
  EXPECT_EQ(LyricEvents(song), (std::vector<std::pair<QByteArray, std::int32_t>>{
                                   {texts[0], 108}, {texts[1], 240}, {texts[2], 480}, {texts[3], 720},
                                   {texts[4], 960}}));
}

TEST(LyricsLoading, TheLineWiseMessageComesOnce) {
  TLanguageScope english(QStringLiteral("Englisch"));
  TNotifyRecorder notes;
  TSongModel song;
  // Each syllable that ends with a line break marks the song as line-wise; the notice about that
  // must come once, not once per line.
  song.LoadSongData(LyricsTestFile({EventsOf(L, {"Title\r", "one two\r", "three\r", "four", "five", "six"})}),
                    QStringLiteral("lines.mid"));
  EXPECT_TRUE(song.LyricsOnlyLines);
  ASSERT_EQ(notes.Messages.size(), 1u);
  EXPECT_TRUE(notes.Messages[0].Text.startsWith(QStringLiteral("The Lyrics in this midifile")));
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(LyricsLoading, MoreThan65536EntriesFailTheLoad) {
  TLanguageScope english(QStringLiteral("Englisch"));
  TNotifyRecorder notes;
  const auto file = [](const QByteArray& tail) {
    TTextTrack events = EventsOf(L, {"b", "c", "d", "e"});
    // Each "a\r" gives an entry and a break, so 32766 pairs plus the four events make exactly
    // 65536 entries, the most a load accepts.
    events.push_back({1000, L, QByteArray("a\r").repeated(32766) + tail});
    return LyricsTestFile({events});
  };
  TSongModel song;
  EXPECT_EQ(LoadError(song, file("")), QString());
  EXPECT_EQ(song.HyphenArrayElements, 65536);
  EXPECT_TRUE(SongInvariantsHold(song));

  // A non-empty tail adds entry 65537; the load fails with the message and file name joined by a
  // line break, and the song is reset with no entries and empty chains.
  EXPECT_EQ(LoadError(song, file("z")), QStringLiteral("Error opening midi file\rlyrics.mid"));
  EXPECT_FALSE(song.MidiFileLoaded);
  EXPECT_EQ(song.HyphenArrayElements, 0);
  for (const TMyTrack& track : song.MidiTrack) EXPECT_EQ(track.TrkFirstEvent, nullptr);
}

TEST(LyricsLoading, TheViewFindsTheChordsRead) {
  TSmfFile file(1, 480);
  // Two XF chords on the conductor track must already be in XF_ChordsArray when the view runs.
  file.AddTrack().Tempo(500000).XFChord(0x31, 0).At(960).XFChord(0x35, 8).End();
  TSmfTrack& track = file.AddTrack();
  for (int i = 0; i < 5; ++i) track.At(std::uint32_t(i) * 240).Lyric("la ").NoteOn(0, 60, 90);
  track.At(1920).NoteOff(0, 60).End();
  TChordView song;
  song.LoadSongData(file.Bytes(), QStringLiteral("chords.mid"));
  EXPECT_EQ(song.SeenChords, 2);
  EXPECT_EQ(song.HyphenArrayElements, 5);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(LyricsLoading, SavedLyricsLoadAgainAsTheyWere) {
  for (const QString& copyright : {QString(), QStringLiteral("(c) Me")}) {
    QTemporaryDir folder;
    TSongModel song;
    song.Configuration.CopyrightString = copyright;
    song.LoadSongFile(TestFile("test-karaoke-kar.mid"));
    const TEntries loaded = Entries(song);
    const QString format0 = folder.filePath(QStringLiteral("zero.mid"));
    const QString format1 = folder.filePath(QStringLiteral("one.mid"));
    ASSERT_TRUE(song.SaveToFileFormat0(format0));
    ASSERT_TRUE(song.SaveToFileFormat1(format1));
    for (const QString& path : {format0, format1}) {
      const std::string where = (copyright + u' ' + path).toStdString();
      TSongModel again;
      again.Configuration.CopyrightString = copyright;
      again.LoadSongFile(path);
      EXPECT_EQ(again.LyricsMetaType, kLyricType) << where;
      EXPECT_EQ(Entries(again), loaded) << where;  // the copyright line is no syllable
      EXPECT_EQ(LyricEvents(again).size(), loaded.size() + (copyright.isEmpty() ? 0 : 2)) << where;
      EXPECT_TRUE(SongInvariantsHold(again)) << where;
    }
  }
}
