/*
 * Tests how the detection treats rolled chords, whose keys enter one after another. Fixed cases
 * cover rolls whose partial sets fold into the full chord, and changes that must stay apart.
 * Another test checks that a folded roll carries the fields of the same keys struck as a block. A
 * random comparison then plays the same channels both rolled and as block chords. Rolled and the
 * Ons, Offs and Strike helpers build note lists, ChannelSongBytes and LoadSong turn them into
 * songs, and DetectedSegments or Detected read what was found.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "ChannelSongs.h"
#include "chords/engine/ChordRecognition.h"

namespace {

const std::initializer_list<int> kC = {60, 64, 67};
const std::initializer_list<int> kC7 = {60, 64, 67, 70};
const std::initializer_list<int> kFM7 = {53, 57, 60, 64};
const std::initializer_list<int> kG7 = {55, 59, 62, 65};

// The keys entering one after another, `spread` ticks apart, from `first` on.
TNotes Rolled(std::initializer_list<int> keys, int first, int spread) {
  TNotes notes;
  int tick = first;
  for (int key : keys) {
    notes = notes + Ons({key}, tick);
    tick += spread;
  }
  return notes;
}

// Every key is released at the same tick, off.
TNotes Rolled(std::initializer_list<int> keys, int first, int spread, int off) {
  return Rolled(keys, first, spread) + Offs(keys, off);
}

struct TRollCase {
  const char* Label;
  int Division;
  TNotes Notes;
  std::vector<TSegment> Expected;
};

// For the segments that both lists have, each case also checks that TicksLength equals TicksRight
// minus TicksLeft.
void ExpectSegments(const std::vector<TRollCase>& cases) {
  for (const TRollCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TSongModel song = LoadSong(ChannelSongBytes(c.Notes, c.Division));
    EXPECT_EQ(DetectedSegments(song), c.Expected);
    for (int i = 0; i < int(c.Expected.size()) && i < song.ChordsArrayElements; ++i)
      EXPECT_EQ(song.ChordsArray[i].TicksLength, song.ChordsArray[i].TicksRight - song.ChordsArray[i].TicksLeft);
  }
}

// Detects channel 0 at 96 ticks per quarter and expects exactly one segment. An empty array
// returns a default TSChords, so a failed expectation does not index past the end.
TSChords OnlySegment(const TNotes& notes) {
  TSongModel song = LoadSong(ChannelSongBytes(notes, 96));
  song.ChordMidiChannel = 0;
  EXPECT_TRUE(song.DetectSongChords());
  EXPECT_EQ(song.ChordsArrayElements, 1);
  return song.ChordsArray.empty() ? TSChords{} : song.ChordsArray[0];
}

}  // namespace

// At 96 the threshold is 6 ticks, so a spread of 8 keeps each key its own entry. The third key, at
// 16, completes the first named set, and the segment starts there; the same holds at 480, where 80
// = 2 * 40. A seventh entering 48 ticks after the triad still folds in, while the next test shows
// 49 splitting.
TEST(DetectSongChords, FoldsTheFragmentsOfARollIntoTheChord) {
  ExpectSegments({
      {"four notes 8 ticks apart at 96 ticks per quarter", 96,
       Rolled(kFM7, 0, 8, 384) + Rolled(kG7, 384, 8, 768),
       {{"FM7", 16, 384}, {"G7", 400, 768}}},
      {"four notes 40 ticks apart at 480 ticks per quarter", 480,
       Rolled(kFM7, 0, 40, 1920) + Rolled(kG7, 1920, 40, 3840),
       {{"FM7", 80, 1920}, {"G7", 2000, 3840}}},
      {"the next roll begins before the releases", 480,
       Rolled(kFM7, 0, 40) + Rolled(kG7, 1920, 40) + Offs(kFM7, 1920) + Offs(kG7, 3840),
       {{"FM7", 80, 1920}, {"G7", 2000, 3840}}},
      {"five notes", 96, Rolled({60, 64, 67, 70, 74}, 0, 8, 384), {{"C7(9)", 16, 384}}},
      {"six notes", 96, Rolled({50, 53, 57, 60, 64, 67}, 0, 8, 384), {{"Dm7(11)", 16, 384}}},
      {"an unknown set within the roll", 96, Rolled({60, 64, 67, 66, 70}, 0, 8, 384), {{"C7(#11)", 16, 384}}},
      {"the same rolled chord twice", 96, Rolled(kC7, 0, 8, 384) + Rolled(kC7, 384, 8, 768), {{"C7", 16, 768}}},
      {"rolled to C7 after a held C", 96, Strike(kC, 0, 384) + Rolled(kC7, 384, 8, 768),
       {{"C", 0, 384}, {"C7", 400, 768}}},
      {"the seventh exactly an eighth after the triad", 96, Ons(kC, 0) + Ons({70}, 48) + Offs(kC7, 384),
       {{"C7", 0, 384}}},
      {"held across a bar line", 96, Rolled(kFM7, 0, 8, 768), {{"FM7", 16, 768}}},
      {"held to the end of the song", 96, Rolled(kFM7, 0, 8) + Strike({40}, 700, 768, 5), {{"FM7", 16, 768}}},
  });
}

// Keys 5 ticks apart at 96 fall under the 6-tick threshold, so the segment starts at the last
// note-on, 15. A 10-tick legato overlap names the union of both chords from 384 to 394. At 480, an
// 8-tick overlap is under the 30-tick threshold and leaves nothing between C and Dm. The six-key
// roll stops at 40, where its last key makes a set without a name.
TEST(DetectSongChords, KeepsChangesThatAreNoRoll) {
  ExpectSegments({
      {"the seventh a beat after the triad", 96, Ons(kC, 0) + Ons({70}, 96) + Offs(kC7, 384),
       {{"C", 0, 96}, {"C7", 96, 384}}},
      {"the seventh a tick more than an eighth after the triad", 96, Ons(kC, 0) + Ons({70}, 49) + Offs(kC7, 384),
       {{"C", 0, 49}, {"C7", 49, 384}}},
      {"notes entering within the threshold", 96, Rolled(kFM7, 0, 5, 384), {{"FM7", 15, 384}}},
      {"a key released before the roll is complete", 96, Rolled(kFM7, 0, 8) + Offs({53}, 28) + Offs({57, 60, 64}, 384),
       {{"F", 16, 24}, {"Am", 24, 384}}},
      {"C7 struck over C an eighth in, re-striking its keys", 96,
       Ons(kC, 0) + Ons({70}, 48) + Ons(kC, 48) + Offs(kC, 56) + Offs(kC7, 384),
       {{"C", 0, 48}, {"C7", 48, 384}}},
      {"legato change with a 10-tick overlap", 96, Strike(kC, 0, 394) + Strike({65, 69, 72}, 384, 768),
       {{"C", 0, 384}, {"FM7(9)", 384, 394}, {"F", 394, 768}}},
      {"legato change sharing keys with a 10-tick overlap", 96, Strike(kC, 0, 394) + Strike({57, 60, 64}, 384, 768),
       {{"C", 0, 384}, {"Am7", 384, 394}, {"Am", 394, 768}}},
      {"change on an off-beat eighth with an 8-tick overlap", 96, Strike(kC, 0, 56) + Strike({62, 65, 69}, 48, 384),
       {{"C", 0, 48}, {"Dm7(11)", 48, 56}, {"Dm", 56, 384}}},
      {"change on an off-beat eighth sharing keys with an 8-tick overlap", 96,
       Strike(kC, 0, 56) + Strike({57, 60, 64}, 48, 384),
       {{"C", 0, 48}, {"Am7", 48, 56}, {"Am", 56, 384}}},
      {"a melody note after a rest over a held chord", 96,
       Strike(kC, 0, 384) + Strike({72}, 0, 40) + Strike({74}, 48, 88),
       {{"C", 0, 48}, {"C9", 48, 88}, {"C", 88, 384}}},
      {"a roll that grows into an unknown set", 96, Rolled({43, 47, 50, 53, 57, 64}, 0, 8, 384),
       {{"G", 16, 24}, {"G7", 24, 32}, {"G7(9)", 32, 40}}},
      {"change on an off-beat eighth with an 8-tick overlap at 480", 480,
       Strike(kC, 0, 248) + Strike({62, 65, 69}, 240, 1920),
       {{"C", 0, 240}, {"Dm", 240, 1920}}},
  });
}

// The folded segment is the full chord's, as the same keys struck together give
// it, only from the roll's first named set on. Each roll here names partial sets
// of other chords first; the last one ends on a chord with a split-off bass.
TEST(DetectSongChords, GivesAFoldedRollTheFullChordsFields) {
  const std::vector<std::vector<int>> chords = {
      {53, 57, 60, 64}, {60, 64, 67, 57}, {60, 64, 67, 62, 45}, {57, 60, 64, 50}};
  for (const std::vector<int>& keys : chords) {
    // Each chord's last key labels its trace.
    SCOPED_TRACE(keys.back());
    TNotes rolled, block;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // The rolled keys enter 8 ticks apart, while the block keys all come at 16, where the rolled
      // third key enters.
      rolled = rolled + Ons({keys[i]}, 8 * int(i));
      block = block + Ons({keys[i]}, 16);
    }
    for (int key : keys) {
      rolled = rolled + Offs({key}, 384);
      block = block + Offs({key}, 384);
    }
    const TSChords folded = OnlySegment(rolled);
    const TSChords whole = OnlySegment(block);
    EXPECT_EQ(folded.Name, whole.Name);
    EXPECT_EQ(folded.Bass, whole.Bass);
    EXPECT_EQ(folded.Text, whole.Text);
    EXPECT_EQ(folded.Topology, whole.Topology);
    EXPECT_EQ(folded.TicksLeft, 16);
    EXPECT_EQ(folded.TicksRight, 384);
    EXPECT_EQ(folded.TicksLength, 368);
    EXPECT_EQ(folded.SongPosition, 0);
  }
}

namespace {

// A random channel of chords, one per bar, each released on the next bar line
// before the next one starts, played twice: rolled, the keys entering one after
// another at least a threshold and at most a third of an eighth apart, and as
// block chords struck where the roll ends.
class TRolledChannel {
 public:
  TRolledChannel(unsigned seed, int division) : random_(seed), division_(division) {}

  void Build() {
    const int threshold = division_ >> 4;
    const int bar = 4 * division_;
    const int count = Pick(1, 6);
    for (int c = 0; c < count; ++c) {
      const std::vector<int> keys = Keys();
      // At 96 the spread is 6 to 16 ticks, at 480 it is 30 to 80.
      const int spread = Pick(threshold, division_ / 6);
      const int first = c * bar;
      // The last key's entry, which is where the block chord is struck.
      const int last = first + spread * (int(keys.size()) - 1);
      TKeyBits held = 0;
      int firstNamed = -1;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const int tick = first + spread * int(i);
        Rolled = Rolled + Ons({keys[i]}, tick);
        Block = Block + Ons({keys[i]}, last);
        held |= TKeyBits{1} << keys[i];
        // firstNamed is the entry of the first key, from the third on, that makes the keys so far
        // a known set, or -1 if none does.
        if (firstNamed < 0 && i >= 2 && RecognizeKeys(held).Code != kUnknownChordCode) firstNamed = tick;
      }
      for (int key : keys) {
        Rolled = Rolled + Offs({key}, first + bar);
        Block = Block + Offs({key}, first + bar);
      }
      // Keyed by the block strike, because the block chord's segment starts there.
      FirstNamedAt[last] = firstNamed;
      Description << "[" << first << " +" << spread << ":";
      for (int key : keys) Description << " " << key;
      Description << "] ";
    }
  }

  TNotes Rolled, Block;
  std::map<int, int> FirstNamedAt;  // the block chord's strike: where its roll is first named
  std::ostringstream Description;

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::vector<int> Keys() {
    static const std::vector<std::vector<int>> shapes = {
        {0, 4, 7},     {0, 3, 7},  {0, 4, 7, 10},   {0, 3, 7, 10},  {0, 4, 7, 11}, {-12, 0, 4, 7},
        {0, 4, 7, 14}, {4, 7, 12}, {-5, 0, 4, 7, 10}, {-12, -5, 4, 7, 10, 14}};
    const int root = Pick(48, 66);
    std::vector<int> keys;
    for (int step : shapes[Pick(0, int(shapes.size()) - 1)]) keys.push_back(root + step);
    // Half the chords roll in shuffled order instead of lowest key first.
    if (Pick(0, 1) == 0) std::shuffle(keys.begin(), keys.end(), random_);
    return keys;
  }

  std::mt19937 random_;
  const int division_;
};

// Returns the detected segments of channel 0, or none when detection fails.
ASChords Detected(const TNotes& notes, int division) {
  TSongModel song = LoadSong(ChannelSongBytes(notes, division));
  song.ChordMidiChannel = 0;
  if (!song.DetectSongChords()) return {};
  return ASChords(song.ChordsArray.begin(), song.ChordsArray.begin() + song.ChordsArrayElements);
}

}  // namespace

// Rolled, each chord gives the segment it gives struck as a block, from the
// first set of its roll that has a name.
TEST(DetectSongChords, GivesRolledChordsTheSegmentsOfBlockChords) {
  for (const int division : {96, 480}) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
      TRolledChannel channel(seed * 104729 + unsigned(division), division);
      channel.Build();
      const ASChords rolled = Detected(channel.Rolled, division);
      const ASChords block = Detected(channel.Block, division);
      const std::string description = channel.Description.str();
      ASSERT_EQ(rolled.size(), block.size()) << description;
      for (std::size_t i = 0; i < block.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "segment " << i << ": " << description);
        // Only the first two bytes of Text are compared, leaving out the third, the bass byte in
        // the root, type, bass layout.
        EXPECT_EQ(rolled[i].Text.left(2), block[i].Text.left(2));
        // at throws when a block segment starts anywhere but a recorded strike, which fails the
        // test.
        EXPECT_EQ(rolled[i].TicksLeft, channel.FirstNamedAt.at(block[i].TicksLeft));
        EXPECT_EQ(rolled[i].TicksRight, block[i].TicksRight);
        EXPECT_EQ(rolled[i].TicksLength, rolled[i].TicksRight - rolled[i].TicksLeft);
      }
    }
  }
}
