// Song chord detection: the chords one MIDI channel of the song plays, as
// segments with start tick, end tick and length.
#include <QtGlobal>
#include <array>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/CheckedMath.h"
#include "base/MidiError.h"
#include "chords/engine/ChordRecognition.h"
#include "chords/engine/ChordsTable.h"
#include "chords/engine/NoteNames.h"
#include "model/SongModel.h"
#include "model/XFChordCodes.h"

namespace {

constexpr int kKeys = 128;

// One note event of the channel, in chain order. A re-struck key gets a release
// of its own right before the re-strike (ReleaseBefore); Removed drops the event
// itself, never that release.
struct TNoteEvent {
  std::int32_t Tick = 0;
  std::uint8_t Key = 0;
  bool On = false;
  bool ReleaseBefore = false;
  bool Removed = false;
  int NextOfKey = -1;  // the next event of the same key
};

class TChordWalk;

// The note events of the channel from the first track that holds any, cleaned
// key by key: re-strikes end the note before them, very short notes go.
class TChannelNotes {
 public:
  // False when no track holds a note event of the channel.
  bool Collect(const TSongModel& song, int channel);
  void FixOverlappingNotes();
  void RemoveShortNotes(int maxLength);
  void Replay(TChordWalk& walk) const;

 private:
  void Append(std::int32_t tick, std::uint8_t key, bool on);
  // The event whose release ends the note at `on`, or -1.
  int EndOfNote(int on) const;

  std::vector<TNoteEvent> events_;
  std::array<int, kKeys> first_;
  std::array<int, kKeys> last_;
};

// Walks the held key set through the cleaned events and names every set of
// three or more keys that stands for at least `threshold` ticks; consecutive
// sets with the same chord code form one segment.
//
// A rolled or strummed chord is played one key after another, so the walk
// names its growing partial sets first. Sets that a note-on made and the next
// key's note-on closes within an eighth, with nothing released in between, are
// such a roll; the set that the roll grows into takes them over when it sounds
// at least as long as the roll took. A set that a release left, as between two
// melody notes, begins no roll; a short blend of two chords played legato
// sounds for the overlap only, so it never swallows the chord before it.
class TChordWalk {
 public:
  TChordWalk(int threshold, int eighth) : threshold_(threshold), eighth_(eighth) {}
  void NoteOn(std::int32_t tick, int key);
  void Release(std::int32_t tick, int key);
  void End(std::int32_t songEnd);
  ASChords& Segments() { return segments_; }

 private:
  // Where a roll began: the segments before it, and how the last of them stood.
  struct TRollStart {
    std::size_t Base = 0;
    std::int32_t BaseRight = 0;
    QByteArray BaseCode;  // empty when the roll cannot merge into that segment
    std::int32_t Left = 0;
  };

  static TKeyBits Bit(int key) { return TKeyBits{1} << key; }
  bool Holds(int key) const { return (held_ & Bit(key)) != 0; }
  bool Stands(std::int32_t tick) const {
    return heldCount_ >= 3 && std::int64_t{tick} - start_ >= threshold_;
  }
  void Judge(std::int32_t left, std::int32_t right, bool closedByNoteOn);
  void Record(const TChordResult& chord, std::int32_t left, std::int32_t right);
  void FoldRoll(std::int32_t right);
  const TChordResult& Recognized();

  struct TKeyBitsHash {
    std::size_t operator()(TKeyBits keys) const {
      const auto low = static_cast<std::uint64_t>(keys);
      const auto high = static_cast<std::uint64_t>(keys >> 64);
      return std::hash<std::uint64_t>()(low ^ (high * 0x9E3779B97F4A7C15ull));
    }
  };

  const int threshold_;
  const int eighth_;
  TKeyBits held_ = 0;
  int heldCount_ = 0;
  std::int32_t start_ = 0;
  bool struck_ = false;  // a note-on came since the last judgement at a release or thin stop
  bool grown_ = false;   // the held set last changed by a key joining it
  QByteArray prevCode_;
  std::optional<TRollStart> roll_;
  ASChords segments_;
  std::unordered_map<TKeyBits, TChordResult, TKeyBitsHash> recognized_;
};

bool IsChannelNote(const TypMidiEvent& e, int channel) {
  const int kind = e.Command & 0xF0;
  return (kind == 0x80 || kind == 0x90) && (e.Command & 0x0F) == channel;
}

bool TChannelNotes::Collect(const TSongModel& song, int channel) {
  first_.fill(-1);
  last_.fill(-1);
  if (channel < 0 || channel > 15) return false;
  const std::size_t tracks = std::min<std::size_t>(song.NumberOfSourceTracks, song.MidiTrack.size());
  for (std::size_t t = 0; t < tracks && events_.empty(); ++t) {
    for (const TypMidiEvent* e = song.MidiTrack[t].TrkFirstEvent; e; e = e->NextEvent) {
      if (!IsChannelNote(*e, channel)) continue;
      Q_ASSERT(e->Value[0] < kKeys);
      Append(e->Position, e->Value[0], (e->Command & 0xF0) == 0x90 && e->Value[1] > 0);
    }
  }
  return !events_.empty();
}

void TChannelNotes::Append(std::int32_t tick, std::uint8_t key, bool on) {
  const int index = static_cast<int>(events_.size());
  events_.push_back({tick, key, on});
  if (last_[key] >= 0) events_[last_[key]].NextOfKey = index;
  else first_[key] = index;
  last_[key] = index;
}

// A note-on struck again before its release gets a release right before the
// re-strike. The release that then follows is dropped, unless it is the key's
// last: the last strike ends there instead of sounding to the end.
void TChannelNotes::FixOverlappingNotes() {
  for (int key = 0; key < kKeys; ++key) {
    int lastRelease = -1;
    for (int i = first_[key]; i >= 0; i = events_[i].NextOfKey)
      if (!events_[i].On) lastRelease = i;
    for (int n = first_[key]; n >= 0; n = events_[n].NextOfKey) {
      if (!events_[n].On) continue;
      bool restruck = false;
      for (int j = events_[n].NextOfKey; j >= 0; j = events_[j].NextOfKey) {
        TNoteEvent& e = events_[j];
        if (e.Removed) continue;
        if (e.On) {
          if (e.ReleaseBefore) break;  // the release given to an earlier re-strike ends the note
          e.ReleaseBefore = true;
          restruck = true;
          continue;
        }
        if (restruck && j != lastRelease) e.Removed = true;
        break;
      }
    }
  }
}

int TChannelNotes::EndOfNote(int on) const {
  for (int j = events_[on].NextOfKey; j >= 0; j = events_[j].NextOfKey) {
    const TNoteEvent& e = events_[j];
    if (e.ReleaseBefore || (!e.On && !e.Removed)) return j;
    Q_ASSERT(e.Removed);
  }
  return -1;
}

// Drops every note whose release comes at most `maxLength` ticks after it.
void TChannelNotes::RemoveShortNotes(int maxLength) {
  for (int key = 0; key < kKeys; ++key) {
    for (int n = first_[key]; n >= 0; n = events_[n].NextOfKey) {
      if (!events_[n].On || events_[n].Removed) continue;
      const int end = EndOfNote(n);
      if (end < 0 || std::int64_t{events_[end].Tick} - events_[n].Tick > maxLength) continue;
      if (events_[end].ReleaseBefore) events_[end].ReleaseBefore = false;
      else events_[end].Removed = true;
      events_[n].Removed = true;
    }
  }
}

void TChannelNotes::Replay(TChordWalk& walk) const {
  for (const TNoteEvent& e : events_) {
    if (e.ReleaseBefore) walk.Release(e.Tick, e.Key);
    if (e.Removed) continue;
    if (e.On) walk.NoteOn(e.Tick, e.Key);
    else walk.Release(e.Tick, e.Key);
  }
}

// A new key judges the set it joins, when that set has stood long enough.
void TChordWalk::NoteOn(std::int32_t tick, int key) {
  if (Holds(key)) return;
  if (Stands(tick)) Judge(start_, tick, true);
  held_ |= Bit(key);
  ++heldCount_;
  start_ = tick;
  struck_ = true;
  grown_ = true;
}

// A release judges the set it ends; a set of fewer than three keys struck since
// the last judgement keeps equal chords on both sides of it apart. Any release
// ends a roll.
void TChordWalk::Release(std::int32_t tick, int key) {
  if (!Holds(key)) return;
  if (Stands(tick)) {
    Judge(start_, tick, false);
    start_ = tick;
    struck_ = false;
  } else if (heldCount_ < 3 && struck_) {
    prevCode_.clear();
    struck_ = false;
  }
  roll_.reset();
  held_ &= ~Bit(key);
  --heldCount_;
  grown_ = false;
}

void TChordWalk::End(std::int32_t songEnd) {
  if (Stands(songEnd)) Judge(start_, songEnd, false);
}

const TChordResult& TChordWalk::Recognized() {
  auto found = recognized_.find(held_);
  if (found == recognized_.end()) found = recognized_.emplace(held_, RecognizeKeys(held_)).first;
  return found->second;
}

// The XF bass-note byte of a chord: the note `Bass` semitones below its root.
std::uint8_t BassNoteByte(const TChordResult& chord) {
  if (chord.Bass == 0) return kXFNoNote;
  const int root = NamePitchClass(chord.Name);
  Q_ASSERT(root >= 0);
  return FlatXFNoteByte(((root - chord.Bass) % 12 + 12) % 12);
}

// Names the held set on [left, right] and follows a roll through it: a set
// closed by a note-on within an eighth of the roll's start grows the roll, a
// known set that sounds at least as long as the roll took completes it, any
// other set ends it and may begin a new one.
void TChordWalk::Judge(std::int32_t left, std::int32_t right, bool closedByNoteOn) {
  const TChordResult& chord = Recognized();
  if (roll_ && closedByNoteOn && std::int64_t{right} - roll_->Left <= eighth_) {
    Record(chord, left, right);
    return;
  }
  const bool known = chord.Code != kUnknownChordCode;
  const bool completes = roll_ && known && std::int64_t{right} - left >= std::int64_t{left} - roll_->Left;
  std::optional<TRollStart> begun;
  if (!completes && known && closedByNoteOn && grown_ && std::int64_t{right} - left <= eighth_)
    begun = TRollStart{segments_.size(), segments_.empty() ? 0 : segments_.back().TicksRight, prevCode_, left};
  Record(chord, left, right);
  if (completes) FoldRoll(right);
  roll_ = std::move(begun);
}

void TChordWalk::Record(const TChordResult& chord, std::int32_t left, std::int32_t right) {
  if (chord.Code == kUnknownChordCode) {
    prevCode_.clear();
    return;
  }
  if (chord.Code == prevCode_) {
    TSChords& last = segments_.back();
    last.TicksRight = right;
    last.TicksLength = right - last.TicksLeft;
    return;
  }
  TSChords& segment = segments_.emplace_back();
  segment.Bass = chord.Bass;
  segment.Name = chord.Name;
  segment.Text = chord.Code + char(BassNoteByte(chord));
  segment.TicksLeft = left;
  segment.TicksRight = right;
  segment.TicksLength = right - left;
  segment.Topology = PatternString(chord.Pattern);
  prevCode_ = chord.Code;
}

// The last segment, just recorded up to `right`, takes over the roll from its
// start: the segments the roll made go, and the one it grew out of gets back its
// end, unless the chord is that segment's own, which then simply lasts longer.
void TChordWalk::FoldRoll(std::int32_t right) {
  const TRollStart& roll = *roll_;
  if (roll.Base > 0 && roll.BaseCode == prevCode_) {
    TSChords& base = segments_[roll.Base - 1];
    base.TicksRight = right;
    base.TicksLength = right - base.TicksLeft;
    segments_.resize(roll.Base);
    return;
  }
  if (roll.Base > 0) {
    TSChords& base = segments_[roll.Base - 1];
    base.TicksRight = roll.BaseRight;
    base.TicksLength = roll.BaseRight - base.TicksLeft;
  }
  if (segments_.size() - 1 != roll.Base) segments_[roll.Base] = std::move(segments_.back());
  segments_.resize(roll.Base + 1);
  TSChords& chord = segments_.back();
  chord.TicksLeft = roll.Left;
  chord.TicksLength = right - roll.Left;
}

}  // namespace

bool TSongModel::DetectSongChords() {
  try {
    TChannelNotes notes;
    if (!notes.Collect(*this, ChordMidiChannel)) return false;
    const int threshold = SourceTimeBase >> 4;
    notes.FixOverlappingNotes();
    notes.RemoveShortNotes(threshold / 2);
    TChordWalk walk(threshold, SourceTimeBase / 2);
    notes.Replay(walk);
    walk.End(MaxSongPosition);
    if (walk.Segments().empty()) return false;
    ChordsArrayElements = CheckedNarrow<std::int32_t>(walk.Segments().size());
    ChordsArray = std::move(walk.Segments());
    return true;
  } catch (const std::bad_alloc&) {
    throw EMidiError(AllocationErrorText());
  }
}
