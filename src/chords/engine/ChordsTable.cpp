#include "chords/engine/ChordsTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <mutex>
#include <optional>
#include <span>

#include "chords/engine/ChordPatterns.h"
#include "chords/engine/NoteNames.h"
#include "model/XFChordCodes.h"

namespace {

constexpr int kOctave = 12;
constexpr std::uint64_t kUpperRoot = std::uint64_t{1} << kOctave;  // the C an octave up

// One source pattern with the name, type and bass its twelve rows carry.
struct TSource {
  std::uint64_t Mask;
  const T_StringChords* Row;
};

// The names of a chord on all twelve roots, computed once per name in a row.
class TSpelledNames {
 public:
  const QString& On(std::string_view nameOnC, int shift) {
    if (nameOnC != current_) {
      current_ = nameOnC;
      const QString suffix = QString::fromLatin1(nameOnC.substr(1));
      for (int s = 0; s < kOctave; ++s) names_[s] = NoteNames[s] + suffix;
    }
    return names_[shift];
  }

 private:
  std::string_view current_;
  std::array<QString, kOctave> names_;
};

bool IsBassRow(const T_StringChords& row) { return row.Value.size() == kOctave && row.Bass != 0; }

// Subsets of the notes 2..n as bit sets over the note indexes 1..n-1: by size,
// and within one size in ascending order of their note numbers.
std::vector<unsigned> MovableSubsets(int n) {
  std::vector<unsigned> subsets;
  for (unsigned s = 0; s < (1u << (n - 1)); ++s) subsets.push_back(s << 1);
  std::stable_sort(subsets.begin(), subsets.end(), [](unsigned a, unsigned b) {
    if (std::popcount(a) != std::popcount(b)) return std::popcount(a) < std::popcount(b);
    while (a != 0 && b != 0 && std::countr_zero(a) == std::countr_zero(b)) {
      a &= a - 1;
      b &= b - 1;
    }
    return std::countr_zero(a) < std::countr_zero(b);
  });
  return subsets;
}

// The voicing variants of a chord row's lower octave: chosen notes raised by an
// octave, note 1 always staying.
std::vector<std::uint64_t> VoicingVariants(std::uint64_t chordRow) {
  const std::uint64_t lower = chordRow & ((std::uint64_t{1} << kOctave) - 1);
  std::vector<int> notes;
  for (int p = 0; p < kOctave; ++p)
    if (lower >> p & 1) notes.push_back(p);
  const int n = static_cast<int>(notes.size());
  if (n < 3 || n > 6) return {};

  std::vector<std::uint64_t> variants;
  for (unsigned subset : MovableSubsets(n)) {
    std::uint64_t moved = 0;
    for (int i = 1; i < n; ++i)
      if (subset >> i & 1) moved |= std::uint64_t{1} << notes[i];
    variants.push_back((lower & ~moved) | moved << kOctave);
  }
  if (n <= 4) {
    const std::size_t plain = variants.size();
    for (std::size_t i = 0; i < plain; ++i) variants.push_back(variants[i] | kUpperRoot);
  } else {
    variants.push_back(lower | kUpperRoot);
  }
  return variants;
}

// Appends the twelve rows of every source, in order, and returns how many.
int AppendTwelveRoots(const std::vector<TSource>& sources, std::vector<T_ChordsRec>& rows,
                      TSpelledNames& names) {
  for (const TSource& source : sources) {
    for (int s = 0; s < kOctave; ++s) {
      T_ChordsRec& rec = rows.emplace_back();
      rec.Bass = source.Row->Bass;
      rec.ChordRoot = FlatXFNoteByte(s);
      rec.ChordType = source.Row->Code;
      rec.Name = names.On(source.Row->Name, s);
      rec.Mask = source.Mask << s;
    }
  }
  return static_cast<int>(sources.size()) * kOctave;
}

// Expands one static table group by group. In ChordVoicings a group has no
// variants and each bass row sits under the group's first chord row.
void ExpandTable(std::span<const T_StringChords> table, bool voicings, std::vector<T_ChordsRec>& rows,
                 std::vector<TChordGroup>& groups, TSpelledNames& names) {
  std::size_t r = 0;
  while (r < table.size()) {
    TChordGroup group;
    group.FromVoicings = voicings;
    group.FirstSourceRow = static_cast<int>(r);
    group.FirstTableRow = static_cast<int>(rows.size());
    const T_StringChords& first = table[r];

    std::vector<TSource> sources;
    do {
      sources.push_back({PatternMask(table[r].Value), &table[r]});
      ++r;
    } while (r < table.size() && table[r].Value.size() > kOctave && table[r].Name == first.Name);
    group.ChordRows = static_cast<int>(sources.size());

    const std::size_t firstBassRow = r;
    while (r < table.size() && IsBassRow(table[r])) ++r;
    group.BassRows = static_cast<int>(r - firstBassRow);

    const std::uint64_t firstChord = PatternMask(first.Value);
    const std::vector<std::uint64_t> variants =
        voicings ? std::vector<std::uint64_t>{firstChord} : VoicingVariants(firstChord);
    if (!voicings) {
      group.Variants = static_cast<int>(variants.size());
      for (std::uint64_t variant : variants) sources.push_back({variant, &first});
    }
    for (std::size_t b = firstBassRow; b < r; ++b) {
      const std::uint64_t bass = PatternMask(table[b].Value);
      for (std::uint64_t variant : variants) sources.push_back({bass | variant << kOctave, &table[b]});
    }
    group.TableRows = AppendTwelveRoots(sources, rows, names);
    groups.push_back(group);
  }
}

}  // namespace

QByteArray T_ChordsRec::Topology() const { return PatternString(Mask); }

TChordsTable::TChordsTable() {
  rows_.reserve(92376);
  TSpelledNames names;
  ExpandTable(ChordPatterns, false, rows_, groups_, names);
  ExpandTable(ChordVoicings, true, rows_, groups_, names);
  BuildIndex();
}

void TChordsTable::BuildIndex() {
  std::size_t capacity = 1;
  while (capacity < rows_.size() * 2) capacity <<= 1;
  shift_ = 64 - std::countr_zero(capacity);
  keys_.assign(capacity, 0);
  firstRows_.assign(capacity, -1);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const std::size_t slot = Slot(rows_[r].Mask);
    if (keys_[slot] == 0) {
      keys_[slot] = rows_[r].Mask;
      firstRows_[slot] = static_cast<int>(r);
    }
  }
}

// The slot holding `mask`, or the empty slot where it belongs.
std::size_t TChordsTable::Slot(std::uint64_t mask) const {
  const std::size_t last = keys_.size() - 1;
  std::size_t slot = static_cast<std::size_t>((mask * 0x9E3779B97F4A7C15ull) >> shift_);
  while (keys_[slot] != 0 && keys_[slot] != mask) slot = (slot + 1) & last;
  return slot;
}

int TChordsTable::Find(std::uint64_t mask) const { return mask == 0 ? -1 : firstRows_[Slot(mask)]; }

namespace {
std::once_flag builtFlag;
std::optional<TChordsTable> programTable;
}  // namespace

// A failed build leaves no table, and the next call starts again.
void BuildChordsTable() {
  std::call_once(builtFlag, [] { programTable.emplace(); });
}

const TChordsTable& ChordsTableData() {
  BuildChordsTable();
  return *programTable;
}

const std::vector<T_ChordsRec>& ChordsTable() { return ChordsTableData().Rows(); }

int ChordsTableCount() { return static_cast<int>(ChordsTable().size()); }

const std::vector<TChordGroup>& ChordsTableGroups() { return ChordsTableData().Groups(); }

int FindChordsTableRow(std::uint64_t mask) { return ChordsTableData().Find(mask); }

std::uint64_t PatternMask(std::string_view pattern) {
  std::uint64_t mask = 0;
  const std::size_t length = std::min<std::size_t>(pattern.size(), 64);
  for (std::size_t p = 0; p < length; ++p)
    if (pattern[p] == '1') mask |= std::uint64_t{1} << p;
  return mask;
}

QByteArray PatternString(std::uint64_t mask, int length) {
  QByteArray pattern(length, '0');
  for (int p = 0; p < length && p < 64; ++p)
    if (mask >> p & 1) pattern[p] = '1';
  return pattern;
}
