/*
 * Redoes the chord detection of one channel step by step, for comparison with the song model's
 * own. Run calls the steps in order. Collect copies the note events into chain_ between two 0xFF
 * nodes. FixOverlappingNotes pairs re-strikes with releases, and RemoveShortNotes drops short
 * notes. Walk then follows the held keys in map_ and calls Judge, which names each set and extends
 * or appends to segments_.
 */
#include "LiteralDetection.h"

#include <iterator>
#include <list>

#include "chords/engine/ChordRecognition.h"
#include "model/SongModel.h"

namespace {

struct TNode {
  int Position = 0;
  int Command = 0;
  int Key = 0;
  int Velocity = 0;
};
using TChain = std::list<TNode>;

class TLiteral {
 public:
  TLiteral(const TSongModel& song, int channel) : song_(song), channel_(channel) {}
  std::vector<TLiteralSegment> Run();

 private:
  bool IsOn(const TNode& n) const { return n.Command == (0x90 | channel_) && n.Velocity > 0; }
  bool IsOff(const TNode& n) const {
    return n.Command == (0x80 | channel_) || (n.Command == (0x90 | channel_) && n.Velocity == 0);
  }
  bool Collect();
  void FixOverlappingNotes();
  void RemoveShortNotes(int half);
  void Walk(int threshold);
  void Judge(int onTick, int offTick);

  const TSongModel& song_;
  const int channel_;
  TChain chain_;
  // One character per key 0 to 127, '1' while the key is held; Judge hands it to the recognizer as
  // the chord's topology.
  QByteArray map_ = QByteArray(128, '0');
  QByteArray prevCode_;
  std::vector<TLiteralSegment> segments_;
};

// Only the first track with any note on the channel is used, since the loop returns as soon as
// chain_ has nodes. Each track's scan starts after TrkFirstEvent. The sentinels at 0 and
// MaxSongPosition are neither note-ons nor releases, and they give Walk fixed ends.
bool TLiteral::Collect() {
  for (int t = 0; t < song_.NumberOfSourceTracks && t < int(song_.MidiTrack.size()); ++t) {
    const TypMidiEvent* first = song_.MidiTrack[t].TrkFirstEvent;
    if (!first) continue;
    for (const TypMidiEvent* e = first->NextEvent; e; e = e->NextEvent) {
      if ((e->Command & 0xF0) == 0x80 || (e->Command & 0xF0) == 0x90) {
        if ((e->Command & 0x0F) == channel_) chain_.push_back({e->Position, e->Command, e->Value[0], e->Value[1]});
      }
    }
    if (!chain_.empty()) {
      chain_.push_front({0, 0xFF, 0, 0});
      chain_.push_back({song_.MaxSongPosition, 0xFF, 0, 0});
      return true;
    }
  }
  return false;
}

// Each later note-on of the same key before its release gets a zero-velocity note-on, which counts
// as a release, stored just before it. The first release is then erased. So strikes at 0, 480 and
// 960 with releases at 1200, 1500 and 1800 end at 480, 960 and 1500, and the release at 1800 is
// left unpaired.
void TLiteral::FixOverlappingNotes() {
  for (auto n = chain_.begin(); n != chain_.end(); ++n) {
    if (!IsOn(*n)) continue;
    bool restruck = false;
    for (auto j = std::next(n); j != chain_.end(); ++j) {
      if (IsOn(*j) && j->Key == n->Key) {
        chain_.insert(j, {j->Position, 0x90 | channel_, n->Key, 0});
        restruck = true;
      } else if (IsOff(*j) && j->Key == n->Key) {
        if (restruck) chain_.erase(j);
        break;
      }
    }
  }
}

// A note-on whose key is released within half ticks is erased together with that release. At 480,
// half is 15, so a 15-tick note goes and a 16-tick one stays. erase returns the next node, and
// that node is checked without skipping.
void TLiteral::RemoveShortNotes(int half) {
  for (auto n = chain_.begin(); n != chain_.end();) {
    bool removed = false;
    if (IsOn(*n)) {
      for (auto j = std::next(n); j != chain_.end() && j->Position - n->Position <= half; ++j) {
        if (IsOff(*j) && j->Key == n->Key) {
          chain_.erase(j);
          n = chain_.erase(n);
          removed = true;
          break;
        }
      }
    }
    if (!removed) ++n;
  }
}

// An unknown set clears prevCode_, so the next named set starts a new segment even when it has the
// same code. A code equal to the previous one extends the last segment instead.
void TLiteral::Judge(int onTick, int offTick) {
  TChord chord;
  chord.Topology = map_;
  RecognizeChord(chord);
  if (chord.Code == "???") {
    prevCode_.clear();
  } else if (chord.Code == prevCode_) {
    segments_.back().TicksRight = offTick;
    segments_.back().TicksLength = offTick - segments_.back().TicksLeft;
  } else {
    static const char* const noteNames[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    static const char noteBytes[12] = {0x31, 0x22, 0x32, 0x23, 0x33, 0x34, 0x25, 0x35, 0x26, 0x36, 0x27, 0x37};
    char bass = 0x7F;
    if (chord.Bass != 0) {
      const QString root = chord.Name.left(chord.Name.size() > 1 && chord.Name[1] == 'b' ? 2 : 1);
      int i = 0;
      while (root != QLatin1String(noteNames[i])) ++i;
      // The bass counts chord.Bass semitones down from the name's root, wrapped into 1 to 12. F
      // with Bass 5 gives 6 - 5 = 1, the entry paired with C; C with Bass 5 gives -4 + 12 = 8, the
      // entry paired with G.
      int b = i + 1 - chord.Bass;
      if (b < 1) b += 12;
      bass = noteBytes[b - 1];
    }
    segments_.push_back({chord.Name, chord.Code + bass, chord.Bass, onTick, offTick, offTick - onTick});
    prevCode_ = chord.Code;
  }
}

// Collecting takes note-ons up to the next release, with onTick set to the last of them. Fewer
// than three keys names nothing. A release less than threshold ticks after onTick removes its key,
// and collecting moves on to the next release; otherwise Judge names the set. Releasing then
// clears keys until none is held, a note-on comes, or the chain ends. At 480, with C struck at 0,
// a release at 29 drops a key and leaves two at the next release, while a release at 30 names C
// from 0 to 30.
void TLiteral::Walk(int threshold) {
  const auto last = std::prev(chain_.end());
  auto it = chain_.begin();
  int keys = 0;
  int onTick = 0;
  for (;;) {
    bool decide = true;
    while (decide) {
      for (;;) {  // collect
        if (IsOn(*it)) {
          ++keys;
          map_[it->Key] = '1';
          onTick = it->Position;
        }
        if (it == last) break;
        ++it;
        if (IsOff(*it) || it == last) break;
      }
      const int offTick = it->Position;
      decide = false;
      if (keys < 3) {
        prevCode_.clear();
      } else if (offTick - onTick < threshold) {
        --keys;
        map_[it->Key] = '0';
        decide = true;
      } else {
        Judge(onTick, offTick);
      }
    }
    for (;;) {  // release
      if (IsOff(*it)) {
        map_[it->Key] = '0';
        if (keys > 0) --keys;
      }
      if (it == last) break;
      ++it;
      if (!(keys > 0 && !IsOn(*it) && it != last)) break;
    }
    if (it == last) return;
  }
}

std::vector<TLiteralSegment> TLiteral::Run() {
  if (!Collect()) return {};
  // A sixteenth of the time base; a short note is one of at most half of it.
  const int threshold = song_.SourceTimeBase >> 4;
  FixOverlappingNotes();
  RemoveShortNotes(threshold / 2);
  Walk(threshold);
  return segments_;
}

}  // namespace

std::vector<TLiteralSegment> LiteralDetectSongChords(const TSongModel& song, int channel) {
  return TLiteral(song, channel).Run();
}
