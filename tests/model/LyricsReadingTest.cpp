// The syllable list read from a song's lyric or karaoke text events.
#include <gtest/gtest.h>

#include "base/Language.h"
#include "base/Notifier.h"
#include "LyricsSong.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SongFixtures.h"

namespace {

// L and T stand for the lyric (0x05) and text (0x01) meta types, so each event of the case tables
// fits on one line.
constexpr int L = kLyricType;
constexpr int T = kTextType;

TSongModel ReadSong(const std::vector<TTextTrack>& tracks, const QString& copyright = QString()) {
  TSongModel song = TimedSong(LyricsTestFile(tracks));
  song.Configuration.CopyrightString = copyright;
  song.ReadLyrics();
  return song;
}

// The data of the text-like events of a track, in chain order.
QByteArrayList TextData(const TMyTrack& track) {
  // Only meta events (status 0xFF) of the text or lyric type are kept, so the track's notes and
  // its name, port and end-of-track events stay out of the list.
  QByteArrayList data;
  for (PtrMidiEvent e : ChainNodes(track))
    if (e->Command == 0xFF && (e->MType == kTextType || e->MType == kLyricType)) data << e->Meta;
  return data;
}

// Shared by several tests: "Hel" is the first syllable and moves to tick 108, and "world\r" splits
// into "world" at 700 and a line break four ticks later, at 704.
const TTextTrack kHelloWorld = {
    {480, L, "Hel"}, {600, L, "lo "}, {700, L, "world\r"}, {900, L, "next "}, {1000, L, "go"}};

// first is taken by value, so the caller's list is left as it was and rest is appended to the
// copy.
TTextTrack After(TTextTrack first, const TTextTrack& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

}  // namespace

TEST(ReadLyrics, GivesTheEntriesOfTheEvents) {
  struct Case {
    const char* what;
    TTextTrack events;
    QString copyright;
    TEntries expected;
  };
  // kHelloWorld after reading: "Hel" moves from 480 to 108, the break split off "world\r" sits at
  // 700 + 4 = 704, and the rest keep their own ticks.
  const TEntries helloWorld = {{"Hel", 108}, {"lo ", 600},   {"world", 700},
                               {"\r", 704},  {"next ", 900}, {"go", 1000}};
  const TTextTrack copyrightFirst = {{0, L, "Copyright 2024"}, {0, L, "\r"}, {0, L, "BIG LABEL 2020"}};
  // Patterns across the table: the first entry goes to tick 108 and further title entries follow 4
  // ticks apart (108, 112, 116). A break split out of an event sits 4 ticks after the text before
  // it, and a break that opens a new line sits 4 ticks before that line, e.g. 476 before a line at
  // 480. Karaoke "\" and "/" open a line, "@T" lines give the title, and an event or line starting
  // with "%" gives no entry.
  const Case cases[] = {
      {"a line end inside a lyric", kHelloWorld, {}, helloWorld},
      {"karaoke marks and header",
       {{0, T, "@KMIDI KARAOKE FILE"},
        {0, T, "@T My Song"},
        {0, T, "@T Singer"},
        {0, T, "junk"},
        {480, T, "\\Hel"},
        {600, T, "lo"},
        {960, T, "/World"}},
       {},
       {{"My Song", 108},
        {"\r", 112},
        {"Singer", 116},
        {"\r", 476},
        {"Hel", 480},
        {"lo", 600},
        {"\r", 956},
        {"World", 960}}},
      {"the karaoke header ends at a slash",
       {{0, T, "@KMIDI KARAOKE FILE"},
        {0, T, "@TSong"},
        {480, T, "/First"},
        {600, T, "line "},
        {700, T, "two"},
        {960, T, "/Next"},
        {1000, T, "end"}},
       {},
       {{"Song", 108},
        {"\r", 476},
        {"First", 480},
        {"line ", 600},
        {"two", 700},
        {"\r", 956},
        {"Next", 960},
        {"end", 1000}}},
      {"other karaoke marks and comments",
       {{0, T, "%comment"},
        {0, T, "@I info"},
        {0, T, "@LENGL"},
        {0, T, "@V0100"},
        {0, T, "@T"},
        {0, T, "@T  Title"},
        {480, T, "\\la "},
        {600, T, "li "},
        {960, T, "lo"},
        {1200, T, "/le"},
        {1400, T, " \\lu"}},
       {},
       {{"Title", 108},
        {"\r", 476},
        {"la ", 480},
        {"li ", 600},
        {"lo", 960},
        {"\r", 1196},
        {"le", 1200},
        {"\r", 1396},
        {"lu", 1400}}},
      {"karaoke blanks move to the syllable before, never onto a line break",
       {{0, T, "Song"},
        {100, T, " a"},
        {200, T, " b"},
        {480, T, "first\r"},
        {600, T, " second"},
        {700, T, "third"}},
       {},
       {{"Song", 108},
        {" a ", 112},
        {"b", 200},
        {"first", 480},
        {"\r", 484},
        {"second", 600},
        {"third", 700}}},
      {"a word's blank before a new line goes, before a comment mark it stays",
       {{0, T, "Song"}, {100, T, "a"}, {200, T, " /b"}, {300, T, " %c"}, {400, T, "d"}},
       {},
       {{"Song", 108}, {"a", 112}, {"\r", 196}, {"b", 200}, {" %c", 300}, {"d", 400}}},
      {"every LF ends a line, beside a CR it goes",
       {{0, L, "Song"}, {480, L, "one\ntwo\nthree"}, {960, L, "a\r\nb"}, {1200, L, "c "}, {1440, L, "d"}},
       {},
       {{"Song", 108},
        {"one", 480},
        {"\r", 484},
        {"two", 488},
        {"\r", 492},
        {"three", 496},
        {"a", 960},
        {"\r", 964},
        {"b", 968},
        {"c ", 1200},
        {"d", 1440}}},
      {"copyright lines without a copyright text",
       After({{0, L, "Copyright 2024"}, {0, L, "\r"}}, kHelloWorld),
       {},
       {{"Copyright 2024", 108},
        {"\r", 112},
        {"Hel", 480},
        {"lo ", 600},
        {"world", 700},
        {"\r", 704},
        {"next ", 900},
        {"go", 1000}}},
      {"copyright lines and their line break dropped", After(copyrightFirst, kHelloWorld),
       QStringLiteral("Big Label"), helloWorld},
      {"same tick and one tick apart",
       {{0, L, "T"}, {480, L, "a"}, {480, L, "b"}, {481, L, "c"}, {960, L, "d"}},
       {},
       {{"T", 108}, {"a", 480}, {"b", 484}, {"c", 488}, {"d", 960}}},
      {"the line breaks of an empty line just before the next line",
       {{0, L, "T"}, {480, L, "x "}, {600, L, "line\r\r"}, {960, L, "next"}, {1000, L, "y"}},
       {},
       {{"T", 108}, {"x ", 480}, {"line", 600}, {"\r", 604}, {"\r", 956}, {"next", 960}, {"y", 1000}}},
      {"numbers inside a line join their words from entry 3 on",
       {{0, L, "T"},
        {100, L, "A 5 b"},
        {200, L, "B"},
        {480, L, "Take 5 now"},
        {960, L, "in 10 days"},
        {1200, L, "at 05 am"},
        {1440, L, "x 7"}},
       {},
       {{"T", 108},
        {"A 5 b", 112},
        {"B", 200},
        {"Take_5_now", 480},
        {"in_10_days", 960},
        {"at 05 am", 1200},
        {"x 7", 1440}}},
      {"comments, blanks and control characters",
       {{0, L, "T"},
        {100, L, "%note"},
        {150, L, "   "},
        {480, L, "a\tb"},
        {600, L, "c"},
        {700, L, QByteArray("d\0junk", 6)},
        {800, L, "e"}},
       {},
       {{"T", 108}, {"ab", 480}, {"c", 600}, {"d", 700}, {"e", 800}}},
      // The writers turn "_" into a blank: as a syllable it would be gone
      // the next time the song opens.
      {"underscores and blanks alone are a blank line",
       {{0, L, "T"}, {100, L, "___"}, {150, L, "_ _"}, {480, L, "a"}, {600, L, "/__"}, {700, L, "b"},
        {800, L, "c"}},
       {},
       {{"T", 108}, {"a", 480}, {"\r", 600}, {"b", 700}, {"c", 800}}},
      {"every blank and underscore before a line break goes",
       {{0, T, "@TOur Song  "}, {480, T, "\\Hel"}, {600, T, "lo"}, {700, T, "world _"}, {960, T, "/next"}},
       {},
       {{"Our Song", 108},
        {"\r", 476},
        {"Hel", 480},
        {"lo", 600},
        {"world", 700},
        {"\r", 956},
        {"next", 960}}},
      // Every line of a text is read as an event of its own would be, since
      // writing the syllables back makes one of it.
      {"the lines of a text and of a slash line",
       {{0, L, "T"},
        {480, L, "a\tb\rc\x01"},
        {600, L, "x"},
        {960, L, "/e\tf"},
        {1200, L, "/g\rh\x13"},
        {1440, L, "i\r \r/j\r%k"},
        {1920, L, "//l"}},
       {},
       {{"T", 108},
        {"ab", 480},
        {"\r", 484},
        {"c", 488},
        {"x", 600},
        {"\r", 956},
        {"ef", 960},
        {"\r", 1196},
        {"g", 1200},
        {"\r", 1204},
        {"h", 1208},
        {"i", 1440},
        {"\r", 1444},
        {"\r", 1448},
        {"\r", 1452},
        {"j", 1456},
        {"\r", 1460},
        {"\r", 1916},
        {"\r", 1920},
        {"l", 1924}}},
      {"no line break first",
       {{0, L, "\r"}, {240, L, "/a"}, {480, L, "b"}, {600, L, "c"}, {700, L, "d"}, {800, L, "e"}},
       {},
       {{"a", 108}, {"b", 480}, {"c", 600}, {"d", 700}, {"e", 800}}},
      {"a first syllable later than the title tick moves there",
       {{960, L, "a "}, {1000, L, "b "}, {1100, L, "c "}, {1200, L, "d "}, {1300, L, "e"}},
       {},
       {{"a ", 108}, {"b ", 1000}, {"c ", 1100}, {"d ", 1200}, {"e", 1300}}},
  };
  for (const Case& c : cases) {
    // Each case is a song with one fixture track after the conductor track.
    const TSongModel song = ReadSong({c.events}, c.copyright);
    EXPECT_EQ(Entries(song), c.expected) << c.what;
    // Reading unlinks events, so the chains must stay consistent, not only the entries.
    EXPECT_TRUE(ChainInvariantsHold(song)) << c.what;
    // A wrong size stops the case before the loop below indexes the array up to
    // HyphenArrayElements.
    ASSERT_EQ(song.HyphenArray.size(), c.expected.size() + 1) << c.what;  // room for the closing entry
    // Each entry's millisecond time must follow its own tick, also for entries moved away from
    // their event, such as "Hel" from 480 to 108.
    for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i)
      EXPECT_EQ(song.HyphenArray[i].TimePosition, song.TickToMs(song.HyphenArray[i].SongPosition)) << c.what;
  }
}

TEST(ReadLyrics, TakesTheTrackAndKindWithEnoughEvents) {
  // All events of a list carry the same syllable at EventsOf's 240-tick spacing, so only the
  // counts and kinds differ between cases.
  const auto lyrics = [](int n) { return EventsOf(L, std::vector<QByteArray>(std::size_t(n), "la ")); };
  const auto texts = [](int n) { return EventsOf(T, std::vector<QByteArray>(std::size_t(n), "lu ")); };
  struct Case {
    const char* what;
    std::vector<TTextTrack> tracks;
    std::int32_t metaType;
    std::int32_t track;
    std::int32_t entries;
  };
  // Tracks count the conductor as 0 and the fixture lists from 1; the lyric case expects 3, one
  // past both fixture tracks. L with track 0 and no entries is what a song without lyrics shows;
  // the two header events are not counted as texts, leaving four.
  const Case cases[] = {
      {"4 lyric events, 6 texts in track 2", {lyrics(4), texts(6)}, T, 2, 6},
      {"5 lyric events win", {lyrics(5), texts(6)}, L, 3, 5},
      {"equal text counts go to the lower track", {texts(6), texts(6)}, T, 1, 6},
      {"4 of each", {lyrics(4), texts(4)}, L, 0, 0},
      {"header events are no texts",
       {After({{0, T, "XFhd:1999/12/31:JP:-:-:-:no:A:B:C:D:E:F"}, {0, T, "XFln:L1:Title:-:-:-:-:-"}},
              texts(4))},
       L,
       0,
       0},
  };
  for (const Case& c : cases) {
    const TSongModel song = ReadSong(c.tracks);
    EXPECT_EQ(song.LyricsMetaType, c.metaType) << c.what;
    EXPECT_EQ(song.LyricsTrack, c.track) << c.what;
    EXPECT_EQ(song.HyphenArrayElements, c.entries) << c.what;
  }
}

TEST(ReadLyrics, UnlinksWhatGivesNoEntryAndCountsOnlyCountedEvents) {
  // "junk" after the header lines and the blank event at 1000 give no entry.
  TSongModel karaoke = ReadSong({{{0, T, "@KMIDI KARAOKE FILE"},
                                  {0, T, "@T My Song"},
                                  {0, T, "junk"},
                                  {480, T, "\\Hel"},
                                  {600, T, "lo\nyou"},
                                  {960, T, "/World"},
                                  {1000, T, "   "}}});
  // Left in the track: the title as a "/" line, "\Hel", "lo\ryou" with its LF turned into CR, and
  // "/World"; the header line, "junk" and the blank event are unlinked.
  EXPECT_EQ(TextData(karaoke.MidiTrack[1]), QByteArrayList({"/My Song", "\\Hel", "lo\ryou", "/World"}));
  // The text events left in the chain are not in the count.
  EXPECT_EQ(karaoke.MidiTrack[1].TrkEventCounter, 4);  // port, two notes, end of track
  EXPECT_TRUE(ChainInvariantsHold(karaoke));

  TSongModel lyrics =
      ReadSong({After({{0, L, "Copyright 2024"}, {0, L, "\r"}}, kHelloWorld)}, QStringLiteral("Me"));
  EXPECT_EQ(TextData(lyrics.MidiTrack.back()), QByteArrayList({"Hel", "lo ", "world\r", "next ", "go"}));
  // Seven is the five lyric events of kHelloWorld plus two.
  EXPECT_EQ(lyrics.MidiTrack.back().TrkEventCounter, 7);
  EXPECT_TRUE(ChainInvariantsHold(lyrics));
}

TEST(ReadLyrics, ChordLineFillersGoOnlyWhenAskedFor) {
  const TTextTrack events = {{0, L, "Song"},  {100, L, "----"}, {200, L, "a----b"}, {300, L, "-------"},
                             {480, L, "la "}, {600, L, "li "},  {700, L, "lo"}};
  const TEntries all = {{"Song", 108}, {"----", 112}, {"a----b", 200}, {"-------", 300},
                        {"la ", 480},  {"li ", 600},  {"lo", 700}};
  // With it on, "----" and "a----b" go while the seven dashes of "-------" stay.
  const TEntries withoutFillers = {{"Song", 108}, {"-------", 300}, {"la ", 480}, {"li ", 600}, {"lo", 700}};
  // The same events are read once with XF_DeleteChordHelper off and once on.
  for (const bool deleteFillers : {false, true}) {
    TSongModel song = TimedSong(LyricsTestFile({events}));
    song.Configuration.XF_DeleteChordHelper = deleteFillers;
    song.ReadLyrics();
    EXPECT_EQ(Entries(song), deleteFillers ? withoutFillers : all) << deleteFillers;
    // Dropped fillers also leave the chain: seven text events become five.
    EXPECT_EQ(TextData(song.MidiTrack.back()).size(), deleteFillers ? 5 : 7) << deleteFillers;
    EXPECT_TRUE(ChainInvariantsHold(song)) << deleteFillers;
  }
}

TEST(ReadLyrics, HeaderEventsOfAKaraokeTrackStayAndGiveNoEntry) {
  TTextTrack events = {{0, T, "XFhd:1999/12/31:JP:-:-:-:no:A:B:C:D:E:F"}, {0, T, "XFln:L1:Title:-:-:-:-:-"}};
  const TTextTrack syllables = EventsOf(T, {"Song", "/la ", "li ", "lo ", "lu"});
  events.insert(events.end(), syllables.begin(), syllables.end());
  TSongModel song = TimedSong(LyricsTestFile({events}));
  // Loading finds both header events; the pointers are kept to check that ReadLyrics neither
  // unlinks nor replaces them.
  const PtrMidiEvent common = song.XF_IHDCommonEvent;
  const PtrMidiEvent language = song.XF_IHDLangEvent;
  ASSERT_NE(common, nullptr);
  ASSERT_NE(language, nullptr);
  song.ReadLyrics();
  // EventsOf spaces the syllables 240 ticks apart; "Song" moves to 108 and "/la " opens a line, so
  // its break goes to 240 - 4 = 236.
  EXPECT_EQ(Entries(song),
            TEntries({{"Song", 108}, {"\r", 236}, {"la ", 240}, {"li ", 480}, {"lo ", 720}, {"lu", 960}}));
  EXPECT_EQ(song.XF_IHDCommonEvent, common);
  EXPECT_EQ(song.XF_IHDLangEvent, language);
  EXPECT_TRUE(ChainInvariantsHold(song));  // the pointers point into the chains
}

TEST(ReadLyrics, FewerThanFiveEntriesAreNoLyrics) {
  // The lone "\t" leaves an empty entry that gives nothing, so four entries remain, below the five
  // needed for lyrics.
  const TSongModel song = ReadSong({EventsOf(L, {"a ", "b ", "c\td ", "e", "\t"})});
  EXPECT_EQ(song.HyphenArrayElements, 0);
  // Not even the closing entry is kept.
  EXPECT_TRUE(song.HyphenArray.empty());
  EXPECT_FALSE(song.TextChanged);  // the TAB taken out of "c\td " changes nothing to write back
  EXPECT_FALSE(song.LyricsOnlyLines);

  // With "f" as the fifth event the entries count, and the TAB taken out of "c\td " now marks the
  // text as changed.
  const TSongModel five = ReadSong({EventsOf(L, {"a ", "b ", "c\td ", "e", "f"})});
  EXPECT_EQ(five.HyphenArrayElements, 5);
  EXPECT_TRUE(five.TextChanged);
}

TEST(ReadLyrics, LyricsTimedLineByLineGetTheMessageOnce) {
  const QString german = QStringLiteral(
      "Die Lyrics in diesem Midifile wurde zeilenweise synchronisiert!\rDie meisten Keyboards werden "
      "Schwierigkeiten bei der Anzeige haben.\rAuch können die Akkorde nicht über die Textzeilen angezeigt "
      "werden!");
  const QString english = QStringLiteral(
      "The Lyrics in this midifile are synchronized line wise!\rMany keyboards will not display the lyrics "
      "corectly.\rAlso the chords can't be displayed over the text lines!");
  // Both lists give nine entries (Title, break, "one two", break, "three", then three breaks or
  // none); only the list with three breaks is taken as timed line by line.
  const TTextTrack threeBreaks = EventsOf(L, {"Title\r", "one two\r", "three\r", "four", "five", "six"});
  const TTextTrack twoBreaks = EventsOf(L, {"Title\r", "one two\r", "three", "four", "five", "six", "seven"});
  struct Case {
    const char* language;
    const TTextTrack& events;
    QStringList messages;
  };
  const Case cases[] = {
      {"Deutsch", threeBreaks, {german}}, {"Englisch", threeBreaks, {english}}, {"Englisch", twoBreaks, {}}};
  for (const Case& c : cases) {
    // TLanguageScope sets the language for one case and TNotifyRecorder records what is shown
    // meanwhile.
    TLanguageScope language(QString::fromLatin1(c.language));
    TNotifyRecorder notes;
    const TSongModel song = ReadSong({c.events});
    ASSERT_EQ(song.HyphenArrayElements, 9) << c.language;
    // LyricsOnlyLines is set exactly when the message shows.
    EXPECT_EQ(song.LyricsOnlyLines, !c.messages.isEmpty()) << c.language;
    EXPECT_EQ(notes.Texts(), c.messages) << c.language;
    // Each message has the application title as caption and only an OK button.
    for (const TMessage& m : notes.Messages) {
      EXPECT_EQ(m.Caption, ApplicationTitle);
      EXPECT_EQ(m.Buttons, TMsgButtons::Ok);
    }
  }
}
