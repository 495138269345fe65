/*
 * Tests the helpers that turn song state and numbers into transport text, positions and values,
 * building small songs to trace measure and beat across tempo zones. `Loaded` parses a generated
 * file into a model and `At` finds a time's zone with `ZoneOfTime`, then asks `MeasureAndBeatAt`
 * for its position. The remaining tests call the pure helpers directly: the slider hint, the
 * caption, the click test against the thumb and the volume gain.
 */
#include <gtest/gtest.h>

#include "model/SongModel.h"
#include "playback/TransportDisplay.h"
#include "support/QtPrinters.h"
#include "support/SmfBuilder.h"

namespace {

// Loads the bytes under a fixed file name and returns the model whatever the load did.
TSongModel Loaded(const QByteArray& bytes) {
  TSongModel song;
  song.LoadSongData(bytes, QStringLiteral("song.mid"));
  return song;
}

// Position of song time `t` in ms, taken from the zone that `ZoneOfTime` picks; {-1, -1} stands
// for no position.
TMeasureBeat At(const TSongModel& song, std::int32_t t) {
  const TTimeZone& zone = song.TimeZone.at(std::size_t(ZoneOfTime(song, t)));
  return MeasureAndBeatAt(zone, song.SourceTimeBase, t).value_or(TMeasureBeat{-1, -1});
}

}  // namespace

TEST(TransportDisplay, TheSliderHintShowsMsSecondsOrMinutes) {
  // Below 1000 the hint is whole ms, below 60000 seconds with three decimals, from there
  // minutes:seconds.mmm, with no cap on the minutes (15360000 ms gives 256:00.000).
  const std::vector<std::pair<std::int32_t, QString>> cases{
      {0, "0 ms"},           {87, "87 ms"},          {999, "999 ms"},         {1000, "1.000 s"},
      {5007, "5.007 s"},     {60000, "1:00.000"},    {65007, "1:05.007"},     {605007, "10:05.007"},
      {754567, "12:34.567"}, {15360000, "256:00.000"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(PosSliderHintText(ms), text) << ms;
}

TEST(TransportDisplay, TheCaptionIsMeasureAndATwoDigitBeat) {
  // The measure is not padded and the beat gets two digits, so 7 and 10 give "7:10".
  EXPECT_EQ(SongPositionCaption(12, 3), "12:03");
  EXPECT_EQ(SongPositionCaption(7, 10), "7:10");
  EXPECT_EQ(SongPositionCaption(1, 1), "1:01");
}

TEST(TransportDisplay, SixEightCountsEighthsAndAZoneStartingOnBeatThreeCarriesIntoTheNextMeasure) {
  TSmfFile plain(0, 480);
  // TimeSig(6, 3) is 6 over 2^3, so 6/8; at 500000 µs a quarter an eighth lasts 250 ms.
  plain.AddTrack().Tempo(500000).TimeSig(6, 3).At(3840).NoteOn(0, 60, 1).End();
  const TSongModel sixEight = Loaded(plain.Bytes());
  EXPECT_EQ(At(sixEight, 0), (TMeasureBeat{1, 1}));
  // 1750 ms is 7 eighths: one full measure of 6, then the second eighth, so {2, 2}; 1499 ms is
  // 5.996 eighths, still on the sixth.
  EXPECT_EQ(At(sixEight, 1750), (TMeasureBeat{2, 2}));
  EXPECT_EQ(At(sixEight, 1499), (TMeasureBeat{1, 6}));

  TSmfFile tempoChange(0, 480);
  // The tempo change at tick 480 (500 ms) starts a zone two eighths in, i.e. on beat 3; from there
  // an eighth lasts 300 ms.
  tempoChange.AddTrack().Tempo(500000).TimeSig(6, 3).At(480).Tempo(600000).At(3840).NoteOn(0, 60, 1).End();
  const TSongModel zoned = Loaded(tempoChange.Bytes());
  ASSERT_EQ(zoned.TimeZone.at(1).Beat, 3);
  // 1700 ms is 1200 ms, or 4 eighths, after the zone start: beat index 2 + 4 = 6 wraps to {2, 1};
  // 3200 gives 2 + 9 = 11, {2, 6}; 3500 gives 12, {3, 1}; 600 is still inside the zone's first
  // eighth, {1, 3}.
  for (const auto& [ms, expected] : {std::pair{1700, TMeasureBeat{2, 1}}, std::pair{3200, TMeasureBeat{2, 6}},
                                     std::pair{3500, TMeasureBeat{3, 1}}, std::pair{600, TMeasureBeat{1, 3}}})
    EXPECT_EQ(At(zoned, ms), expected) << ms;
}

// The zone's start offset counts in beats of its metre: in 2/2 a half note.
TEST(TransportDisplay, AZoneStartingInsideAHalfNoteBeatCountsItsTicksInHalfNotes) {
  TSmfFile file(0, 480);
  // TimeSig(2, 1) is 2/2; tick 1200 is 2.5 quarters at 500 ms, so the zone starts at 1250 ms, 1.25
  // half notes in.
  file.AddTrack().Tempo(500000).TimeSig(2, 1).At(1200).Tempo(600000).At(7680).NoteOn(0, 60, 1).End();
  const TSongModel song = Loaded(file.Bytes());
  const TTimeZone& zone = song.TimeZone.at(1);
  ASSERT_EQ(zone.Time, 1250);
  ASSERT_EQ(zone.Beat, 2);
  // 1.25 half notes are beat 2 plus 240 of its 960 ticks.
  ASSERT_EQ(zone.Ticks, 240);
  // At 600000 µs a quarter, 720 ms past 1250 is 576 ticks; 240 + 576 = 816 is still under 960, so
  // the position stays on beat 2 of measure 1.
  EXPECT_EQ(At(song, 1970), (TMeasureBeat{1, 2}));
  EXPECT_EQ(SongPositionCaption(At(song, 1970).Measure, At(song, 1970).Beat), "1:02");
}

TEST(TransportDisplay, TheZoneOfATimeIsTheFirstWhoseStretchHoldsItElseTheLast) {
  TSmfFile file(0, 500);
  // With time base 500 and 500000 µs a quarter one tick is 1 ms, so the change at tick 1000 starts
  // zone 1 at 1000 ms.
  file.AddTrack().Tempo(500000).At(1000).Tempo(250000).At(2000).NoteOn(0, 60, 1).End();
  const TSongModel song = Loaded(file.Bytes());
  ASSERT_GE(song.TimeZoneElements, 2);
  EXPECT_EQ(ZoneOfTime(song, 0), 0);
  EXPECT_EQ(ZoneOfTime(song, 999), 0);
  // A zone's stretch includes its own start time, so 1000 already falls in zone 1.
  EXPECT_EQ(ZoneOfTime(song, 1000), 1);
  EXPECT_EQ(ZoneOfTime(song, 100000000), song.TimeZoneElements - 1);
  // 250 ms past the zone start at 0.5 ms per tick adds 500 ticks to 1000.
  EXPECT_EQ(TickAtTime(song.TimeZone.at(1), 1250), 1500);  // half a ms per tick
}

TEST(TransportDisplay, AZoneWithoutABeatLengthShowsNoPosition) {
  TTimeZone zone;
  zone.TS_Numerator = 4;
  zone.TS_Denominator = 4;
  // Without a tempo or a time base no beat length can be worked out, so the result is empty
  // instead of a division by zero.
  EXPECT_FALSE(MeasureAndBeatAt(zone, 480, 100).has_value());  // no tempo
  zone.TempoLongInt = 500000;
  EXPECT_FALSE(MeasureAndBeatAt(zone, 0, 100).has_value());  // no time base
  EXPECT_TRUE(MeasureAndBeatAt(zone, 480, 100).has_value());
}

TEST(TransportDisplay, AClickCountsAsOnTheThumbFromFivePixelsLeftToFourteenRight) {
  // The thumb sits at 5000 / 10000 × 1000 = 500 pixels.
  const int thumb = 500;  // position 5000 of 10000 on 1000 pixels
  // Clicks from thumb − 5 to thumb + 14 count as on the thumb (0); further left gives −1, further
  // right 1.
  EXPECT_EQ(ClickAgainstThumb(494, thumb), -1);
  EXPECT_EQ(ClickAgainstThumb(495, thumb), 0);
  EXPECT_EQ(ClickAgainstThumb(496, thumb), 0);
  EXPECT_EQ(ClickAgainstThumb(514, thumb), 0);
  EXPECT_EQ(ClickAgainstThumb(515, thumb), 1);
}

TEST(TransportDisplay, TheGainIsTwoTenthsOfADecibelPerStepAboveTwentyFive) {
  // From 25 up each step is 0.2 dB with 100 at 0 dB: 130 is +6 dB (1.9953), 25 is −15 dB
  // (0.17783). Below 25 the expected values fall 0.8 dB a step (24 is −15.8 dB, 1 is −34.2 dB),
  // and 0 is silence.
  const std::vector<std::pair<std::int32_t, float>> cases{{100, 1.0f},    {130, 1.9953f}, {25, 0.17783f},
                                                          {24, 0.16218f}, {1, 0.019498f}, {0, 0.0f}};
  for (const auto& [value, gain] : cases) EXPECT_NEAR(VolumeGain(value), gain, 1e-4) << value;
}
