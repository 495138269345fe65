// Quantize, the lyrics offset and Delete lyrics on songs built byte by byte.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <limits>

#include "MelodySong.h"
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
  TMelodyLayout melody;
  melody.Notes = {480};
  melody.TimeBase = timeBase;
  melody.End = end;
  TSongModel song;
  LoadMelodySong(song, melody, {});
  SetSyllableLists(song, syllables);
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
  track.At(5760).XFChord(0x36, 8);
  track.At(11520).XFChord(0x35, 0);
  track.At(11530).Lyric("Next ");
  track.At(11750).Lyric("line ");
  track.At(12010).Lyric("here");
  track.At(15360).NoteOff(0, 60).End();
  return file.Bytes();
}

}  // namespace

TEST(QuantizeLyrics, MovesToTheGridAndUndoRestores) {
  TSongModel song = SongWith({{108, "Song"}, {112, "\r"}, {359, "a "}, {360, "b"}, {1000, "c"}});
  song.Configuration.QuantizeFactor = 1;
  const std::vector<std::int32_t> before = Ticks(song);
  TTransportLog log;
  ASSERT_TRUE(QuantizeLyrics(song, log.Transport()));
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{0, 4, 240, 480, 960}));
  EXPECT_EQ(Times(song), (std::vector<std::int32_t>{0, 4, 250, 500, 1000}));
  EXPECT_EQ(song.HyphenArray[2].UndoSongPosition, 359);
  EXPECT_EQ(log.Calls, std::vector<std::string>{"stop"});
  EXPECT_TRUE(SongInvariantsHold(song));

  ASSERT_TRUE(UndoQuantizeLyrics(song, log.Transport()));
  EXPECT_EQ(Ticks(song), before);  // 359 and 360 again, a tick apart as they were
  EXPECT_EQ(song.HyphenArray[2].UndoSongPosition, 359);
  EXPECT_EQ(LyricEventsOf(song).size(), 5u);
}

TEST(QuantizeLyrics, GridsOfEveryFactorAndTinyTimeBases) {
  struct Case {
    std::uint16_t timeBase;
    std::uint8_t factor;
    std::vector<std::int32_t> quantised;  // of 108, 112, 359, 360, 1000
  };
  const Case cases[] = {{480, 0, {0, 4, 480, 484, 960}},     {480, 2, {160, 164, 320, 324, 960}},
                        {480, 3, {120, 124, 360, 364, 960}}, {480, 7, {0, 4, 240, 480, 960}},
                        {1, 1, {108, 112, 359, 360, 1000}},   {2, 0, {108, 112, 360, 364, 1000}},
                        {3, 0, {108, 111, 360, 364, 999}}};
  for (const Case& c : cases) {
    TSongModel song = SongWith({{108, "Song"}, {112, "\r"}, {359, "a "}, {360, "b"}, {1000, "c"}}, c.timeBase, 20000);
    song.Configuration.QuantizeFactor = c.factor;
    TTransportLog log;
    ASSERT_TRUE(QuantizeLyrics(song, log.Transport()));
    EXPECT_EQ(Ticks(song), c.quantised) << c.timeBase << "/" << int(c.factor);
    EXPECT_EQ(LyricEventsOf(song).size(), 5u) << c.timeBase << "/" << int(c.factor);
    // Below a grid of 4 ticks an entry only has to lie above the one before.
    if (c.timeBase >= 8) {
      EXPECT_TRUE(SongInvariantsHold(song)) << c.timeBase << "/" << int(c.factor);
    }
  }
}

TEST(QuantizeLyrics, UndoGivesThePositionsBackWithAndWithoutChordLines) {
  for (bool chordLines : {false, true}) {
    TSongModel song;
    song.ShowXFChords = chordLines;
    song.LoadSongData(OffGridChordSong(), u"chords.mid"_qs);
    ASSERT_EQ(song.ChordLinesShown(), chordLines);
    const std::vector<QString> texts = Texts(song);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"**** "_qs), chordLines ? 1 : 0);  // laid out with chords
    song.Configuration.QuantizeFactor = 1;
    const auto before = EntryTicks(song);
    TTransportLog log;
    ASSERT_TRUE(QuantizeLyrics(song, log.Transport()));
    EXPECT_NE(EntryTicks(song), before) << chordLines;
    EXPECT_TRUE(SongInvariantsHold(song)) << chordLines;

    ASSERT_TRUE(UndoQuantizeLyrics(song, log.Transport()));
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
  ASSERT_TRUE(QuantizeLyrics(song, log.Transport()));
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{0, 4, 240, 960}));
  EXPECT_EQ(song.HyphenArray[3].UndoSongPosition, 1000);
  EXPECT_EQ(log.Calls, std::vector<std::string>{"stop"});  // quantizing does not play on
  EXPECT_TRUE(SongInvariantsHold(song));
}

TEST(ApplyLyricsOffset, MovesEverySyllableByTheTime) {
  TSongModel song = SongWith({{108, "Song"}, {112, "\r"}, {1920, "Hel"}, {2400, "lo "}, {3360, "world"}});
  TTransportLog log;
  ASSERT_TRUE(ApplyLyricsOffset(song, 3000, log.Transport()));
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 116, 120, 480}));
  EXPECT_EQ(Times(song), (std::vector<std::int32_t>{0, 0, 0, 0, 500}));
  EXPECT_EQ(song.HyphenArray[4].MTC, song.SongPositionToMTC(480));
  EXPECT_EQ(log.Calls, std::vector<std::string>{"stop"});
  EXPECT_TRUE(SongInvariantsHold(song, TSyllableTiming::AfterOffset));

  const auto events = LyricEventsOf(song);
  EXPECT_FALSE(ApplyLyricsOffset(song, 0, log.Transport()));
  EXPECT_EQ(LyricEventsOf(song), events);
  EXPECT_EQ(log.Calls.size(), 1u);
}

TEST(ApplyLyricsOffset, MovingLaterKeepsEverySyllableInTheSong) {
  TSongModel song = SongWith({{108, "Song"}, {112, "\r"}, {6720, "a "}, {7000, "b "}, {7400, "c"}});
  TTransportLog log;
  ASSERT_TRUE(ApplyLyricsOffset(song, -1000, log.Transport()));
  const std::int32_t end = song.MaxSongPosition;
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{1068, 1072, end - 16, end - 12, end - 8}));
  EXPECT_EQ(Times(song)[4], song.TickToMs(end - 8));
  EXPECT_TRUE(SongInvariantsHold(song, TSyllableTiming::AfterOffset));
  QTemporaryDir folder;
  const QString path = folder.filePath(u"moved.mid"_qs);
  ASSERT_TRUE(song.SaveToFileFormat0(path));
  const TWrittenFile written = ParseWrittenFile(ReadTestFile(path));
  EXPECT_EQ(written.Chunks.at(0).Metas(0x05).size(), 5u);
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
  EXPECT_EQ(ticksAtStop, (std::vector<std::int32_t>{108, 112, 1920, 2400}));
  EXPECT_EQ(Ticks(song), (std::vector<std::int32_t>{108, 112, 1440, 1920}));
  EXPECT_NE(LyricEventsOf(song), eventsBefore);

  log.Calls.clear();
  log.Playing = true;
  song.HyphenArray[3].TimePosition = std::numeric_limits<std::int32_t>::min();  // cannot be moved
  const auto ticks = Ticks(song);
  const auto events = LyricEventsOf(song);
  EXPECT_THROW(ApplyLyricsOffset(song, 500, log.Transport()), std::overflow_error);
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"stop", "play"}));
  EXPECT_EQ(Ticks(song), ticks);
  EXPECT_EQ(LyricEventsOf(song), events);
}

TEST(DeleteLyrics, EmptiesEveryLyricEventAndLeavesTheTextEvents) {
  TSmfFile file(1, 480);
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
  song.Player = &player;

  DeleteLyrics(song);
  EXPECT_EQ(song.HyphenArrayElements, 0);
  EXPECT_TRUE(song.HyphenArray.empty());
  EXPECT_EQ(song.dHyphenArrayElements, 0);
  EXPECT_TRUE(song.dHyphenArray.empty());
  EXPECT_FALSE(song.LyricsOnlyLines);
  for (const auto& [data, tick] : LyricEventsOf(song)) EXPECT_TRUE(data.isEmpty()) << tick;
  EXPECT_FALSE(LyricEventsOf(song).empty());  // the events stay in their chain
  EXPECT_TRUE(ChainInvariantsHold(song));

  const auto events = LyricEventsOf(song);
  TTransportLog log;
  EXPECT_FALSE(AssignHyphensToNotes(song));
  EXPECT_FALSE(HideNote(song, 1000));
  EXPECT_FALSE(UndoHideNote(song));
  EXPECT_FALSE(QuantizeLyrics(song, log.Transport()));
  EXPECT_FALSE(UndoQuantizeLyrics(song, log.Transport()));
  EXPECT_FALSE(ApplyLyricsOffset(song, 500, log.Transport()));
  EXPECT_TRUE(log.Calls.empty());
  EXPECT_EQ(LyricEventsOf(song), events);

  QTemporaryDir folder;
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
  EXPECT_TRUE(player.Moves.empty());
  song.Player = nullptr;
}
