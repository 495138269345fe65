/*
 * Checks the song model's chord detection against the literal first-release walk on random
 * channels of block chords. For each seed, TBlockChordChannel draws one to eight chords and varies
 * several things: how far apart their note-ons and their releases lie, how long they sound, and
 * how long the rests between them are. It sometimes leaves the last chord held and sometimes
 * re-strikes a shared key before that key's release. Build returns the notes and a text of the
 * chords, which every failed assertion prints. The test loads the notes as a song, runs both
 * detections on channel 0 and compares their segments field by field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "ChannelSongs.h"
#include "LiteralDetection.h"

namespace {

// Random channels of block chords: each chord's note-ons lie within threshold - 1
// ticks of each other, so do its releases, and the next chord starts at or
// after the last release (stored after it when at the same tick).
class TBlockChordChannel {
 public:
  // The threshold is a sixteenth of the division: 6 ticks at 96, 30 at 480, 60 at 960.
  TBlockChordChannel(unsigned seed, int division)
      : random_(seed), division_(division), threshold_(division >> 4) {}

  TNotes Build(std::string& description) {
    const int count = Pick(1, 8);
    std::vector<std::vector<int>> chords;
    for (int i = 0; i < count; ++i) chords.push_back(Keys());
    // One channel in four leaves its last chord without releases.
    const bool lastHeld = Pick(0, 3) == 0;

    TNotes notes;
    int cursor = Pick(0, 100);
    int sharedRestrike = -1;  // a key whose release the next chord's re-strike precedes
    std::ostringstream text;
    for (int c = 0; c < count; ++c) {
      const std::vector<int>& keys = chords[c];
      // In one chord of three the note-ons share a tick; otherwise they spread over up to
      // threshold - 1 ticks.
      const int onSpread = Pick(0, 2) == 0 ? 0 : Pick(0, threshold_ - 1);
      const int lastOn = cursor + onSpread;
      TNotes ons;
      for (std::size_t i = 0; i < keys.size(); ++i) {
        // The first key takes lastOn, so the chord's last note-on is always at lastOn and onSpread
        // is the spread actually played.
        const int tick = i == 0 ? lastOn : Pick(cursor, lastOn);
        ons.push_back({tick, keys[i], true});
      }
      std::shuffle(ons.begin(), ons.end(), random_);
      // The shared key's note-on moves to cursor, which equals the previous chord's last release
      // because gap was 0. It is stored ahead of that key's release at the same tick, which is the
      // release the previous chord skipped.
      if (sharedRestrike >= 0) {  // the re-strike first, then the release it precedes
        auto it = std::find_if(ons.begin(), ons.end(), [&](const TNote& n) { return n.Key == sharedRestrike; });
        TNote on = *it;
        on.Tick = cursor;
        ons.erase(it);
        ons.insert(ons.begin(), {on, {cursor, sharedRestrike, false}});
      }
      notes = notes + ons;

      const bool held = lastHeld && c == count - 1;
      const int firstRelease = lastOn + Length();
      const int releaseSpread = Pick(0, 2) == 0 ? 0 : Pick(0, threshold_ - 1);
      const int lastRelease = firstRelease + releaseSpread;
      const int gap = Pick(0, 2) == 0 ? 0 : Pick(0, 480);
      sharedRestrike = -1;
      // A re-strike needs no rest, a next chord, a next chord that will be released, and a coin
      // toss. The loop keeps the last key of this chord that the next one also has, so
      // sharedRestrike stays -1 when they share none.
      if (gap == 0 && c + 1 < count && !(lastHeld && c + 1 == count - 1) && Pick(0, 1) == 0) {
        for (int key : keys)
          if (std::count(chords[c + 1].begin(), chords[c + 1].end(), key)) sharedRestrike = key;
      }
      if (!held) {
        TNotes offs;
        for (std::size_t i = 0; i < keys.size(); ++i) {
          // This key's release is written with the next chord's note-ons instead, at this chord's
          // last release.
          if (keys[i] == sharedRestrike) continue;
          // Keys 0 and 1 pin the releases to both ends of the spread and the rest fall between;
          // one release in four gets its last field set.
          const int tick = i == 0 ? firstRelease : i == 1 ? lastRelease : Pick(firstRelease, lastRelease);
          offs.push_back({tick, keys[i], false, 0, Pick(0, 3) == 0});
        }
        std::shuffle(offs.begin(), offs.end(), random_);
        notes = notes + offs;
      }
      text << "[";
      for (int key : keys) text << key << " ";
      text << "on " << cursor << "-" << lastOn << " off " << firstRelease << "-" << lastRelease << "] ";
      // The next chord starts gap ticks after this one's last release, or at the same tick when
      // gap is 0.
      cursor = lastRelease + gap;
    }
    // A note of key 40 follows the last chord by up to two quarters, with 9 as its last argument.
    const int end = cursor + Pick(0, 2 * division_);
    notes = notes + Ons({40}, end, 9);
    description = text.str();
    return notes;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::vector<int> Keys() {
    static const std::vector<std::vector<int>> shapes = {
        {0, 4, 7},     {0, 3, 7},      {4, 7, 12},  {-5, 0, 4},  {0, 4, 7, 10}, {0, 3, 7, 10},
        {0, 4, 7, 11}, {-12, 0, 4, 7}, {0, 7},      {0, 3},      {0},           {0, 1, 2},
        {0, 1, 2, 3},  {0, 2, 4, 5, 7}, {0, 7, 16}, {0, 4, 7, 14}};
    const int root = Pick(40, 72);
    std::vector<int> keys;
    for (int step : shapes[Pick(0, int(shapes.size()) - 1)]) keys.push_back(root + step);
    return keys;
  }

  // From the last note-on to the first release, with the lengths around the
  // short-note and chord thresholds.
  int Length() {
    // At 480 these are 15, 16, 29, 30 and 31, on both sides of half the threshold and of the
    // threshold itself. The other half of the draws run from threshold + 2 to four quarters.
    const int half = threshold_ / 2;
    const int lengths[] = {half, half + 1, threshold_ - 1, threshold_, threshold_ + 1};
    return Pick(0, 1) == 0 ? lengths[Pick(0, 4)] : Pick(threshold_ + 2, 4 * division_);
  }

  std::mt19937 random_;
  const int division_;
  const int threshold_;
};

}  // namespace

// Each division runs 400 seeds, and seed * 7919 + division gives every pair its own generator
// seed.
TEST(DetectSongChords, AgreesWithTheFirstReleaseWalkOnBlockChords) {
  for (const int division : {96, 480, 960}) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
      std::string description;
      TBlockChordChannel generator(seed * 7919 + unsigned(division), division);
      TSongModel song = LoadSong(ChannelSongBytes(generator.Build(description), division));
      song.ChordMidiChannel = 0;
      const bool found = song.DetectSongChords();
      const std::vector<TLiteralSegment> literal = LiteralDetectSongChords(song, 0);
      // Both detections must agree on whether anything is named; when nothing is, there are no
      // segments to compare.
      ASSERT_EQ(found, !literal.empty()) << description;
      if (!found) continue;
      // ChordsArrayElements counts the segments found, so ChordsArray is read only below it.
      ASSERT_EQ(song.ChordsArrayElements, int(literal.size())) << description;
      for (std::size_t i = 0; i < literal.size(); ++i) {
        const TSChords& s = song.ChordsArray[i];
        const TLiteralSegment& l = literal[i];
        ASSERT_TRUE(s.Name == l.Name && s.Text == l.Text && s.Bass == l.Bass && s.TicksLeft == l.TicksLeft &&
                    s.TicksRight == l.TicksRight && s.TicksLength == l.TicksLength)
            << "segment " << i << ": " << s.Name.toStdString() << " " << s.TicksLeft << "-" << s.TicksRight
            << " vs " << l.Name.toStdString() << " " << l.TicksLeft << "-" << l.TicksRight << "\n"
            << description;
      }
    }
  }
}
