/*
 * Checks how a loaded song turns ticks into milliseconds, bar positions and position texts, and
 * back again. Each test builds a song with THandBuiltSong, loads it into a TSongModel, and then
 * reads the tempo, metre and zone tables or calls the conversions. MidiErrorOf turns an EMidiError
 * into its text so that refusals can be compared as strings. The cases cover zone times, metre
 * changes inside a measure, the width of each text field, rounding, overflow and tables that lack
 * their closing entries.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "base/CheckedMath.h"
#include "base/Language.h"
#include "base/MidiError.h"
#include "model/SongModel.h"
#include "support/HandBuiltSong.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"

namespace {

// The text of the EMidiError that f raises, empty when it raises none.
std::string MidiErrorOf(const std::function<void()>& f) {
  // Only EMidiError is caught, so any other exception still reaches the test as a failure.
  try {
    f();
  } catch (const EMidiError& e) {
    return e.Text().toStdString();
  }
  return {};
}

// The tick a position text stands for in a song of one metre.
std::int32_t ReadBack(const QString& text, int numerator, std::int32_t beatLength) {
  const QStringList parts = text.split(u'.');
  // This holds only for one metre from tick 0. For example, "003.02.100" in 4/4 with 480-tick
  // beats gives ((2·4)+1)·480+100 = 4420.
  return ((parts[0].toInt() - 1) * numerator + parts[1].toInt() - 1) * beatLength + parts[2].toInt();
}

// Tempo 120 at 0, 60 at 1920, 4/4, TB 480, the last event at 3839.
THandBuiltSong TwoTempoSong() {
  THandBuiltSong hand(480, 3839);
  // A tempo of 500000 µs per quarter at TB 480 is 500000/1000/480 ≈ 1.0417 ms per tick, so tick
  // 1920 falls at 2000 ms. A tempo of 1000000 doubles that to ≈ 2.0833 ms per tick.
  hand.Tempo(0, 500000).Tempo(1920, 1000000).Metre(0, 4, 4).Note(0).Note(1000).Note(3839);
  return hand;
}

}  // namespace

TEST(TempoMap, TwoTempoSongHasItsZonesTimesAndLength) {
  TSongModel song;
  TwoTempoSong().Load(song);

  // Three zones are counted, and the table has a fourth slot.
  ASSERT_EQ(song.TimeZoneElements, 3);
  ASSERT_EQ(song.TimeZone.size(), 4u);
  const TTimeZone& start = song.TimeZone[0];
  EXPECT_EQ(start.SongPosition, 0);
  EXPECT_EQ(start.Time, 0);
  // TempoComp is milliseconds per tick, kept as a float, so the expected value is narrowed the
  // same way.
  EXPECT_EQ(start.TempoComp, float(500000 / 1000.0 / 480));
  EXPECT_EQ(start.Tempo, 120);
  const TTimeZone& slow = song.TimeZone[1];
  EXPECT_EQ(slow.SongPosition, 1920);
  EXPECT_EQ(slow.Time, 2000);
  EXPECT_EQ((TBarPosition{slow.Measure, slow.Beat, slow.Ticks}), (TBarPosition{2, 1, 0}));
  EXPECT_EQ(slow.Tempo, 60);
  EXPECT_EQ(slow.TempoLongInt, 1000000);
  // 5999 is SongLength 5998 plus one, not the 6000 that 1920 ticks at 2.0833 ms would give.
  EXPECT_EQ(song.TimeZone[2].Time, 5999);  // loading puts the closing zone just after the song
  for (std::size_t z : {2u, 3u}) {
    EXPECT_EQ(song.TimeZone[z].SongPosition, 3840) << z;
    EXPECT_EQ(song.TimeZone[z].TempoLongInt, 1000000) << z;
    EXPECT_EQ(song.TimeZone[z].TS_Numerator, 4) << z;
  }
  EXPECT_EQ(song.CurrentTempo, 120);

  // 2000 + 1919·2.0833 = 5997.9, which rounds to 5998.
  EXPECT_EQ(song.SongLength, 5998);
  EXPECT_EQ(song.TickToMs(3839), 5998);
  EXPECT_EQ(song.MsToTick(5998), 3839);
  EXPECT_EQ(song.TickToMs(1920), 2000);
  EXPECT_EQ(song.MsToTick(2000), 1920);
  // Four 480-tick beats make 1920 ticks to a measure, so tick 1920 opens measure 2.
  EXPECT_EQ(song.SongPositionToMTC(1920).toStdString(), "002.01.000");

  EXPECT_EQ(song.MaxSongPositionTime, 5998);
  EXPECT_EQ(song.MaxSongPositionMeasure, 2);
  EXPECT_EQ(song.MaxSongPositionBeat, 4);
  // The last tick, 3839, is 1919 ticks into measure 2: beat 4 (3·480 = 1440) plus 479.
  EXPECT_EQ(song.MaxSongPositionTicks, 479);
  EXPECT_EQ(song.MaxSongPositionMTC.toStdString(), "002.04.479");
}

TEST(TempoMap, EveryEventGetsTheTimeOfItsTick) {
  TSongModel song;
  // Syllables are added so that their events are also checked for TickToMs times.
  TwoTempoSong().Syllable(700, "la").Syllable(2500, "lu").Load(song);
  EXPECT_TRUE(SongInvariantsHold(song));
  for (const TMyTrack& track : song.MidiTrack) {
    ASSERT_NE(track.TrkFirstEvent, nullptr);
    EXPECT_EQ(track.TrkFirstEvent->TimePosition, 0);
    // Each later event's time must equal TickToMs of its own tick.
    for (PtrMidiEvent e = track.TrkFirstEvent->NextEvent; e; e = e->NextEvent)
      EXPECT_EQ(e->TimePosition, song.TickToMs(e->Position)) << e->Position;
  }
  EXPECT_EQ(song.MidiTrack[1].TrkLastEvent->TimePosition, 5998);
}

TEST(TempoMap, FirstTempoChangeCloseToTheStartHoldsFromTheStart) {
  struct Case {
    std::int32_t firstTick;
    std::uint16_t startTempo;
    std::int32_t startTempoLongInt;
    std::int32_t msAtFirstTick;
  };
  // At ticks 50 and 99 the start entry takes the event's 60 BPM, giving 50·2.0833 → 104 and
  // 99·2.0833 → 206. At ticks 100 and 480 it keeps 120 BPM, giving 100·1.0417 → 104 and 480·1.0417
  // → 500.
  for (const Case c : {Case{50, 60, 1000000, 104}, Case{99, 60, 1000000, 206},
                       Case{100, 120, 500000, 104}, Case{480, 120, 500000, 500}}) {
    TSongModel song;
    THandBuiltSong hand(480, 3839);
    hand.Tempo(c.firstTick, 1000000).Metre(0, 4, 4).Load(song);
    // The three entries are the start entry, the event's own entry and the closing entry.
    ASSERT_EQ(song.TempoArrayElements, 3) << c.firstTick;
    const TTempo& start = song.TempoArray[0];
    EXPECT_EQ(start.SongPosition, 0) << c.firstTick;
    EXPECT_EQ(start.Tempo, c.startTempo) << c.firstTick;
    EXPECT_EQ(start.TempoLongInt, c.startTempoLongInt) << c.firstTick;
    // The start entry records the event's tempo here even when it plays at 120.
    EXPECT_EQ(start.OriginalTempoLongint, 1000000) << c.firstTick;
    EXPECT_EQ(song.TempoArray[1].SongPosition, c.firstTick) << c.firstTick;
    EXPECT_EQ(song.CurrentTempo, c.startTempo) << c.firstTick;
    EXPECT_EQ(song.TickToMs(c.firstTick), c.msAtFirstTick) << c.firstTick;
  }
}

TEST(TempoMap, SongWithoutMetreAtTheStartBeginsIn44) {
  TSongModel song;
  THandBuiltSong hand(480, 5000);
  // The only metre change is at tick 960, so the model adds a start entry.
  hand.Tempo(0, 500000).Metre(960, 3, 4).Load(song);
  ASSERT_EQ(song.TimeSignElements, 3);
  const TTimeSign& start = song.TimeSignature[0];
  EXPECT_EQ(start.SongPosition, 0);
  EXPECT_EQ(start.Numerator, 4);
  EXPECT_EQ(start.Denominator, 4);
  EXPECT_EQ(start._32NotesInQNote, 8);
  // A start entry made for a song without a metre at tick 0 gets these default values.
  EXPECT_EQ(start.TicksInMClick, 24);
  EXPECT_EQ(song.SongPositionToMTC(960).toStdString(), "001.03.000");
  // The change keeps the beat number it falls on. Beat 3 is therefore the last beat of a 3/4
  // measure, and measure 2 starts 480 ticks later.
  EXPECT_EQ(song.SongPositionToMTC(960 + 480).toStdString(), "002.01.000");  // 3/4 from beat 3
}

TEST(TempoMap, PositionTexts) {
  struct Case {
    const char* song;
    std::function<void(THandBuiltSong&)> build;
    std::uint16_t timeBase;
    std::int32_t tick;
    const char* text;
  };
  auto halves = [](THandBuiltSong& h) { h.Tempo(0, 500000).Tempo(500, 400000).Tempo(1460, 600000).Metre(0, 2, 2); };
  auto quartersThenEighths = [](THandBuiltSong& h) { h.Tempo(0, 500000).Tempo(240, 400000).Metre(0, 4, 4).Metre(960, 6, 8); };
  auto sixEight = [](THandBuiltSong& h) { h.Tempo(0, 500000).Metre(0, 6, 8); };
  auto fourFour = [](THandBuiltSong& h) { h.Tempo(0, 500000).Metre(0, 4, 4); };
  auto twoTwo = [](THandBuiltSong& h) { h.Tempo(0, 500000).Metre(0, 2, 2); };
  // In 2/2 at TB 480 a beat is 960 ticks, so tick 1460 is beat 2 plus 500. In 6/8 from tick 960
  // the beats are 240 ticks, so beats 3–6 end at 1920 and 960+5·240 lands on 002.02. Negative
  // ticks read as the start. The ticks field widens with the beat length: one digit at TB 9, two
  // at TB 96, three for a 2/2 beat of 192 ticks, and five at TB 10000.
  const Case cases[] = {
      {"2/2", halves, 480, 500, "001.01.500"},
      {"2/2", halves, 480, 1460, "001.02.500"},
      {"2/2", halves, 480, 1940, "002.01.020"},
      {"4/4 then 6/8", quartersThenEighths, 480, 960, "001.03.000"},
      {"4/4 then 6/8", quartersThenEighths, 480, 960 + 5 * 240, "002.02.000"},
      {"6/8", sixEight, 480, 720, "001.04.000"},
      {"6/8", sixEight, 480, 1440, "002.01.000"},
      {"4/4", fourFour, 480, 0, "001.01.000"},
      {"4/4", fourFour, 480, -50, "001.01.000"},
      {"4/4", fourFour, 480, 7 * 1920 + 3 * 480 + 7, "008.04.007"},
      {"4/4 TB 9", fourFour, 9, 40, "002.01.4"},
      {"4/4 TB 96", fourFour, 96, 100, "001.02.04"},
      {"4/4 TB 10000", fourFour, 10000, 10001, "001.02.00001"},
      {"2/2 TB 96", twoTwo, 96, 191, "001.01.191"},
  };
  for (const Case& c : cases) {
    TSongModel song;
    THandBuiltSong hand(c.timeBase, 16000);
    c.build(hand);
    hand.Load(song);
    EXPECT_EQ(song.SongPositionToMTC(c.tick).toStdString(), c.text) << c.song << " tick " << c.tick;
  }
}

TEST(TempoMap, TextsReadBackByTheirBeatLength) {
  struct Case {
    int numerator, denominator;
    std::uint16_t timeBase;
  };
  for (const Case c : {Case{2, 2, 480}, Case{3, 8, 480}, Case{5, 2, 96}, Case{7, 1, 96},
                       Case{4, 4, 120}}) {
    TSongModel song;
    THandBuiltSong hand(c.timeBase, 20000);
    // Tempo changes off the beat, so zones start inside beats.
    hand.Metre(0, c.numerator, c.denominator).Tempo(0, 500000).Tempo(500, 400000)
        .Tempo(1460, 600000).Tempo(1461, 500000).Tempo(7777, 450000);
    hand.Load(song);
    // For example, 3/8 at TB 480 gives 240 ticks and 7/1 at TB 96 gives 384.
    const std::int32_t beatLength = c.timeBase * 4 / c.denominator;
    // Every tick, across zones that begin inside beats, must survive both readings back: by
    // arithmetic and by parsing the text into a bar position.
    for (std::int32_t tick = 0; tick <= 20000; ++tick) {
      const QString text = song.SongPositionToMTC(tick);
      ASSERT_EQ(ReadBack(text, c.numerator, beatLength), tick)
          << c.numerator << "/" << c.denominator << " TB " << c.timeBase << ": " << text.toStdString();
      ASSERT_EQ(song.BarPositionToTick(ReadPositionText(text).value()), tick) << text.toStdString();
    }
  }
}

TEST(TempoMap, PositionTextsAreThreeFieldsOfDigits) {
  // Leading zeros and beat 0 are accepted, and the measure may reach the largest int32.
  EXPECT_EQ(ReadPositionText("003.01.240"), (TBarPosition{3, 1, 240}));
  EXPECT_EQ(ReadPositionText("0004.02.000"), (TBarPosition{4, 2, 0}));
  EXPECT_EQ(ReadPositionText("2147483647.0.00001"), (TBarPosition{2147483647, 0, 1}));
  // Refused inputs include missing or empty fields, a fourth field, letters, signs, spaces, a
  // non-ASCII digit and a measure one past the int32 range.
  for (const char* text : {"", "003.01", "003..000", ".01.000", "003.01.", "00x.01.000", "003.01.240lo",
                           "+3.1.0", "3.1.-0", "2147483648.01.000", "003.01.000.0", " 003.01.000",
                           "003.01.000 ", "٣.1.0"})
    EXPECT_FALSE(ReadPositionText(QString::fromUtf8(text))) << text;
}

TEST(TempoMap, BarPositionsCountInTheirZone) {
  TSongModel song;
  // 4/4 at 120, 3/4 from measure 2, 60 BPM from measure 3; the song ends at 5279.
  THandBuiltSong(480, 5279).Tempo(0, 500000).Tempo(3360, 1000000).Metre(0, 4, 4).Metre(1920, 3, 4).Load(song);
  struct Case {
    TBarPosition position;
    std::optional<std::int32_t> tick;
  };
  // Measure 2 (3/4) starts at 1920 and holds 1440 ticks, so measure 3 starts at 3360 and {2,3,10}
  // is 1920+960+10. Positions outside all zones are counted from the closing zone at 004.02.000
  // (5280). Measure 9 lies 14 beats later, at 5280+6720 = 12000, and measure 0 lies 13 beats
  // earlier, at 5280−6240 = −960. Sums past int32 give no tick.
  const Case cases[] = {
      {{1, 4, 479}, 1919},
      {{2, 1, 0}, 1920},
      {{2, 3, 10}, 2890},
      {{3, 1, 0}, 3360},
      {{3, 2, 5}, 3845},
      {{2, 5, 0}, 3840},        // beats beyond the metre count on in the zone
      {{1, 1, 600}, 600},       // so do ticks beyond the beat
      {{9, 1, 0}, 12000},       // after the song: the closing zone, from 004.02.000 at 5280
      {{0, 1, 0}, -960},        // before the first zone: the last one too
      {{2000000000, 1, 0}, std::nullopt},
      {{3, 1, 2147483647}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(song.BarPositionToTick(c.position), c.tick)
        << c.position.Measure << "." << c.position.Beat << "." << c.position.Ticks;
  // A model with nothing loaded has no zone, so it gives no tick.
  EXPECT_FALSE(TSongModel().BarPositionToTick({1, 1, 0}));
}

TEST(TempoMap, ThousandMeasuresWidenEveryText) {
  struct Case {
    std::int32_t maxSongPosition;
    std::int32_t measure;
    const char* start;
  };
  // 999·1920−1 is the last tick of measure 999. One tick more puts the end in measure 1000, and
  // every text then gets a four-digit measure field.
  for (const Case c : {Case{999 * 1920 - 1, 999, "001.01.000"}, Case{999 * 1920, 1000, "0001.01.000"}}) {
    TSongModel song;
    THandBuiltSong hand(480, c.maxSongPosition);
    hand.Tempo(0, 500000).Metre(0, 4, 4).Load(song);
    EXPECT_EQ(song.MaxSongPositionMeasure, c.measure);
    EXPECT_EQ(song.SongPositionToMTC(0).toStdString(), c.start);
  }
}

TEST(TempoMap, OnlyTheProductOrQuotientIsRounded) {
  TSongModel song;
  THandBuiltSong hand(1000, 10);
  hand.Tempo(0, 500000).Tempo(2, 500000).Metre(0, 4, 4).Load(song);
  // At TB 1000 and 500000 µs each tick is 0.5 ms, so zone 1 at tick 2 starts at 1 ms.
  EXPECT_EQ(song.TimeZone[1].Time, 1);
  EXPECT_EQ(song.TickToMs(3), 1);  // 1 + round(0.5), not round(1.5)
  // Halves round to even, so round(1.5) = 2 and the result is 1+2.
  EXPECT_EQ(song.TickToMs(5), 3);  // 1 + round(1.5)

  TSongModel twoMsPerTick;
  THandBuiltSong slow(500, 1000);
  slow.Tempo(0, 1000000).Metre(0, 4, 4).Load(twoMsPerTick);
  struct Case { std::int32_t ms, tick; };
  // At 2 ms per tick: 1 ms → 0.5 → 0, 3 ms → 1.5 → 2, 5 ms → 2.5 → 2 and 7 ms → 3.5 → 4.
  for (const Case c : {Case{1, 0}, Case{3, 2}, Case{5, 2}, Case{7, 4}, Case{8, 4}})
    EXPECT_EQ(twoMsPerTick.MsToTick(c.ms), c.tick) << c.ms;
}

TEST(TempoMap, MetresThatCannotCountAreRefused) {
  struct Case {
    const char* what;
    std::uint16_t timeBase;
    int numerator, denominator;
    std::int32_t tick;
    bool refused;
  };
  const std::int32_t songEnd = 4000;
  // The beat length is TB·4/denominator in integer division, so 3/8 with TB 1 gives 0 ticks and is
  // refused, while TB 2 gives 1. A metre after the song's end is not refused.
  const Case cases[] = {
      {"0/4 at the start", 480, 0, 4, 0, true},
      {"4/0 at the start", 480, 4, 0, 0, true},
      {"0/4 within the song", 480, 0, 4, 1920, true},
      {"3/8 with TB 1", 1, 3, 8, 0, true},
      {"time base 0", 0, 4, 4, 0, true},
      {"0/4 after the song", 480, 0, 4, songEnd + 10, false},
      {"3/4 with TB 1", 1, 3, 4, 0, false},
      {"3/8 with TB 2", 2, 3, 8, 0, false},
  };
  // With this scope the refusal text is in English. The German scope later gives the German text.
  TLanguageScope english(QStringLiteral("Englisch"));
  for (const Case& c : cases) {
    TSongModel song;
    THandBuiltSong hand(c.timeBase, songEnd);
    hand.Tempo(0, 500000).Metre(c.tick, c.numerator, c.denominator);
    const std::string error = MidiErrorOf([&] { hand.Load(song); });
    EXPECT_EQ(error, c.refused ? "Error in midi file!" : "") << c.what;
  }
  TLanguageScope german(QStringLiteral("Deutsch"));
  TSongModel song;
  THandBuiltSong hand(480, songEnd);
  hand.Tempo(0, 500000).Metre(0, 0, 4);
  EXPECT_EQ(MidiErrorOf([&] { hand.Load(song); }), "Fehler in der MidiDatei!");
}

TEST(TempoMap, TablesWithoutTheirClosingEntriesAreRefused) {
  TLanguageScope english(QStringLiteral("Englisch"));
  const std::string fileError = "Error in midi file!";
  // Each breakage damages a table's element count after a good load, and SetTimeZones must then
  // reject it.
  const std::function<void(TSongModel&)> breakages[] = {
      [](TSongModel& s) { --s.TempoArrayElements; },  // no sentinel
      [](TSongModel& s) { --s.TimeSignElements; },
      [](TSongModel& s) { s.TempoArrayElements = 0; },
      [](TSongModel& s) { s.TimeSignElements = 7; },  // more than the table holds
  };
  for (const auto& breakage : breakages) {
    TSongModel song;
    THandBuiltSong hand(480, 3839);
    hand.Tempo(0, 500000).Tempo(1920, 1000000).Metre(0, 4, 4).Load(song);
    breakage(song);
    EXPECT_EQ(MidiErrorOf([&] { song.SetTimeZones(); }), fileError);
  }
  TSongModel empty;
  // Each conversion on an empty model raises the same file error instead of reading an empty
  // table.
  EXPECT_EQ(MidiErrorOf([&] { empty.TickToMs(0); }), fileError);
  EXPECT_EQ(MidiErrorOf([&] { empty.MsToTick(0); }), fileError);
  EXPECT_EQ(MidiErrorOf([&] { empty.SongPositionToMTC(0); }), fileError);
}

TEST(TempoMap, ConversionsBeyondTheRangeOfTheirResultThrow) {
  TSongModel slow;
  THandBuiltSong(24, 100).Tempo(0, 0xFFFFFF).Metre(0, 4, 4).Load(slow);
  EXPECT_THROW(slow.TickToMs(2000000000), std::range_error);
  // 0xFFFFFF µs at TB 24 is about 699 ms per tick, so 2·10⁹ ticks exceeds int32 milliseconds. The
  // expected value widens the float TempoComp, as the model does.
  EXPECT_EQ(slow.TickToMs(100), RoundHalfEven(100 * double(float(16777.215 / 24))));

  TSongModel fast;
  THandBuiltSong(30000, 100).Tempo(0, 916).Metre(0, 4, 4).Load(fast);
  // 916 µs at TB 30000 is about 3.05·10⁻⁵ ms per tick, so 2·10⁹ ms would need more ticks than
  // int32 holds.
  EXPECT_THROW(fast.MsToTick(2000000000), std::range_error);
  EXPECT_EQ(fast.MsToTick(0), 0);
}

TEST(TempoMap, SongLengthEndsWithTheLastEventThatCounts) {
  struct Case {
    const char* what;
    std::int32_t maxSongPosition;
    std::int32_t lateTempoTick;  // a tempo event after the song's end; 0: none
    std::int32_t length;
  };
  // 3839 ticks at 1.0417 ms is 3998.96 → 3999. A tempo event after the end does not lengthen the
  // song.
  for (const Case c : {Case{"tempo event after the end", 3839, 3839 + 960, 3999},
                       Case{"nothing after the end", 3839, 0, 3999},
                       Case{"everything at tick 0", 0, 0, 0}}) {
    TSongModel song;
    THandBuiltSong hand(480, c.maxSongPosition);
    hand.Tempo(0, 500000).Metre(0, 4, 4).Note(0).Note(c.maxSongPosition);
    if (c.lateTempoTick) hand.Tempo(c.lateTempoTick, 500000);
    hand.Load(song);
    EXPECT_EQ(song.SongLength, c.length) << c.what;
    EXPECT_EQ(song.SongLength, song.TickToMs(c.maxSongPosition)) << c.what;
  }
}

// Zone times from one running sum and zone searches by bisection give what
// summing from zone 0 and walking from zone 0 give.
TEST(TempoMap, ZoneWorkMatchesSummingAndWalkingFromTheStart) {
  // The tempos vary over 300000–1000000 µs. Some ticks carry two tempo changes, and metre changes
  // land 11 ticks after a tempo change. Steps of 1–389 ticks make zone starts irregular.
  THandBuiltSong hand(384, 60000);
  std::int32_t tick = 0;
  for (int k = 0; k < 300; ++k) {
    hand.Tempo(tick, 300000 + (k * 7919) % 700001);
    if (k % 17 == 5) hand.Tempo(tick, 450000 + k);  // two tempo changes at one tick
    if (k % 40 == 3) hand.Metre(tick + 11, 3 + k % 5, k % 3 == 0 ? 8 : 4);
    tick += 1 + (k * 37) % 389;
  }
  hand.Metre(0, 4, 4);
  TSongModel song;
  hand.Load(song);

  const ATimeZone& zones = song.TimeZone;
  const std::int32_t elements = song.TimeZoneElements;
  // Zone 0 starts at time 0 and the closing zone's time is set by the load, so only the inner
  // zones are summed.
  for (std::int32_t z = 1; z < elements - 1; ++z) {  // the closing zone's time is the load's
    double sum = 0;
    for (std::int32_t k = 1; k <= z; ++k)
      sum += double(zones[k].SongPosition - zones[k - 1].SongPosition) * double(zones[k - 1].TempoComp);
    // nearbyint in the default rounding mode rounds halves to even, the same rounding the model's
    // conversions show.
    ASSERT_EQ(zones[z].Time, std::int32_t(std::nearbyint(sum))) << z;
  }
  // walk scans from zone 0 for the last zone whose field, chosen by a member pointer, is at or
  // below the value.
  auto walk = [&](auto key, std::int64_t value) {
    std::int32_t z = 0;
    while (z + 1 < elements && zones[z + 1].*key <= value) ++z;
    return zones[z];
  };
  for (std::int32_t t = 0; t <= 60010; ++t) {
    const TTimeZone z = walk(&TTimeZone::SongPosition, t);
    // This includes ticks past the closing zone, so the last zone's tempo carries on.
    ASSERT_EQ(song.TickToMs(t), z.Time + std::int32_t(std::nearbyint(double(t - z.SongPosition) * z.TempoComp))) << t;
  }
  for (std::int32_t ms = 0; ms <= song.SongLength + 10; ms += 3) {
    const TTimeZone z = walk(&TTimeZone::Time, ms);
    ASSERT_EQ(song.MsToTick(ms), z.SongPosition + std::int32_t(std::nearbyint((ms - z.Time) / double(z.TempoComp)))) << ms;
  }
}

TEST(TempoMap, BarPositionsGiveTheirTicks) {
  struct Case {
    const char* song;
    std::uint16_t timeBase;
    int numerator, denominator;
    std::int32_t measure, beat, ticks;
    std::int32_t tick;
  };
  // Ticks may go up to the time base but not past it. Measure 0 and beat 0 give −1, as does any
  // tick at or after the song's end 16000, where measure 9 beat 2 is 15840. 6/8 at TB 97 has
  // 97·4/8 = 48-tick beats.
  const Case cases[] = {
      {"4/4", 480, 4, 4, 1, 1, 0, 0},
      {"4/4", 480, 4, 4, 2, 3, 100, 2980},
      {"4/4", 480, 4, 4, 1, 1, 480, 480},      // ticks may reach a whole quarter
      {"4/4", 480, 4, 4, 1, 5, 0, 1920},       // a beat past the numerator counts on
      {"4/4", 480, 4, 4, 9, 2, 100, 15940},    // in the song's last measure
      {"4/4", 480, 4, 4, 9, 2, 160, -1},       // at the song's end
      {"4/4", 480, 4, 4, 9, 3, 0, -1},         // at or after the closing zone
      {"4/4", 480, 4, 4, 20, 1, 0, -1},
      {"4/4", 480, 4, 4, 0, 1, 0, -1},
      {"4/4", 480, 4, 4, 1, 0, 0, -1},
      {"4/4", 480, 4, 4, 1, 1, 481, -1},
      {"4/4", 480, 4, 4, 1, 1, -1, -1},
      {"6/8", 480, 6, 8, 1, 4, 0, 720},
      {"6/8", 480, 6, 8, 2, 6, 0, 2640},
      {"6/8 TB 97", 97, 6, 8, 1, 2, 0, 48},
      {"6/8 TB 97", 97, 6, 8, 1, 3, 0, 96},
      {"6/8 TB 97", 97, 6, 8, 2, 1, 0, 288},
  };
  for (const Case& c : cases) {
    TSongModel song;
    THandBuiltSong hand(c.timeBase, 16000);
    hand.Tempo(0, 500000).Metre(0, c.numerator, c.denominator).Load(song);
    EXPECT_EQ(song.MBTToTicks(c.measure, c.beat, c.ticks), c.tick)
        << c.song << " " << c.measure << "." << c.beat << "." << c.ticks;
  }
}

TEST(TempoMap, EveryTickReadsBackFromItsBarPosition) {
  THandBuiltSong hand(480, 12000);
  // Metre changes, and tempo changes inside beats, so zones start off the beat.
  hand.Metre(0, 4, 4).Metre(3840, 3, 4).Metre(5280, 6, 8).Metre(9600, 2, 2);
  hand.Tempo(0, 500000).Tempo(500, 400000).Tempo(4001, 600000).Tempo(7777, 450000);
  TSongModel song;
  hand.Load(song);
  for (std::int32_t tick = 0; tick < song.MaxSongPosition; ++tick) {
    // Each tick is mapped to its bar position and back.
    const TBarPosition p = song.TickToBarPosition(tick);
    // A half note's beat holds more ticks than a position may name.
    const std::int32_t expected = p.Ticks <= 480 ? tick : -1;
    ASSERT_EQ(song.MBTToTicks(p.Measure, p.Beat, p.Ticks), expected) << song.SongPositionToMTC(tick).toStdString();
  }
  // BeatsInMeasure(2) is the measure from 3840 and BeatsInMeasure(3) is the 6/8 measure from 5280.
  EXPECT_EQ(song.BeatsInMeasure(0), 4);
  EXPECT_EQ(song.BeatsInMeasure(2), 3);  // measure 3 from tick 3840
  EXPECT_EQ(song.BeatsInMeasure(3), 6);
  // The second 240-tick eighth of the measure from 5280.
  EXPECT_EQ(song.BeatToTicks(4, 2), 5280 + 240);
  // A measure past the song has no beats.
  EXPECT_EQ(song.BeatsInMeasure(song.MaxSongPositionMeasure + 1), 0);
}
