#pragma once
// The run-time chord table: every pattern of ChordPatterns and ChordVoicings moved
// to all twelve roots, with the voicing variants and bass combinations of each
// group. Built once (at start-up, or on first use) and only read afterwards.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// Run-time patterns are 48 semitones from C; bit p - 1 of a mask is character p.
constexpr int kChordPatternLength = 48;
constexpr std::uint64_t kChordPatternBits = (std::uint64_t{1} << kChordPatternLength) - 1;

struct T_ChordsRec {
  std::uint8_t Bass = 0;
  std::uint8_t ChordRoot = 0;  // XFNoteByte of the root, flat spelling
  std::uint8_t ChordType = 0;  // XF chord type
  QString Name;                // chord name spelled on its root, with flats
  std::uint64_t Mask = 0;      // the 48-character pattern as bits

  // The 48 characters of '0' and '1'.
  QByteArray Topology() const;
};

// How one group of a static table was expanded.
struct TChordGroup {
  bool FromVoicings = false;  // ChordVoicings, else ChordPatterns
  int FirstSourceRow = 0;
  int ChordRows = 0;
  int BassRows = 0;
  int Variants = 0;
  int FirstTableRow = 0;
  int TableRows = 0;
};

// The table with its index from pattern to first row.
class TChordsTable {
 public:
  // Expands both static tables.
  TChordsTable();

  // Row order matters: the first row with a pattern decides its chord.
  const std::vector<T_ChordsRec>& Rows() const { return rows_; }
  const std::vector<TChordGroup>& Groups() const { return groups_; }
  // The first row whose pattern is `mask`, or -1. Constant time.
  int Find(std::uint64_t mask) const;

 private:
  void BuildIndex();
  std::size_t Slot(std::uint64_t mask) const;

  std::vector<T_ChordsRec> rows_;
  std::vector<TChordGroup> groups_;
  // Open addressing; every pattern has a note, so 0 marks an empty slot.
  int shift_ = 64;
  std::vector<std::uint64_t> keys_;
  std::vector<int> firstRows_;
};

// Builds the program's one table unless it is built; safe to call from any
// thread, any number of times. The accessors below build it on first use.
void BuildChordsTable();
const TChordsTable& ChordsTableData();
const std::vector<T_ChordsRec>& ChordsTable();
int ChordsTableCount();
const std::vector<TChordGroup>& ChordsTableGroups();
int FindChordsTableRow(std::uint64_t mask);

// Pattern conversions between '0'/'1' characters and bits (characters other than
// '1' are silence; characters past 64 are ignored).
std::uint64_t PatternMask(std::string_view pattern);
QByteArray PatternString(std::uint64_t mask, int length = kChordPatternLength);
