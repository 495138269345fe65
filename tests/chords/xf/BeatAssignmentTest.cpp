/*
 * Tests chord import from per-channel chord segments. The tests cover choosing the chord channel,
 * reducing segments to one chord per beat, filling empty beats from other channels and the bass
 * channel, turning bass notes into slash chords, and the outcomes, messages and refusals of
 * ImportChords. Songs are MIDI bytes loaded through LoadSong, with a long note on the last channel
 * fixing the song's end. Most cases compare the imported chords as tick-and-name pairs. Both
 * random tests use fixed seeds, so their inputs repeat on every run.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/MidiError.h"
#include "chords/xf/BeatAssignment.h"
#include "chords/xf/ImportMessages.h"
#include "chords/xf/SegmentSweep.h"
#include "ImportRecords.h"
#include "support/NoteSongs.h"
#include "support/NotifyRecorder.h"

namespace {

// Channel 16 holds one long note that ends the song at `end`; the frame's
// metre is 4/4 at TB 480 unless it says otherwise.
TSongModel Song(TNotes notes = {}, int end = 7679, const TNoteSongFrame& frame = {}) {
  // At 4/4 and TB 480 a measure is 1920 ticks, so the default end of 7679 is the last tick of 4 ×
  // 1920.
  return LoadSong(NoteSongBytes(std::move(notes) + Strike({100}, 0, end, 15), frame));
}

// A bass button of -1 is the default, used when a test names none.
TImportChoice Chosen(std::initializer_list<int> channels, int bassButton = -1) {
  TImportChoice choice;
  for (int c : channels) choice.Channels[std::size_t(c)] = true;
  choice.BassButton = bassButton;
  return choice;
}

// Checks that the count ImportChords reports matches the list it filled, then reduces the list to
// tick-and-name pairs.
std::vector<TTimedName> Imported(TSongModel& song, const AChordsOnChannel& records, const TImportChoice& choice) {
  AXFArrayRec chords;
  std::int32_t count = 0;
  ImportChords(song, records, choice, chords, count);
  EXPECT_EQ(count, std::int32_t(chords.size()));
  return TimedNames(chords);
}

// One segment per beat of 480 ticks from `tick` on.
std::vector<TChordsArr> OnBeats(std::initializer_list<const char*> chords, int tick = 0, int beat = 480) {
  std::vector<TChordsArr> segments;
  for (const char* chord : chords) {
    // An empty name leaves its beat without a segment but still advances the tick, so {"C", "",
    // "G"} gives C at 0 and G at 960.
    if (*chord) segments.push_back(Segment(chord, tick, tick + beat));
    tick += beat;
  }
  return segments;
}

}  // namespace

// Each case lays out per-channel records and checks the channel and coverage chosen for a song of
// 7680 ticks. The bass channel is never picked when another chosen channel has chords, but it is
// used when the chosen channels have none or too little.
TEST(ChooseChordChannel, TheChannelThatCoversMostOrHasManySegments) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, TChordsOnChannel>> records;
    std::initializer_list<int> chosen;
    int bassChannel;
    TChordChannel expected;
  };
  // Makes segments 10000 ticks apart that share the ticks by integer division, so 1920 over 9
  // gives 9 × 213 = 1917; the cases expect ten such segments to be reported as the full 7680.
  const auto covering = [](int ticks, int segments = 1) {
    std::vector<TChordsArr> list;
    for (int i = 0; i < segments; ++i) list.push_back(Segment("C", i * 10000, i * 10000 + ticks / segments));
    return Channel(list);
  };
  const Case cases[] = {
      {"a tie goes to the lower channel", {{4, covering(3000)}, {2, covering(3000)}}, {2, 4}, -1, {2, 3000}},
      {"strictly larger wins", {{4, covering(3001)}, {2, covering(3000)}}, {2, 4}, -1, {4, 3001}},
      {"only chosen channels", {{4, covering(5000)}, {2, covering(3000)}}, {2}, -1, {2, 3000}},
      {"never the bass channel", {{4, covering(5000)}, {2, covering(3000)}}, {2, 4}, 4, {2, 3000}},
      {"nothing covered", {{3, TChordsOnChannel{}}}, {3}, -1, {-1, 0}},
      {"ten segments over a quarter", {{5, covering(1920, 10)}}, {5}, -1, {5, 7680}},
      {"nine segments over a quarter", {{5, covering(1920, 9)}}, {5}, -1, {5, 1917}},
      {"the most segments, not the most coverage", {{1, covering(2000, 2)}, {2, covering(1000, 10)}}, {1, 2}, -1,
       {2, 7680}},
      {"the bass channel's chords when none is chosen", {{0, TChordsOnChannel{}}, {1, covering(5000, 2)}}, {0}, 1,
       {1, 5000}},
      {"the bass channel's chords when too few", {{0, covering(1000, 2)}, {1, covering(4000, 2)}}, {0}, 1,
       {1, 4000}},
  };
  for (const Case& c : cases) {
    AChordsOnChannel records;
    for (const auto& [channel, record] : c.records) records[std::size_t(channel)] = record;
    const TChordChannel found = ChooseChordChannel(records, Chosen(c.chosen).Channels, c.bassChannel, 7680);
    EXPECT_EQ(found.Channel, c.expected.Channel) << c.name;
    EXPECT_EQ(found.Coverage, c.expected.Coverage) << c.name;
  }
}

// The song already holds one chord, Dm, and every refusal must leave the song, the output list and
// its count exactly as given. Channel 1 is the bass channel with one G segment. Channel 5 has nine
// 100-tick segments covering 900 of 7679 ticks, which the cases expect to be too few.
TEST(ImportChords, RunsThatEndWithAMessageChangeNothing) {
  TSongModel song = Song();
  song.BassChannel = 1;
  song.XF_Counter = 1;
  song.XF_ChordsArray.resize(1);
  song.XF_ChordsArray[0].ChordName = QStringLiteral("Dm");
  AChordsOnChannel records;
  records[1] = Channel({Segment("G", 0, 1000)});
  records[5] = Channel(OnBeats({"C", "G", "Am", "F", "C", "G", "Am", "F", "C"}, 0, 100));  // 9 over 900 of 7679
  struct Case {
    TImportChoice choice;
    TImportOutcome outcome;
    const char* english;
    const char* german;
  };
  const Case cases[] = {
      {Chosen({}), TImportOutcome::NoChannelChosen, "You have to select at least one midi channel!",
       "Bitte wählen Sie mindestens ein Midikanal aus!"},
      {Chosen({1}), TImportOutcome::TooFewChords, "Too few usable chords found!", "Leider zu wenig Akkorde gefunden!"},
      {Chosen({3}), TImportOutcome::TooFewChords, "Too few usable chords found!", "Leider zu wenig Akkorde gefunden!"},
      {Chosen({5}), TImportOutcome::TooFewChords, "Too few usable chords found!", "Leider zu wenig Akkorde gefunden!"},
  };
  for (const Case& c : cases) {
    // Prefilled with two entries, so a refusal that touched them would show.
    AXFArrayRec chords(2);
    std::int32_t count = 2;
    EXPECT_EQ(ImportChords(song, records, c.choice, chords, count), c.outcome);
    EXPECT_EQ(chords.size(), 2u);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(song.ChordImportPending);
    EXPECT_EQ(song.XF_Counter, 1);
    // Each outcome's message is checked in both languages, switched by TLanguageScope.
    const TLanguageScope english(QStringLiteral("Englisch"));
    EXPECT_EQ(ImportOutcomeMessage(c.outcome), QString::fromUtf8(c.english));
    const TLanguageScope german(QStringLiteral("Deutsch"));
    EXPECT_EQ(ImportOutcomeMessage(c.outcome), QString::fromUtf8(c.german));
  }
  // With no bass channel and no segments on the chosen channel, the outcome becomes NoUsableChords
  // instead of TooFewChords.
  song.BassChannel = -1;
  records[1] = TChordsOnChannel{};
  AXFArrayRec chords;
  std::int32_t count = 0;
  EXPECT_EQ(ImportChords(song, records, Chosen({1}), chords, count), TImportOutcome::NoUsableChords);
  const TLanguageScope english(QStringLiteral("Englisch"));
  EXPECT_EQ(ImportOutcomeMessage(TImportOutcome::NoUsableChords), "No usable chords found!");
  const TLanguageScope german(QStringLiteral("Deutsch"));
  EXPECT_EQ(ImportOutcomeMessage(TImportOutcome::NoUsableChords), "Leider keine brauchbaren Akkorde gefunden!");
}

// A successful import fills the output list and sets ChordImportPending but leaves the song's own
// chord list and XF_Counter alone.
TEST(ImportChords, FindsTheChordsWithoutTouchingTheSongsOwn) {
  TSongModel song = Song();
  song.XF_Counter = 1;
  song.XF_ChordsArray.resize(1);
  song.XF_ChordsArray[0].ChordName = QStringLiteral("Dm");
  AChordsOnChannel records;
  records[0] = Channel(OnBeats({"C", "C", "G", "G", "Am", "", "Am", "Am", "CM7", "Cm7", "Am", "am", "F"}));
  AXFArrayRec chords;
  std::int32_t count = 0;
  EXPECT_EQ(ImportChords(song, records, Chosen({0}), chords, count), TImportOutcome::ChordsFound);
  // A repeat is empty, an empty beat ends a run, names differing in case both stay.
  EXPECT_EQ(TimedNames(chords), (std::vector<TTimedName>{{0, "C"}, {960, "G"}, {1920, "Am"}, {2880, "Am"},
                                                         {3840, "CM7"}, {4320, "Cm7"}, {4800, "Am"}, {5280, "am"},
                                                         {5760, "F"}}));
  // The first record carries meta bytes as well as a name; they are compared literally.
  EXPECT_EQ(chords[0].NewMeta, QByteArray("\x43\x7B\x01\x31\x00\x7F\x7F", 7));
  EXPECT_EQ(chords[0].TimePosition, 0);
  EXPECT_TRUE(song.ChordImportPending);
  EXPECT_EQ(song.XF_Counter, 1);
  EXPECT_EQ(song.XF_ChordsArray[0].ChordName, "Dm");

  // Repeating the import with the same input gives the same list, and count, now set by this
  // second run, yields the 9 in both texts.
  AXFArrayRec again;
  ImportChords(song, records, Chosen({0}), again, count);
  EXPECT_EQ(TimedNames(again), TimedNames(chords));
  const TLanguageScope english(QStringLiteral("Englisch"));
  EXPECT_EQ(ChordsFoundText(count), "9 chords found");
  const TLanguageScope german(QStringLiteral("Deutsch"));
  EXPECT_EQ(ChordsFoundText(count), "9 Akkorde erkannt");
}

// Beats holding only N.C. or X give no chord. Unlike the refusals, this clears the list and count,
// and ChordImportPending is still set.
TEST(ImportChords, NoChordToWriteEndsWithItsMessageAndAnEmptyList) {
  TSongModel song = Song();
  AChordsOnChannel records;
  records[0] = Channel(OnBeats({"N.C.", "N.C.", "X", "X", "N.C."}, 0, 1920));
  AXFArrayRec chords(3);
  std::int32_t count = 3;
  EXPECT_EQ(ImportChords(song, records, Chosen({0}), chords, count), TImportOutcome::NoChordsFound);
  EXPECT_TRUE(chords.empty());
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(song.ChordImportPending);
  const TLanguageScope english(QStringLiteral("Englisch"));
  EXPECT_EQ(ImportOutcomeMessage(TImportOutcome::NoChordsFound), "No chords were found ...");
}

// A segment must cover strictly more than a third of the beat. Over 480..960 the limit is 160, so
// 161 ticks win and 160 do not. Over the 240-tick beat 0..240 it is 80, so 150..240 (90 ticks)
// wins and 160..240 (80) does not. Same-named segments add up, the larger total wins, and ties go
// to the earlier one.
TEST(ChooseBeatChord, AChordNeedsMoreThanAThirdOfTheBeat) {
  struct Case {
    const char* name;
    int left, right;
    std::vector<TChordsArr> segments;
    const char* chord;  // "-": the beat keeps its chord
  };
  const Case cases[] = {
      {"ends inside: 220", 480, 960, {Segment("C", 100, 700)}, "C"},
      {"lies inside: 120", 480, 960, {Segment("C", 500, 620)}, "-"},
      {"lies inside: 161", 480, 960, {Segment("C", 500, 661)}, "C"},
      {"lies inside: 160", 480, 960, {Segment("C", 500, 660)}, "-"},
      {"starts inside: 200", 480, 960, {Segment("C", 760, 2000)}, "C"},
      {"covers", 480, 960, {Segment("C", 0, 2000)}, "C"},
      {"fills it exactly: listed twice", 480, 960, {Segment("C", 480, 960)}, "C"},
      {"ends at its start", 480, 960, {Segment("C", 0, 480)}, "-"},
      {"the larger of two", 0, 480, {Segment("C", 0, 200), Segment("G", 200, 480)}, "G"},
      {"the first of two equal", 0, 480, {Segment("C", 0, 240), Segment("G", 240, 480)}, "C"},
      {"three: the same chord adds up", 0, 480,
       {Segment("C", 0, 150), Segment("G", 150, 300), Segment("C", 330, 480)}, "C"},
      {"three: each too short", 0, 480, {Segment("C", 0, 150), Segment("G", 150, 300), Segment("D", 330, 480)}, "-"},
      {"three without overlap", 0, 480, {Segment("C", 0, 0), Segment("G", 10, 10), Segment("D", 20, 20)}, "-"},
      {"half a quarter in x/8", 0, 240, {Segment("C", 150, 240)}, "C"},
      {"half a quarter in x/8, too short", 0, 240, {Segment("C", 160, 240)}, "-"},
  };
  // The beat starts as "-", so a case that picks nothing shows the chord left as it was; TicksLeft
  // must not change in any case.
  for (const Case& c : cases) {
    TChordsArr beat;
    beat.Chord = QStringLiteral("-");
    beat.TicksLeft = c.left;
    ChooseBeatChord(beat, c.left, c.right, c.segments);
    EXPECT_EQ(beat.Chord.toStdString(), c.chord) << c.name;
    EXPECT_EQ(beat.TicksLeft, c.left) << c.name;
  }
}

// A chosen segment passes its name, ChordType and Topology into the beat.
TEST(ChooseBeatChord, TakesTheSegmentsPatternAndMarks) {
  TChordsArr segment = Segment("Am7", 0, 960, Pattern({9, 12, 16, 19}));
  segment.ChordType = 5;
  TChordsArr beat;
  ASSERT_TRUE(ChooseBeatChord(beat, 0, 480, {segment}));
  EXPECT_EQ(beat.Chord, "Am7");
  EXPECT_EQ(beat.ChordType, 5);
  EXPECT_EQ(beat.Text, "yyyy");
  EXPECT_EQ(beat.Topology, segment.Topology);
}

// The sweep finds exactly what its contract says, on lists in time order or
// not, with windows moving on and now and then back.
TEST(SegmentSweep, FindsEverySegmentThatMayMeetTheWindow) {
  // The fixed seed gives the same 400 segments and windows on every run. About a fifth of the
  // segments have zero length, and about one in fifty ends before it starts or has a TicksLength
  // reaching past its end.
  std::mt19937 random(7);
  for (const bool sorted : {true, false}) {
    std::vector<TChordsArr> segments;
    for (int i = 0; i < 400; ++i) {
      const int left = int(random() % 20000);
      const int length = int(random() % 5) == 0 ? 0 : int(random() % 3000);
      TChordsArr s = Segment("C", left, left + length);
      if (random() % 50 == 0) s.TicksRight = left - 100;  // ends before it starts
      if (random() % 50 == 0) s.TicksLength = length * 2;  // reaches further than its end
      segments.push_back(s);
    }
    // Runs once sorted by TicksLeft and once in generation order.
    if (sorted) std::ranges::sort(segments, {}, &TChordsArr::TicksLeft);
    TSegmentSweep sweep(segments);
    int left = 0;
    for (int step = 0; step < 2000; ++step) {
      // The window mostly moves on by under 40 ticks, and about one step in 300 jumps anywhere,
      // backwards included.
      left += int(random() % 40);
      if (random() % 300 == 0) left = int(random() % 20000);
      const int right = left + int(random() % 500);
      std::vector<int> expected;
      for (int i = 0; i < int(segments.size()); ++i) {
        const TChordsArr& s = segments[std::size_t(i)];
        // In this brute-force check, a segment reaches the larger of its end and its start plus
        // length, summed in 64 bits. It is a candidate if it starts by the window's right and
        // reaches the window's left, or if its reach lies before its start. Indexes stay in list
        // order.
        const std::int64_t reach = std::max<std::int64_t>(s.TicksRight, std::int64_t(s.TicksLeft) + s.TicksLength);
        if ((s.TicksLeft <= right && reach >= left) || reach < s.TicksLeft) expected.push_back(i);
      }
      ASSERT_EQ(sweep.Candidates(left, right), expected) << (sorted ? "sorted " : "shuffled ") << left << " " << right;
    }
  }
}

// Through the sweep, every beat gets what a look at every segment gives it.
TEST(ImportChords, EveryBeatGetsWhatAllSegmentsGiveIt) {
  // Places 300 random segments of six names over 30000 ticks. Every beat's chord must equal
  // ChooseBeatChord over all segments, with a chord that repeats the previous beat's expected as
  // empty. 30720 ticks hold the 64 beats of 480 counted at the end.
  std::mt19937 random(11);
  const char* names[] = {"C", "G", "Am", "F", "Dm", "E7"};
  std::vector<TChordsArr> segments;
  for (int i = 0; i < 300; ++i) {
    const int left = int(random() % 30000);
    segments.push_back(Segment(names[random() % 6], left, left + int(random() % 1500)));
  }
  TSongModel song = Song({}, 30719);
  AChordsOnChannel records;
  records[2] = Channel(segments);
  const std::vector<TMeasureRec> measures = AssignBeatChords(song, records, Chosen({2}), 2);
  QString previous;
  int beats = 0;
  for (const TMeasureRec& measure : measures)
    for (int b = 0; b < measure.UsedBeats(); ++b) {
      TChordsArr alone;
      const int tick = measure.Beats[std::size_t(b)].TicksLeft;
      // A beat with a negative TicksLeft is expected to stay empty.
      if (tick >= 0) ChooseBeatChord(alone, tick, tick + 480, segments);
      const QString expected = alone.Chord == previous ? QString() : alone.Chord;
      previous = alone.Chord;
      ASSERT_EQ(measure.Beats[std::size_t(b)].Chord, expected) << tick;
      ++beats;
    }
  EXPECT_EQ(beats, 64);
}

// Beats that channel 0 leaves empty take chords from the other chosen channels. Where two cover a
// beat the later channel wins, so Em from channel 3 beats Dm from channel 2 at 960. The bass
// channel and the unchosen channel 6 add nothing.
TEST(ImportChords, EmptyBeatsTakeTheChordsOfTheOtherChannelsTheLastOneWins) {
  TSongModel song = Song();
  song.BassChannel = 4;
  AChordsOnChannel records;
  records[0] = Channel(OnBeats({"C", "", "", "", "F", "F", "F", "F", "G", "G", "G", "G", "C", "C", "C", "C"}));
  records[2] = Channel({Segment("Dm", 480, 1920)});
  records[3] = Channel({Segment("Em", 960, 1920)});
  records[4] = Channel({Segment("A", 0, 7680)});   // the bass channel gives none here
  records[6] = Channel({Segment("Bb", 0, 7680)});  // not chosen
  EXPECT_EQ(Imported(song, records, Chosen({0, 2, 3, 4})),
            (std::vector<TTimedName>{{0, "C"}, {480, "Dm"}, {960, "Em"}, {1920, "F"}, {3840, "G"}, {5760, "C"}}));
}

// Channel 0 leaves the starts of measures 2 and 4 empty. With the bass channel chosen, measure 2
// becomes D from 1920 and its G at 2400 disappears. Measure 4 stays empty until Am at 7200, since
// channel 1 has no segment there.
TEST(ImportChords, BassChannelChordsFillGapsInPairs) {
  TSongModel song = Song();
  song.BassChannel = 1;
  AChordsOnChannel records;
  records[0] = Channel(OnBeats({"C", "C", "C", "C", "", "G", "", "", "F", "F", "F", "F", "", "", "", "Am"}));
  records[1] = Channel({Segment("E", 1900, 2000), Segment("D", 1920, 2900)});  // the last one that holds wins
  // More than a tenth of the measures start without a chord, so the gaps are filled.
  EXPECT_EQ(Imported(song, records, Chosen({0, 1})),
            (std::vector<TTimedName>{{0, "C"}, {1920, "D"}, {3840, "F"}, {7200, "Am"}}));
  // Not chosen, the bass channel fills nothing.
  EXPECT_EQ(Imported(song, records, Chosen({0})),
            (std::vector<TTimedName>{{0, "C"}, {2400, "G"}, {3840, "F"}, {7200, "Am"}}));
}

// Each case plays one bass note around measure 3 and expects its pitch class, key mod 12 (40 gives
// 4, 43 gives 7), or -1. The window runs from 10 ticks before beat 1 to 16 ticks before beat 2, so
// 3830 and 4304 count while 3829 and 4305 do not. The first note still held decides.
TEST(ReadBassNotes, TheFirstNoteOnAroundTheFirstBeat) {
  struct Case {
    const char* name;
    TNotes notes;
    int note;  // of measure 3, whose beats 1 and 2 lie at 3840 and 4320
  };
  const Case cases[] = {
      {"10 ticks early", Strike({40}, 3830, 3900, 1), 4},
      {"11 ticks early", Strike({40}, 3829, 3900, 1), -1},
      {"16 ticks before beat 2", Strike({40}, 4304, 4400, 1), 4},
      {"15 ticks before beat 2", Strike({40}, 4305, 4400, 1), -1},
      {"the first one decides", Strike({40}, 3900, 4000, 1) + Strike({43}, 4000, 4100, 1), 4},
      {"released ones do not count", Strike({40}, 3000, 3835, 1) + Strike({43}, 3850, 4000, 1), 7},
      {"a release as a note-on of velocity 0 is none", Ons({40}, 3000, 1) + Offs({40}, 3835, 1, true) +
                                                           Strike({43}, 3850, 4000, 1), 7},
      {"notes of another channel", Strike({40}, 3840, 3900, 2), -1},
  };
  for (const Case& c : cases) {
    // Key 38 at tick 0 is added to every case, yet measure 1 must stay -1.
    const TSongModel song = Song(c.notes + Strike({38}, 0, 100, 1));
    // Reads channel index 1 over five measures, giving one entry per measure.
    const std::vector<std::int32_t> notes = ReadBassNotes(song, 1, 5);
    ASSERT_EQ(notes.size(), 5u) << c.name;
    EXPECT_EQ(notes[0], -1) << c.name << ": measure 1 never has a bass";
    EXPECT_EQ(notes[2], c.note) << c.name;
  }
  const TSongModel song = Song(Strike({40}, 1920, 3000, 1));
  // Only measure 2 has a note at its start; another channel index, or -1, gives no bass at all.
  EXPECT_EQ(ReadBassNotes(song, 1, 5), (std::vector<std::int32_t>{-1, 4, -1, -1, -1}));
  EXPECT_EQ(ReadBassNotes(song, 3, 5), (std::vector<std::int32_t>(5, -1)));
  EXPECT_EQ(ReadBassNotes(song, -1, 5), (std::vector<std::int32_t>(5, -1)));
}

// In these cases a bass note at 1920 under measure 2 leaves the chord alone when it matches the
// root's letter or is a chord note. F with G becomes F9, G7 with C and Am7 with D become slash
// chords, and C with F, or a chord without a pattern, keeps its name.
TEST(ImportChords, BassNotesThatChangeTheChordMakeSlashChords) {
  struct Case {
    const char* name;
    const char* chord;
    QByteArray topology;
    int bassKey;  // at 1920, under measure 2; -1 none
    const char* result;
  };
  const Case cases[] = {
      {"E7 over E: the same letter", "E7", Pattern({4, 8, 11, 14}), 40, "E7"},
      {"B7 over Bb: the same letter", "B7", Pattern({11, 15, 18, 21}), 46, "B7"},
      {"C over E: a note of the chord", "C", Pattern({0, 4, 7}), 40, "C"},
      {"Gb over F#: a note of the chord", "Gb", Pattern({6, 10, 13}), 42, "Gb"},
      {"a note in the second octave of a pattern that starts high", "Am", Pattern({21, 24, 28}), 40, "Am"},
      {"F over G", "F", Pattern({5, 9, 12}), 43, "F9"},
      {"G7 over C", "G7", Pattern({7, 11, 14, 17}), 36, "G7/C"},
      {"Am7 over D", "Am7", Pattern({9, 12, 16, 19}), 38, "Am7/D"},
      {"C over F: no chord with it", "C", Pattern({0, 4, 7}), 41, "C"},
      {"F over G without a pattern", "F", QByteArray(), 43, "F"},
      {"F without a bass", "F", Pattern({5, 9, 12}), -1, "F"},
  };
  for (const Case& c : cases) {
    TNotes bass = Strike({43}, 0, 100, 1);  // measure 1 never takes a bass
    // The bass button is channel index 1 in every case; a bassKey of -1 adds no note at 1920.
    if (c.bassKey >= 0) bass = bass + Strike({c.bassKey}, 1920, 2000, 1);
    TSongModel song = Song(bass);
    song.BassChannel = 1;
    AChordsOnChannel records;
    records[0] = Channel({Segment("Dm", 0, 1920, Pattern({2, 5, 9})), Segment(c.chord, 1920, 3840, c.topology)});
    EXPECT_EQ(Imported(song, records, Chosen({0, 1}, 1)),
              (std::vector<TTimedName>{{0, "Dm"}, {1920, QString::fromUtf8(c.result)}}))
        << c.name;
  }
}

// In measure 2 the bass G turns every F beat into F9, including the one at 3360 after a C beat,
// while the C beat at 2880 stays C.
TEST(ImportChords, ASlashChordTakesEveryBeatOfTheFirstBeatsChord) {
  TSongModel song = Song(Strike({43}, 1920, 2000, 1));
  song.BassChannel = 1;
  AChordsOnChannel records;
  std::vector<TChordsArr> beats = OnBeats({"C", "C", "C", "C", "F", "F", "C", "F"});
  for (TChordsArr& s : beats) s.Topology = s.Chord == "F" ? Pattern({5, 9, 12}) : Pattern({0, 4, 7});
  records[0] = Channel(beats);
  EXPECT_EQ(Imported(song, records, Chosen({0, 1}, 1)),
            (std::vector<TTimedName>{{0, "C"}, {1920, "F9"}, {2880, "C"}, {3360, "F9"}}));
}

// Channel index 1 holds only a melody D at 1920. It turns the chord into C9 only when named as the
// bass button, and measure 3 returns to C.
TEST(ImportChords, WithoutABassButtonNoNoteIsABass) {
  TSongModel song = Song(Strike({62}, 1920, 2400, 1));  // a melody D on channel 2
  AChordsOnChannel records;
  records[0] = Channel({Segment("C", 0, 7679, Pattern({0, 4, 7}))});
  EXPECT_EQ(Imported(song, records, Chosen({0, 1})), (std::vector<TTimedName>{{0, "C"}}));
  EXPECT_EQ(Imported(song, records, Chosen({0, 1}, 1)),
            (std::vector<TTimedName>{{0, "C"}, {1920, "C9"}, {3840, "C"}}));
}

// In 6/8 a beat is 240 ticks and a measure 1440, so 2880 ticks hold 12 beats; Am at 1440 holds
// through the four empty beats until F at 2640.
TEST(ImportChords, SixEightCountsSixBeatsOfHalfAQuarter) {
  TNoteSongFrame sixEight;
  sixEight.Numerator = 6;
  sixEight.DenominatorPower = 3;
  TSongModel song = Song({}, 2879, sixEight);
  AChordsOnChannel records;
  records[0] = Channel(OnBeats({"C", "G", "C", "G", "C", "G", "Am", "", "", "", "", "F"}, 0, 240));
  EXPECT_EQ(Imported(song, records, Chosen({0})),
            (std::vector<TTimedName>{{0, "C"}, {240, "G"}, {480, "C"}, {720, "G"}, {960, "C"}, {1200, "G"},
                                     {1440, "Am"}, {2640, "F"}}));
}

// An 18/8 measure is 4320 ticks of eighteen 240-tick beats. Of the 36 beat segments, beat 18 of
// each measure gives no chord, leaving 34: chords[16] is beat 17 at 3840, and chords[17] is the
// next measure's first beat.
TEST(ImportChords, AMeasureHoldsTheChordsOfSeventeenBeats) {
  TNoteSongFrame eighteenEight;
  eighteenEight.Numerator = 18;
  eighteenEight.DenominatorPower = 3;
  TSongModel song = Song({}, 2 * 4320 - 1, eighteenEight);
  const char* names[] = {"C", "G", "Am"};
  std::vector<TChordsArr> segments;
  for (int b = 0; b < 36; ++b) segments.push_back(Segment(names[b % 3], b * 240, b * 240 + 240));
  AChordsOnChannel records;
  records[0] = Channel(segments);
  const std::vector<TTimedName> chords = Imported(song, records, Chosen({0}));
  ASSERT_EQ(chords.size(), 34u);
  EXPECT_EQ(chords[16], (TTimedName{3840, "G"}));
  EXPECT_EQ(chords[17], (TTimedName{4320, "C"}));  // beat 18 of measure 1, at 4080, has no chord
}

// With 65536 measures of 1920 ticks, ImportChords must throw before touching the output list, its
// count or ChordImportPending. ImportMeasureCount counts 5 measures for an end at 7679.
TEST(ImportChords, ASongOfTooManyMeasuresIsRefusedBeforeAnythingChanges) {
  TSongModel song = Song({}, 65536 * 1920 - 1);
  AChordsOnChannel records;
  records[0] = Channel({Segment("C", 0, song.MaxSongPosition)});
  EXPECT_EQ(ImportMeasureCount(Song({}, 7679)), 5);
  AXFArrayRec chords(1);
  std::int32_t count = 1;
  const TLanguageScope english(QStringLiteral("Englisch"));
  try {
    ImportChords(song, records, Chosen({0}), chords, count);
    ADD_FAILURE() << "no error";
  } catch (const EMidiError& e) {
    EXPECT_EQ(e.Text(), "Error allocating memory!");
  }
  EXPECT_EQ(chords.size(), 1u);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(song.ChordImportPending);
}
