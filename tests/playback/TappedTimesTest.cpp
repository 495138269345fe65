/*
 * Tests WriteBackTappedTimes, which copies stamps from the display list dHyphenArray into
 * HyphenArray through each entry's OrgIndex. Each stamped time is turned into a tick and an MTC on
 * the way. TitledSong gives a title block at ticks 108 and 112, then two lyric lines, at 480 ticks
 * a quarter.
 */
#include <gtest/gtest.h>

#include "model/Syllables.h"
#include "playback/TapTiming.h"
#include "playback/TappedTimes.h"
#include "support/HandBuiltSong.h"
#include "support/ModelInvariants.h"
#include "support/QtPrinters.h"

namespace {

// 480 ticks per quarter at 120 BPM (or the tempo given) in 4/4, with a title
// block and two lines.
TSongModel TitledSong(std::int32_t usPerQuarter = 500000) {
  TSongModel song;
  THandBuiltSong(480, 19199).Tempo(0, usPerQuarter).Metre(0, 4, 4).Note(1920).Load(song);
  SetSyllableLists(song, {{108, "Song"}, {112, "\r"}, {1920, "Ar"}, {1924, "\r"}, {3840, "Hel"},
                          {4080, "lo "}, {4084, "\r"}});
  return song;
}

}  // namespace

TEST(TappedTimes, TitleStampsStayTheirTicksAndTimesAreConvertedThroughTheirZone) {
  TSongModel song = TitledSong();
  // Ticks become ms through the song's own tempo map, so a tapped time converts back to the same
  // tick.
  const TTapRules rules{true, {}, {}, [&](std::int32_t tick) { return song.TickToMs(tick); }};
  song.dHyphenArrayElements = song.HyphenArrayElements;
  // Tapping at 4001 from entry 0 gives ticks 108 to 120 to the four title entries and 4001 ms to
  // "Hel".
  TapSyllableTime(song.dHyphenArray, song.dHyphenArrayElements, 0, 4001, rules);
  WriteBackTappedTimes(song);
  EXPECT_EQ(std::vector<std::int32_t>({song.HyphenArray[0].SongPosition, song.HyphenArray[1].SongPosition,
                                       song.HyphenArray[2].SongPosition, song.HyphenArray[3].SongPosition}),
            std::vector<std::int32_t>({108, 112, 116, 120}));
  EXPECT_EQ(song.HyphenArray[4].TimePosition, 4001);
  // At 500/480 ms a tick, 4001 ms is 4001 × 480 / 500 = 3840.96 ticks, which rounds to 3841.
  EXPECT_EQ(song.HyphenArray[4].SongPosition, 3841);  // 4001 ms at 1.0417 ms a tick, rounded
  EXPECT_EQ(song.HyphenArray[4].MTC, song.SongPositionToMTC(3841));
  EXPECT_EQ(song.HyphenArray[5].SongPosition, 4080);  // not stamped
  song.InsertLyrics();
  EXPECT_TRUE(SongInvariantsHold(song));
}

// The chord view repeats a bar-line entry every measure: only the entry itself
// writes its syllable back.
TEST(TappedTimes, OnlyTheFirstDisplayEntryOfASyllableIsWrittenBack) {
  for (const bool copyStamped : {false, true}) {
    TSongModel song = TitledSong();
    AHyphens display = song.dHyphenArray;
    THyphens copy = display[4];
    copy.TimePosition += 2000;  // a measure and more later
    // The copy at 5 keeps entry 4's OrgIndex but lies 2000 ms later, as a repeated bar-line entry
    // would.
    display.insert(display.begin() + 5, copy);
    if (copyStamped) display[5].TimePosition = 7777;
    song.dHyphenArray = display;
    song.dHyphenArrayElements = std::int32_t(display.size()) - 1;
    const THyphens before = song.HyphenArray[4];

    WriteBackTappedTimes(song);
    EXPECT_EQ(song.HyphenArray[4].TimePosition, before.TimePosition) << copyStamped;
    EXPECT_EQ(song.HyphenArray[4].SongPosition, before.SongPosition) << copyStamped;

    song.dHyphenArray[4].TimePosition = 4600;
    WriteBackTappedTimes(song);
    EXPECT_EQ(song.HyphenArray[4].TimePosition, 4600) << copyStamped;
    // 4600 ms at 480 ticks per 500 ms gives 4600 × 0.96 = 4416.
    EXPECT_EQ(song.HyphenArray[4].SongPosition, 4416) << copyStamped;
  }
}

TEST(TappedTimes, ThePlainListsClosingSlotNeverWritesIntoTheFirstSyllable) {
  TSongModel song = TitledSong();
  song.HyphenArray[0].TimePosition = 113;  // entry 0 timed; the closing slot says 0
  song.dHyphenArray[0].TimePosition = 113;
  // The closing slot points back at entry 0 with time 0; the write-back must leave entry 0 at its
  // own 113 ms and 108 ticks.
  ASSERT_EQ(song.dHyphenArray.at(std::size_t(song.dHyphenArrayElements)).OrgIndex, 0);
  ASSERT_EQ(song.dHyphenArray.at(std::size_t(song.dHyphenArrayElements)).TimePosition, 0);
  WriteBackTappedTimes(song);
  EXPECT_EQ(song.HyphenArray[0].TimePosition, 113);
  EXPECT_EQ(song.HyphenArray[0].SongPosition, 108);
}

TEST(TappedTimes, AnEntryThatCannotBeConvertedIsSkippedAndTheOthersWritten) {
  // 1000 µs a quarter gives 480 ticks a ms, so the huge time exceeds any int32 tick.
  TSongModel song = TitledSong(1000);  // 480 ticks a ms
  const THyphens before = song.HyphenArray[4];
  song.dHyphenArray[4].TimePosition = 2'147'483'000;  // no tick holds it
  song.dHyphenArray[5].TimePosition = 10;
  // An OrgIndex outside HyphenArray must be skipped without affecting the others.
  song.dHyphenArray[2].OrgIndex = 99;  // points nowhere
  song.dHyphenArray[2].TimePosition = 1;
  WriteBackTappedTimes(song);
  EXPECT_EQ(song.HyphenArray[4].SongPosition, before.SongPosition);
  EXPECT_EQ(song.HyphenArray[4].TimePosition, before.TimePosition);
  EXPECT_EQ(song.HyphenArray[4].MTC, before.MTC);
  EXPECT_EQ(song.HyphenArray[5].TimePosition, 10);
  // 10 ms at 480 ticks a ms gives 4800.
  EXPECT_EQ(song.HyphenArray[5].SongPosition, 4800);
}
