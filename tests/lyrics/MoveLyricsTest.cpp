// Quantize, the lyrics offset and Delete lyrics on songs built byte by byte.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <limits>
#include <tuple>

#include "MelodySong.h"
#include "base/Win1252.h"
#include "lyrics/SyllableCommands.h"
#include "support/WrittenFile.h"
#include "support/HandBuiltSong.h"
#include "support/ModelInvariants.h"
#include "support/RecordingPlayer.h"
#include "support/SmfBuilder.h"
#include "support/TestFiles.h"

namespace {

// A song of TB `timeBase` at 120 BPM with these syllables, timed at their ticks.
TSongModel SongWith(const std::vector<THandSyllable>& syllables, std::uint16_t timeBase = 480,
                    std::uint32_t end = 7680) {
  // One note at 480 makes a playable song; the syllables are set after the load.
  TMelodyLayout melody;
  melody.Notes = {480};
  melody.TimeBase = timeBase;
  melody.End = end;
  TSongModel song;
  LoadMelodySong(song, melody, {});
  SetSyllableLists(song, syllables);
  // Every undo tick is -1 here, whereas LoadMelodySong copies each tick.
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) song.HyphenArray[std::size_t(i)].UndoSongPosition = -1;
  song.InsertLyrics();
  return song;
}

std::vector<std::int32_t> Times(const TSongModel& song) {
  std::vector<std::int32_t> times;
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) times.push_back(song.HyphenArray[std::size_t(i)].TimePosition);
  return times;
}

std::vector<QString> Texts(const TSongModel& song) {
  std::vector<QString> texts;
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) texts.push_back(song.HyphenArray[std::size_t(i)].Text);
  return texts;
}

// The lyric events of the song saved in a format and read back, as data and tick.
using TSavedLyrics = std::vector<std::pair<QByteArray, std::uint32_t>>;
// Every chunk of the written file is searched, so both formats are compared the same way.
TSavedLyrics SavedLyrics(TSongModel& song, int format) {
  QTemporaryDir folder;
  const QString path = folder.filePath(u"saved.mid"_qs);
  EXPECT_TRUE(format == 0 ? song.SaveToFileFormat0(path) : song.SaveToFileFormat1(path));
  TSavedLyrics lyrics;
  for (const TWrittenChunk& chunk : ParseWrittenFile(ReadTestFile(path)).Chunks)
    for (const TWrittenEvent& e : chunk.Metas(0x05)) lyrics.emplace_back(e.Data, e.Tick);
  return lyrics;
}
// The lyric events a save must hold: one per entry with a text, "_" written as a blank.
TSavedLyrics LyricsToSave(const TSongModel& song) {
  TSavedLyrics lyrics;
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) {
    const THyphens& entry = song.HyphenArray[std::size_t(i)];
    // Entries with an empty text write no event.
    if (!entry.Text.isEmpty())
      lyrics.emplace_back(EncodeWin1252(entry.Text).replace('_', ' '), std::uint32_t(entry.SongPosition));
  }
  return lyrics;
}

// A title, an artist, lines ended by line breaks, a paragraph and placeholders
// of chords in instrumental gaps, with syllables off the beat where a tick is
// no whole number of milliseconds; the song ends at 30720.
const std::vector<THandSyllable> kMovedLyrics = {
    {108, "Song"},    {112, "\r"},   {1920, "Artist"}, {1924, "\r"},  {6013, "Hel"},    {6253, "lo "},
    {6491, "world"},  {6495, "\r"},  {9600, "****"},  {9604, "\r"},  {9608, "\r"},    {12013, "Next "},
    {12257, "line"},  {12261, "\r"}, {15360, "****"}, {15364, "\r"}, {20011, "Last "}, {20437, "words"}};

// A song whose view has chord lines: XF chords C, Am in the gap between the
// lines (a placeholder once loaded) and G, and syllables off the quantize grid.
QByteArray OffGridChordSong() {
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  track.At(0).Tempo(500000).TimeSig(4, 2).Lyric("Song\r").NoteOn(0, 60, 90);
  track.At(960).XFChord(0x31, 0);
  track.At(970).Lyric("Hel");
  track.At(1190).Lyric("lo ");
  track.At(1450).Lyric("world\r");
  // This chord lies in the gap between 1450 and 11530, where a view with chord lines holds a
  // "****" placeholder.
  track.At(5760).XFChord(0x36, 8);
  track.At(11520).XFChord(0x35, 0);
  track.At(11530).Lyric("Next ");
  track.At(11750).Lyric("line ");
  track.At(12010).Lyric("here");
  // The note-off at 15360 ends the song.
  track.At(15360).NoteOff(0, 60).End();
  return file.Bytes();
}

}  // namespace

TEST(QuantizeLyrics, MovesToTheGridAndUndoRestores) {
  TSongModel song = SongWith({{108, "Song"}, {112, "\r"}, {359, "a "}, {360, "b"}, {1000, "c"}});
  // Factor 1 at TB 480 quantizes to a 240-tick grid.
  song.Configuration.QuantizeFactor = 1;
  TTransportLog log;
  ASSERT_TRUE(QuantizeLyrics(song, log.Transport()));
  // 359 lies nearer 240 and goes there, 360 is halfway and goes up to 480, 1000 goes to 960;
  // "Song" goes to 0 and the break after it to 4, the minimum spacing.
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{0, 4, 240, 480, 960}));
  // Times follow the ticks: 240 ticks are 250 ms at 120 BPM.
  EXPECT_EQ(Times(song), (std::vector<std::int32_t>{0, 4, 250, 500, 1000}));
  // The tick before quantizing is kept for undo.
  EXPECT_EQ(song.HyphenArray[2].UndoSongPosition, 359);
  // Quantizing a stopped song only stops it, without playing on.
  EXPECT_EQ(log.Calls, std::vector<std::string>{"stop"});
  EXPECT_TRUE(SongInvariantsHold(song));

  ASSERT_TRUE(UndoQuantizeLyrics(song, log.Transport()));
  // Back as far as the list's rules allow: "b" lay a tick after "a" and now lies 4 after it.
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 359, 363, 1000}));
  EXPECT_EQ(song.HyphenArray[2].UndoSongPosition, 359);
  // Five lyric events remain after the undo.
  EXPECT_EQ(LyricEventsOf(song).size(), 5u);
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(QuantizeLyrics, GridsOfEveryFactorAndTinyTimeBases) {
  struct Case {
    std::uint16_t timeBase;
    std::uint8_t factor;
    std::vector<std::int32_t> quantised;  // of 108, 112, 359, 360, 1000
  };
  // The expected ticks fit a grid of TB for factor 0, TB/2 for 1, TB/3 for 2 and TB/4 for 3:
  // factor 2 at 480 gives 160, taking 108 to 160 and 1000 to 960. Factor 7 gives the ticks of
  // factor 1, at TB 1 and factor 1 the ticks stay put apart from the 4-tick spacing, and at TB 3
  // 1000 goes to 999. A syllable whose grid point is taken lies 4 ticks after the one before, as
  // 360 going to 484 at factor 0.
  const Case cases[] = {{480, 0, {0, 4, 480, 484, 960}},     {480, 2, {160, 164, 320, 324, 960}},
                        {480, 3, {120, 124, 360, 364, 960}}, {480, 7, {0, 4, 240, 480, 960}},
                        {1, 1, {108, 112, 359, 363, 1000}},   {2, 0, {108, 112, 360, 364, 1000}},
                        {3, 0, {108, 112, 360, 364, 999}}};
  for (const Case& c : cases) {
    // An end of 20000 keeps every quantised tick inside the song.
    TSongModel song = SongWith({{108, "Song"}, {112, "\r"}, {359, "a "}, {360, "b"}, {1000, "c"}}, c.timeBase, 20000);
    song.Configuration.QuantizeFactor = c.factor;
    TTransportLog log;
    ASSERT_TRUE(QuantizeLyrics(song, log.Transport()));
    EXPECT_EQ(Ticks(song), c.quantised) << c.timeBase << "/" << int(c.factor);
    EXPECT_EQ(LyricEventsOf(song).size(), 5u) << c.timeBase << "/" << int(c.factor);
    EXPECT_TRUE(SongInvariantsHold(song)) << c.timeBase << "/" << int(c.factor);
  }
}

TEST(QuantizeLyrics, KeepsTheSyllablesAtTheSongsEnd) {
  struct Case {
    const char* what;
    std::vector<THandSyllable> syllables;  // the song ends at 7680, the grid is 240
    std::vector<std::int32_t> quantised;
  };
  // In the first case 7600 rounds up to 7680, the song's end, and stays there.
  const Case cases[] = {
      {"onto the end", {{108, "Song"}, {112, "\r"}, {7000, "a "}, {7600, "b"}}, {0, 4, 6960, 7680}},
      {"past the end",
       {{108, "Song"}, {112, "\r"}, {7000, "a "}, {7600, "b "}, {7660, "c"}},
       {0, 4, 6960, 7668, 7672}}};  // the last two parked 4 ticks apart before the end
  for (const Case& c : cases) {
    TSongModel song = SongWith(c.syllables);
    // The end must be the melody's last note-off, 7680.
    ASSERT_EQ(song.MaxSongPosition, 7680);
    song.Configuration.QuantizeFactor = 1;
    const std::vector<std::int32_t> before = Ticks(song);
    TTransportLog log;
    ASSERT_TRUE(QuantizeLyrics(song, log.Transport()));
    EXPECT_EQ(Ticks(song), c.quantised) << c.what;
    EXPECT_TRUE(SongInvariantsHold(song)) << c.what;
    // The saved lyric events of both formats match the list, parked entries included.
    for (int format : {0, 1}) EXPECT_EQ(SavedLyrics(song, format), LyricsToSave(song)) << c.what << format;

    // Undo gives back the original ticks exactly, since they already lay 4 or more apart.
    ASSERT_TRUE(UndoQuantizeLyrics(song, log.Transport()));
    EXPECT_EQ(Ticks(song), before) << c.what;
  }
}

TEST(QuantizeLyrics, UndoGivesThePositionsBackWithAndWithoutChordLines) {
  for (bool chordLines : {false, true}) {
    TSongModel song;
    // The chord-line choice is set before loading and checked to be in effect after it.
    song.ShowXFChords = chordLines;
    song.LoadSongData(OffGridChordSong(), u"chords.mid"_qs);
    ASSERT_EQ(song.ChordLinesShown(), chordLines);
    const std::vector<QString> texts = Texts(song);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"****"_qs), chordLines ? 1 : 0);  // laid out with chords
    song.Configuration.QuantizeFactor = 1;
    const auto before = EntryTicks(song);
    TTransportLog log;
    ASSERT_TRUE(QuantizeLyrics(song, log.Transport()));
    // The syllables lie off the grid, so quantizing must move something.
    EXPECT_NE(EntryTicks(song), before) << chordLines;
    EXPECT_TRUE(SongInvariantsHold(song)) << chordLines;

    ASSERT_TRUE(UndoQuantizeLyrics(song, log.Transport()));
    // Undo restores every text and tick, placeholder included, and the view keeps its chord lines.
    EXPECT_EQ(EntryTicks(song), before) << chordLines;
    EXPECT_EQ(song.ChordLinesShown(), chordLines);
    EXPECT_TRUE(SongInvariantsHold(song)) << chordLines;
  }
}

TEST(QuantizeLyrics, StopsBeforeTappedTimesAreWrittenBack) {
  TSongModel song = SongWith({{108, "Song"}, {112, "\r"}, {359, "a "}, {600, "b"}});
  song.Configuration.QuantizeFactor = 1;
  TTransportLog log;
  log.Playing = true;
  log.OnStop = [&] {  // the stop writes the tapped time of "b" back
    song.HyphenArray[3].SongPosition = 1000;
    song.HyphenArray[3].TimePosition = song.TickToMs(1000);
    song.InsertLyrics();
  };
  // The stop runs before the quantize reads the list, so the tapped 1000 is quantised to 960 and
  // kept as the undo tick.
  ASSERT_TRUE(QuantizeLyrics(song, log.Transport()));
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{0, 4, 240, 960}));
  EXPECT_EQ(song.HyphenArray[3].UndoSongPosition, 1000);
  EXPECT_EQ(log.Calls, std::vector<std::string>{"stop"});  // quantizing does not play on
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(ApplyLyricsOffset, MovesEverySyllableByTheTime) {
  TSongModel song = SongWith({{108, "Song"}, {112, "\r"}, {1920, "Hel"}, {2400, "lo "}, {3360, "world"}});
  TTransportLog log;
  // A positive offset moves syllables earlier: 3000 ms is 2880 ticks, so "Hel" at 1920 and "lo "
  // at 2400 would fall before the start and are packed 4 ticks apart after the title, while
  // "world" goes from 3360 to 480.
  ASSERT_TRUE(ApplyLyricsOffset(song, 3000, log.Transport()));
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 116, 120, 480}));
  EXPECT_EQ(Times(song), (std::vector<std::int32_t>{112, 117, 121, 125, 500}));  // the times of those ticks
  // MTC is recomputed from the new tick.
  EXPECT_EQ(song.HyphenArray[4].MTC, song.SongPositionToMTC(480));
  EXPECT_EQ(log.Calls, std::vector<std::string>{"stop"});
  EXPECT_TRUE(SongInvariantsHold(song));

  const auto events = LyricEventsOf(song);
  // An offset of 0 is refused before the transport is touched: no event changes and no second stop
  // is logged.
  EXPECT_FALSE(ApplyLyricsOffset(song, 0, log.Transport()));
  EXPECT_EQ(LyricEventsOf(song), events);
  EXPECT_EQ(log.Calls.size(), 1u);
}

TEST(ApplyLyricsOffset, MovingLaterKeepsEverySyllableInTheSong) {
  TSongModel song = SongWith({{108, "Song"}, {112, "\r"}, {6720, "a "}, {7000, "b "}, {7400, "c"}});
  TTransportLog log;
  // A negative offset moves later: 1000 ms is 960 ticks, so the title goes from 108 to 1068, while
  // 6720 lands on the end and 7000 and 7400 would pass it, so the three are packed from end - 16
  // to end - 8.
  ASSERT_TRUE(ApplyLyricsOffset(song, -1000, log.Transport()));
  const std::int32_t end = song.MaxSongPosition;
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{1068, 1072, end - 16, end - 12, end - 8}));
  EXPECT_EQ(Times(song)[4], song.TickToMs(end - 8));
  EXPECT_TRUE(SongInvariantsHold(song));
  QTemporaryDir folder;
  const QString path = folder.filePath(u"moved.mid"_qs);
  // A format 0 save writes all five lyric events, the packed ones too.
  ASSERT_TRUE(song.SaveToFileFormat0(path));
  const TWrittenFile written = ParseWrittenFile(ReadTestFile(path));
  EXPECT_EQ(written.Chunks.at(0).Metas(0x05).size(), 5u);
}

TEST(ApplyLyricsOffset, MovingBackGivesBackEveryTickNeitherMoveHeld) {
  struct Case {
    std::int32_t ms;
    std::vector<std::size_t> held;  // the entries a move holds at the title, the start or the end
  };
  // Each case moves by ms and back by -ms; only the entries a move held at the title, the start or
  // the end may fail to return.
  const Case cases[] = {{1, {0, 1}},
                        {40, {0, 1}},
                        {1000, {0, 1}},
                        {5000, {0, 1, 2, 3}},
                        {10000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // the first lines reach the start
                        {-16000, {14, 15, 16, 17}}};                  // the last lines reach the end
  for (const Case& c : cases) {
    TSongModel song = SongWith(kMovedLyrics, 480, 30720);
    const std::vector<std::int32_t> before = Ticks(song);
    const std::vector<QString> texts = Texts(song);
    TTransportLog log;
    ASSERT_TRUE(ApplyLyricsOffset(song, c.ms, log.Transport()));
    EXPECT_TRUE(SongInvariantsHold(song)) << c.ms;
    // No move pushes the first entry before tick 108.
    EXPECT_GE(song.HyphenArray[0].SongPosition, 108) << c.ms;
    const std::vector<std::int32_t> moved = Ticks(song);
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (std::find(c.held.begin(), c.held.end(), i) != c.held.end()) continue;
      // Entries not held move by the offset within 1 ms.
      EXPECT_NEAR(song.TickToMs(moved[i]), song.TickToMs(before[i]) - c.ms, 1) << c.ms << " entry " << i;
    }

    ASSERT_TRUE(ApplyLyricsOffset(song, -c.ms, log.Transport()));
    EXPECT_TRUE(SongInvariantsHold(song)) << c.ms;
    EXPECT_EQ(Texts(song), texts) << c.ms;
    const std::vector<std::int32_t> after = Ticks(song);
    std::vector<std::size_t> notGivenBack;
    for (std::size_t i = 0; i < before.size(); ++i)
      if (after[i] != before[i]) notGivenBack.push_back(i);
    // The held entries are exactly those not given back.
    EXPECT_EQ(notGivenBack, c.held) << c.ms;
    for (int format : {0, 1}) EXPECT_EQ(SavedLyrics(song, format), LyricsToSave(song)) << c.ms << format;
  }
}

TEST(ApplyLyricsOffset, StopsRewritesAndPlaysOnEvenAfterAFailure) {
  TSongModel song = SongWith({{108, "Song"}, {112, "\r"}, {1920, "Hel"}, {2400, "lo "}});
  TTransportLog log;
  log.Playing = true;
  std::vector<std::int32_t> ticksAtStop;
  log.OnStop = [&] { ticksAtStop = Ticks(song); };
  const auto eventsBefore = LyricEventsOf(song);
  ASSERT_TRUE(ApplyLyricsOffset(song, 500, log.Transport()));
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"stop", "play"}));
  // The stop came before the rewrite, and play followed since the song was playing.
  EXPECT_EQ(ticksAtStop, (std::vector<std::int32_t>{108, 112, 1920, 2400}));
  // 500 ms earlier is 480 ticks: 1920 to 1440 and 2400 to 1920.
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 1440, 1920}));
  EXPECT_NE(LyricEventsOf(song), eventsBefore);

  log.Calls.clear();
  log.Playing = true;
  song.HyphenArray[3].SongPosition = std::numeric_limits<std::int32_t>::max();  // cannot be moved later
  const auto ticks = Ticks(song);
  const auto events = LyricEventsOf(song);
  // Moving later would overflow the tick; the error escapes, yet the transport is still stopped
  // and restarted and neither the list nor the events change.
  EXPECT_THROW(ApplyLyricsOffset(song, -500, log.Transport()), std::overflow_error);
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"stop", "play"}));
  EXPECT_EQ(Ticks(song), ticks);
  EXPECT_EQ(LyricEventsOf(song), events);
}

// A song too short to hold its syllables 4 ticks apart: moved or quantised,
// they stay in order from the first one on, the rest behind the song's end,
// where a save keeps them.
TEST(MovedSyllables, StayInOrderInASongTooShortForThem) {
  std::vector<THandSyllable> syllables = {{108, "Song"}, {112, "\r"}};
  // 150 syllables 4 ticks apart from 116 reach tick 712, more than the 600-tick song holds.
  for (std::int32_t i = 0; i < 150; ++i) syllables.push_back({116 + 4 * i, "la "});
  using TCommand = std::function<bool(TSongModel&, const TLyricsTransport&)>;
  // Each case names a command and the tick its first entry must reach: 100 ms later is 96 ticks
  // after 108, quantising takes it to 0.
  const std::tuple<const char*, TCommand, std::int32_t> cases[] = {
      {"100 ms later", [](TSongModel& song, const TLyricsTransport& t) { return ApplyLyricsOffset(song, -100, t); },
       108 + 96},
      {"quantised", QuantizeLyrics, 0}};
  for (const auto& [what, command, first] : cases) {
    TSongModel song = SongWith(syllables, 480, 600);
    TTransportLog log;
    ASSERT_TRUE(command(song, log.Transport()));
    EXPECT_TRUE(SongInvariantsHold(song)) << what;
    const std::vector<std::int32_t> ticks = Ticks(song);
    EXPECT_EQ(ticks.front(), first) << what;
    // Even from 0, the last of 152 entries 4 apart lies at 604, past the end.
    EXPECT_GT(ticks.back(), song.MaxSongPosition) << what;
    for (int format : {0, 1}) EXPECT_EQ(SavedLyrics(song, format), LyricsToSave(song)) << what << format;
  }
}

TEST(DeleteLyrics, EmptiesEveryLyricEventAndLeavesTheTextEvents) {
  TSmfFile file(1, 480);
  // A text event (meta 0x01) on the conductor track must survive the delete.
  file.AddTrack().At(0).Tempo(500000).Text(1, "a text").End();
  TSmfTrack& track = file.AddTrack();
  track.At(0).NoteOn(1, 60, 100);
  const char* syllables[] = {"Song\r", "la ", "li ", "lo ", "lu"};
  for (int i = 0; i < 5; ++i) track.At(std::uint32_t(480 * (i + 1))).Lyric(syllables[i]);
  track.At(4000).NoteOff(1, 60).End();
  TSongModel song;
  song.Configuration.CopyrightString = u"(c) Me"_qs;
  song.LoadSongData(file.Bytes(), u"lyrics.mid"_qs);
  ASSERT_GT(song.HyphenArrayElements, 0);
  TRecordingPlayer player(song);
  player.SetPlaying(true);
  // The song plays while the lyrics are deleted.
  song.Player = &player;

  DeleteLyrics(song);
  EXPECT_EQ(song.HyphenArrayElements, 0);
  EXPECT_TRUE(song.HyphenArray.empty());
  EXPECT_EQ(song.dHyphenArrayElements, 0);
  EXPECT_TRUE(song.dHyphenArray.empty());
  EXPECT_FALSE(song.LyricsOnlyLines);
  // Every lyric event is emptied.
  for (const auto& [data, tick] : LyricEventsOf(song)) EXPECT_TRUE(data.isEmpty()) << tick;
  EXPECT_FALSE(LyricEventsOf(song).empty());  // the events stay in their chain
  EXPECT_TRUE(ChainInvariantsHold(song));

  const auto events = LyricEventsOf(song);
  TTransportLog log;
  // With the list empty every command refuses without touching the transport or the events.
  EXPECT_FALSE(AssignHyphensToNotes(song));
  EXPECT_FALSE(HideNote(song, 1000));
  EXPECT_FALSE(UndoHideNote(song));
  EXPECT_FALSE(QuantizeLyrics(song, log.Transport()));
  EXPECT_FALSE(UndoQuantizeLyrics(song, log.Transport()));
  EXPECT_FALSE(ApplyLyricsOffset(song, 500, log.Transport()));
  EXPECT_TRUE(log.Calls.empty());
  EXPECT_EQ(LyricEventsOf(song), events);

  QTemporaryDir folder;
  // Both formats are written to the same path in turn; neither may write a lyric event, and the
  // text event appears exactly once.
  for (bool (TSongModel::*save)(const QString&) : {&TSongModel::SaveToFileFormat0, &TSongModel::SaveToFileFormat1}) {
    const QString path = folder.filePath(u"deleted.mid"_qs);
    ASSERT_TRUE((song.*save)(path));
    std::size_t texts = 0;
    for (const TWrittenChunk& chunk : ParseWrittenFile(ReadTestFile(path)).Chunks) {
      EXPECT_TRUE(chunk.Metas(0x05).empty());
      for (const TWrittenEvent& text : chunk.Metas(0x01)) texts += text.Data == "a text";
    }
    EXPECT_EQ(texts, 1u);
  }
  // Deleting while playing moved no playback position.
  EXPECT_TRUE(player.Moves.empty());
  song.Player = nullptr;
}

