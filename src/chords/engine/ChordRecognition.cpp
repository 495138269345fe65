#include "chords/engine/ChordRecognition.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <bit>

#include "chords/engine/ChordsTable.h"
#include "chords/engine/NoteNames.h"

namespace {

constexpr int kOctave = 12;
constexpr int kKeyCount = 128;
constexpr int kWidestSpan = kChordPatternLength - 1;
constexpr std::uint64_t kTopOctave = kChordPatternBits & ~((std::uint64_t{1} << 36) - 1);

int Lowest(TKeyBits keys) {
  const auto low = static_cast<std::uint64_t>(keys);
  return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(keys >> 64));
}

int Highest(TKeyBits keys) {
  const auto high = static_cast<std::uint64_t>(keys >> 64);
  return high != 0 ? 127 - std::countl_zero(high) : 63 - std::countl_zero(static_cast<std::uint64_t>(keys));
}

int Count(TKeyBits keys) {
  return std::popcount(static_cast<std::uint64_t>(keys)) + std::popcount(static_cast<std::uint64_t>(keys >> 64));
}

constexpr TKeyBits Bit(int p) { return TKeyBits{1} << p; }

int Lowest(std::uint64_t p) { return std::countr_zero(p); }
int Highest(std::uint64_t p) { return 63 - std::countl_zero(p); }
constexpr std::uint64_t Bit64(int p) { return std::uint64_t{1} << p; }

// Every run of empty semitones (leading, inner or trailing) shrinks by whole
// octaves until it is shorter than one; the notes above a run move down with it.
TKeyBits CloseOctaveGaps(TKeyBits keys) {
  TKeyBits closed = 0;
  int from = 0;  // first place after the previous note
  int to = 0;
  for (TKeyBits rest = keys; rest != 0; rest &= rest - 1) {
    const int key = Lowest(rest);
    to += (key - from) % kOctave;
    closed |= Bit(to);
    from = key + 1;
    ++to;
  }
  return closed;
}

// Removes, from the lowest note up, every note that lies exactly an octave above
// the previous note with nothing between; the notes above it move down an
// octave. The lowest note always stays.
std::uint64_t RemoveOctaveDoublings(std::uint64_t pattern) {
  std::uint64_t rest = pattern;
  std::uint64_t kept = 0;
  int previous = -1;
  while (rest != 0) {
    const int note = Lowest(rest);
    if (previous >= 0 && note == previous + kOctave) {
      rest = (rest & ~Bit64(note)) >> kOctave;
      continue;
    }
    kept |= Bit64(note);
    previous = note;
    rest &= rest - 1;
  }
  return kept;
}

class TRecognition {
 public:
  explicit TRecognition(TKeyBits keys) : keys_(keys) {}
  TChordResult Run();

 private:
  bool Normalize(int& span);
  void FindWithoutOctaveDoublings();
  void FindWithTopNoteDown();
  void FindWithFewerNotes();
  bool FoldDoubledTop();
  void SplitOffBass();
  bool Unknown() const { return !matched_; }
  void Find(std::uint64_t pattern);
  void Take(int row);
  void RenameSus2();

  const TChordsTable& table_ = ChordsTableData();
  TKeyBits keys_;
  std::uint64_t p_ = 0;  // the search pattern
  bool matched_ = false;
  TChordResult result_;
};

TChordResult TRecognition::Run() {
  int span = 0;
  if (!Normalize(span)) return result_;
  Find(p_);
  if (Unknown()) FindWithoutOctaveDoublings();
  if (Unknown() && span > 2 * kOctave) FindWithTopNoteDown();
  if (Unknown()) FindWithFewerNotes();
  result_.Pattern = p_;
  return result_;
}

// Folds the keys into a pattern of at most 48 semitones from its lowest note,
// returning the span it needed; false when no chord can be made of the keys.
bool TRecognition::Normalize(int& span) {
  if (keys_ == 0) return false;
  TKeyBits p = CloseOctaveGaps(keys_);
  if (Count(p) < 3) return false;

  int top = Highest(p);
  const int second = Highest(p & ~Bit(top));
  if (top - second == kOctave) p &= ~Bit(top);  // a doubled top note goes

  const int low = Lowest(p);
  do {  // the top note comes down by octaves into the widest span
    top = Highest(p);
    if (top == low) return false;
    span = top - low;
    if (span > kWidestSpan) p = (p & ~Bit(top)) | Bit(top - kOctave);
  } while (span > kWidestSpan);

  p_ = static_cast<std::uint64_t>(p) & kChordPatternBits;  // notes past 48 are lost
  return true;
}

// Looks up the pattern without its octave doublings; the pattern itself stays.
void TRecognition::FindWithoutOctaveDoublings() {
  const std::uint64_t q = RemoveOctaveDoublings(p_);
  if (q != p_) Find(q);
}

void TRecognition::FindWithTopNoteDown() {
  const int top = Highest(p_);
  Q_ASSERT(top >= kOctave);  // notes lie at most an octave apart, so a wide span reaches that high
  p_ = (p_ & ~Bit64(top)) | Bit64(top - kOctave);
  Find(p_);
}

// Four notes or more: drops a top note doubled one or two octaves below, then
// once or twice more a top note doubled an octave below, or else splits off
// the lowest note as a bass.
void TRecognition::FindWithFewerNotes() {
  int count = std::popcount(p_);
  if (count <= 3 || Highest(p_) < kOctave) return;
  const int top = Highest(p_);
  if ((p_ & Bit64(top - kOctave)) || (top >= 2 * kOctave && (p_ & Bit64(top - 2 * kOctave)))) {
    p_ &= ~Bit64(top);
    --count;
    Find(p_);
  }
  if (!Unknown() || count <= 3 || Highest(p_) < kOctave) return;
  if (!FoldDoubledTop()) {
    SplitOffBass();
  } else if (Unknown() && count - 1 > 3) {
    FoldDoubledTop();
  }
}

// Drops the top note when it doubles the note an octave below and looks the rest
// up; false when the top note is not doubled.
bool TRecognition::FoldDoubledTop() {
  const int top = Highest(p_);
  if (top < kOctave || !(p_ & Bit64(top - kOctave))) return false;
  p_ &= ~Bit64(top);
  Find(p_);
  return true;
}

// The lowest note becomes a bass below the chord of the other notes; the bass is
// added to the name unless it is the chord's root.
void TRecognition::SplitOffBass() {
  const int low = Lowest(p_);
  const int bassClass = low % kOctave;
  p_ &= ~Bit64(low);
  if (Lowest(p_) >= kOctave) p_ >>= kOctave;
  Find(p_);
  if (Unknown()) return;
  if (NamePitchClass(result_.Name) != bassClass) result_.Name += QLatin1Char('/') + BassNames[bassClass];
}

void TRecognition::Find(std::uint64_t pattern) {
  int row = table_.Find(pattern);
  if (row >= 0) {
    Take(row);
  } else if ((pattern & kTopOctave) == 0) {
    row = table_.Find(pattern << kOctave);
    if (row < 0) return;
    Take(row);
    result_.Bass = table_.Rows()[row].Bass;
  } else {
    return;
  }
  RenameSus2();
}

void TRecognition::Take(int row) {
  const T_ChordsRec& rec = table_.Rows()[row];
  matched_ = true;
  result_.Code.resize(2);
  result_.Code[0] = char(rec.ChordRoot);
  result_.Code[1] = char(rec.ChordType);
  result_.Name = rec.Name;
}

// The three notes of a sus2 chord are the sus4 chord on its fifth: only the name
// changes, Code and Bass keep counting from the matched root.
void TRecognition::RenameSus2() {
  static const std::array<std::pair<QString, QString>, 17> fifths = {{
      {"C", "G"}, {"C#", "G#"}, {"Db", "Ab"}, {"D", "A"}, {"D#", "A#"}, {"Eb", "Bb"},
      {"E", "B"}, {"F", "C"}, {"F#", "C#"}, {"Gb", "Db"}, {"G", "D"}, {"G#", "D#"},
      {"Ab", "Eb"}, {"A", "E"}, {"A#", "F"}, {"Bb", "F"}, {"B", "Gb"}}};
  const qsizetype at = result_.Name.indexOf(QLatin1String("sus2"));
  if (at < 1) return;
  const QString root = result_.Name.left(at);
  for (const auto& [from, to] : fifths) {
    if (root == from) {
      result_.Name = to + QLatin1String("sus4");
      return;
    }
  }
}

}  // namespace

TKeyBits KeyBitsOf(const QByteArray& keyMap) {
  TKeyBits keys = 0;
  const int length = std::min<int>(static_cast<int>(keyMap.size()), kKeyCount);
  for (int k = 0; k < length; ++k)
    if (keyMap.at(k) == '1') keys |= Bit(k);
  return keys;
}

TChordResult RecognizeKeys(TKeyBits keys) { return TRecognition(keys).Run(); }

QByteArray RecognizeChord(TChord& chord) {
  const TChordResult result = RecognizeKeys(KeyBitsOf(chord.Topology));
  chord.Bass = result.Bass;
  chord.Code = result.Code;
  chord.Name = result.Name;
  return result.Pattern != 0 ? PatternString(result.Pattern) : QByteArray();
}
