/*
 * Checks the run-time chord table built from the two static tables: row and group counts, each
 * group's variants and back-to-back placement, names against type suffixes, sample rows, a
 * row-by-row match with a string reference, mask lookup, and that a second build changes nothing.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <unordered_map>

#include "chords/engine/ChordPatterns.h"
#include "chords/engine/ChordsTable.h"
#include "model/XFChordCodes.h"
#include "StringReference.h"

namespace {

// Sets '1' at each 1-based position of a 48-character pattern.
QByteArray Pattern(std::initializer_list<int> ones, int length = 48) {
  QByteArray p(length, '0');
  for (int position : ones) p[position - 1] = '1';
  return p;
}

// Expected figures for one group: its number, the name of its first source row, its variant count
// and the table rows it yields.
struct TGroupFigures {
  int Group;
  const char* Name;
  int Variants;
  int TableRows;
};

// Group number, name, voicing variants and run-time rows of every group of the
// two static tables (ChordVoicings, groups 61 on, has no variants).
const TGroupFigures kGroups[] = {
    {1, "C", 8, 2352},
    {2, "C6", 8, 2316},
    {3, "C6", 16, 204},
    {4, "CM7", 8, 2124},
    {5, "CM7", 16, 1632},
    {6, "CM7(#11)", 17, 2184},
    {7, "CM7(#11)", 17, 1992},
    {8, "CM7(#11)", 33, 468},
    {9, "C9", 16, 1452},
    {10, "CM7(9)", 16, 1440},
    {11, "CM7(9)", 17, 2412},
    {12, "C6(9)", 16, 228},
    {13, "Caug", 8, 108},
    {14, "C6(9)", 17, 216},
    {15, "Cm", 0, 108},
    {16, "Cm6", 8, 396},
    {17, "Cm6", 16, 204},
    {18, "Cm7", 8, 1740},
    {19, "Cm7", 16, 828},
    {20, "Cm7(b5)", 16, 816},
    {21, "Cm(9)", 16, 1440},
    {22, "Cm7(9)", 16, 1440},
    {23, "Cm7(9)", 17, 2424},
    {24, "Cm7(11)", 16, 828},
    {25, "Cm7(11)", 17, 1524},
    {26, "Cm7(11)", 17, 1524},
    {27, "Cm7(11)", 33, 468},
    {28, "CmM7", 8, 2184},
    {29, "CmM7", 16, 1440},
    {30, "CmM7(9)", 16, 1440},
    {31, "CmM7(9)", 17, 2424},
    {32, "Cdim", 8, 1572},
    {33, "Cdim7", 16, 204},
    {34, "C7", 8, 1404},
    {35, "C7", 8, 2136},
    {36, "C7", 16, 1440},
    {37, "C7", 0, 120},
    {38, "C7sus4", 16, 1392},
    {39, "C7(9)", 0, 48},
    {40, "C7(9)", 16, 1824},
    {41, "C7(9)", 17, 2424},
    {42, "C7(#11)", 17, 2424},
    {43, "C7(#11)", 17, 2424},
    {44, "C7(#11)", 33, 468},
    {45, "C7(13)", 16, 5424},
    {46, "C7(13)", 17, 2424},
    {47, "C7(b5)", 16, 408},
    {48, "C7(b9)", 16, 1632},
    {49, "C7(b9)", 17, 2424},
    {50, "C7(b13)", 17, 2424},
    {51, "C7(#9)", 16, 1644},
    {52, "C7(#9)", 17, 2424},
    {53, "CM7aug", 8, 2916},
    {54, "CM7aug", 16, 1440},
    {55, "C7aug", 16, 1440},
    {56, "Csus4", 8, 1548},
    {57, "Csus2", 8, 1740},
    {58, "C(b5)", 8, 1848},
    {59, "CM7(b5)", 16, 1440},
    {60, "CmM7(b5)", 16, 1440},
    {61, "C", 0, 216},
    {62, "CM7", 0, 288},
    {63, "CM7", 0, 288},
    {64, "C9", 0, 84},
    {65, "C9", 0, 48},
    {66, "CM7(9)", 0, 96},
    {67, "Cm7", 0, 36},
    {68, "Cm7(9)", 0, 264},
    {69, "Cm7(11)", 0, 24},
    {70, "C7", 0, 48},
    {71, "C7(13)", 0, 132},
};

}  // namespace

TEST(ChordsTable, HasTheRowsOfBothStaticTables) {
  EXPECT_EQ(ChordsTableCount(), 92376);
  ASSERT_EQ(ChordsTable().size(), 92376u);
  const std::vector<TChordGroup>& groups = ChordsTableGroups();
  ASSERT_EQ(groups.size(), std::size(kGroups));
  int patternRows = 0, voicingRows = 0, sourceRows[2] = {0, 0};
  // The conditional picks which counter to add to, splitting table rows by source table; the bool
  // index on the next line splits source rows the same way.
  for (const TChordGroup& g : groups) {
    (g.FromVoicings ? voicingRows : patternRows) += g.TableRows;
    sourceRows[g.FromVoicings] += g.ChordRows + g.BassRows;
  }
  // 90852 + 1524 = 92376, the whole table; the voicing groups come last, from the 61st group at
  // row 90852.
  EXPECT_EQ(patternRows, 90852);
  EXPECT_EQ(voicingRows, 1524);
  EXPECT_EQ(sourceRows[0], 1036);
  EXPECT_EQ(sourceRows[1], 127);
  EXPECT_EQ(groups[60].FirstTableRow, 90852);
  EXPECT_TRUE(groups[60].FromVoicings);
  EXPECT_FALSE(groups[59].FromVoicings);
}

TEST(ChordsTable, EveryGroupYieldsItsVariantsAndRows) {
  const std::vector<TChordGroup>& groups = ChordsTableGroups();
  ASSERT_EQ(groups.size(), std::size(kGroups));
  int nextRow = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(kGroups[i].Group);
    const TChordGroup& g = groups[i];
    const auto& table = g.FromVoicings ? std::span<const T_StringChords>(ChordVoicings)
                                       : std::span<const T_StringChords>(ChordPatterns);
    // A group's name is read from its first source row in the table it comes from.
    EXPECT_EQ(table[g.FirstSourceRow].Name, kGroups[i].Name);
    EXPECT_EQ(g.Variants, kGroups[i].Variants);
    EXPECT_EQ(g.TableRows, kGroups[i].TableRows);
    // Each group must start where the previous one ended, so the groups sit in the table back to
    // back and in order.
    EXPECT_EQ(g.FirstTableRow, nextRow);
    nextRow += g.TableRows;
  }
}

TEST(ChordsTable, GroupTypesAreTheirSuffixesExceptTheFlatFifths) {
  const std::set<std::string_view> flatFifths = {"C(b5)", "CM7(b5)", "CmM7(b5)"};
  auto check = [&](std::span<const T_StringChords> table) {
    for (const T_StringChords& row : table) {
      SCOPED_TRACE(std::string(row.Name));
      ASSERT_EQ(row.Name.front(), 'C');
      // The three flat-fifth names carry type 34 instead of the index of their suffix.
      if (flatFifths.count(row.Name)) {
        EXPECT_EQ(row.Code, 34);
      } else {
        ASSERT_LT(std::size_t{row.Code}, XFChordTypeNames.size());
        // Every other row's name is 'C' followed by XFChordTypeNames at its Code.
        EXPECT_EQ(XFChordTypeNames[row.Code], QString::fromLatin1(row.Name.substr(1)));
      }
    }
  };
  check(ChordPatterns);
  check(ChordVoicings);
}

TEST(ChordsTable, SampleRows) {
  struct TSample {
    int Row;
    int Bass;
    int Root;
    int Type;
    const char* Name;
    QByteArray Topology;
  };
  // Rows 0 and 1 are C and Db with the same shape one step up, as are rows 8638 and 8639; rows
  // 2508 and 19941 share one topology under two names.
  const TSample samples[] = {
      {0, 0, 0x31, 0, "C", Pattern({1, 5, 8})},
      {1, 0, 0x22, 0, "Db", Pattern({2, 6, 9})},
      {528, 5, 0x31, 0, "C", Pattern({8, 13, 17, 20})},
      {2508, 2, 0x31, 1, "C6", Pattern({11, 13, 20, 22, 25})},
      {19941, 11, 0x36, 10, "Am7", Pattern({11, 13, 20, 22, 25})},
      {8638, 0, 0x27, 3, "BbM7(#11)", Pattern({11, 15, 17, 18, 22})},
      {8639, 0, 0x37, 3, "BM7(#11)", Pattern({12, 16, 18, 19, 23})},
      {91728, 0, 0x31, 4, "C9", Pattern({3, 13, 17, 20})},
  };
  const std::vector<T_ChordsRec>& table = ChordsTable();
  for (const TSample& s : samples) {
    SCOPED_TRACE(s.Row);
    const T_ChordsRec& row = table.at(s.Row);
    EXPECT_EQ(row.Name, QString::fromLatin1(s.Name));
    EXPECT_EQ(row.Bass, s.Bass);
    EXPECT_EQ(row.ChordRoot, s.Root);
    EXPECT_EQ(row.ChordType, s.Type);
    EXPECT_EQ(row.Topology(), s.Topology);
  }
  // Row 528 spelled out as 48 characters, three 12-character octaves plus 12 zeros; the '1' at
  // index 7 is position 8.
  EXPECT_EQ(table[528].Topology(), QByteArray("000000010000" "100010010000" "000000000000") + QByteArray(12, '0'));
}

// The expansion, root spelling and row order, against a string transcription of
// the building steps.
TEST(ChordsTable, MatchesTheStringExpansionRowForRow) {
  const std::vector<TReferenceRow>& reference = ReferenceTable();
  const std::vector<T_ChordsRec>& table = ChordsTable();
  ASSERT_EQ(reference.size(), table.size());
  int mismatches = 0;
  // Stops after ten mismatches, so one systematic error does not flood the output.
  for (std::size_t r = 0; r < table.size() && mismatches < 10; ++r) {
    const bool same = table[r].Bass == reference[r].Bass && table[r].ChordRoot == reference[r].ChordRoot &&
                      table[r].ChordType == reference[r].ChordType && table[r].Name == reference[r].Name &&
                      table[r].Topology() == reference[r].Topology;
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << "row " << r << ": " << table[r].Name.toStdString() << " vs "
                    << reference[r].Name.toStdString() << " " << reference[r].Topology.constData();
    }
  }
}

TEST(ChordsTable, LookupGivesTheFirstRowOfEveryPattern) {
  const std::vector<T_ChordsRec>& table = ChordsTable();
  std::unordered_map<std::uint64_t, int> first;
  std::map<std::uint64_t, std::set<QString>> names;
  for (int r = 0; r < int(table.size()); ++r) {
    // emplace leaves an existing key alone, so first keeps the earliest row of each mask.
    first.emplace(table[r].Mask, r);
    names[table[r].Mask].insert(table[r].Name);
  }
  // 91393 distinct masks for 92376 rows, and 215 of them are shared by rows with different names.
  EXPECT_EQ(first.size(), 91393u);
  int shared = 0;
  for (const auto& [mask, set] : names) shared += set.size() > 1;
  EXPECT_EQ(shared, 215);

  for (int r = 0; r < int(table.size()); ++r) {
    const int found = FindChordsTableRow(table[r].Mask);
    if (found != first.at(table[r].Mask)) {
      ADD_FAILURE() << "row " << r << " gives " << found;
      break;
    }
  }
  // Row 19941 (Am7) has the same mask as row 2508 (C6), so the lookup gives the earlier row.
  EXPECT_EQ(FindChordsTableRow(table[19941].Mask), 2508);
  // An empty mask and masks that match no row give -1.
  EXPECT_EQ(FindChordsTableRow(0), -1);
  EXPECT_EQ(FindChordsTableRow(PatternMask("1")), -1);
  EXPECT_EQ(FindChordsTableRow(PatternMask("110000000000110000000000")), -1);
}

TEST(ChordsTable, BuildingAgainChangesNothing) {
  const T_ChordsRec* rows = ChordsTable().data();
  BuildChordsTable();
  // The same storage and count after a second build, so building again leaves the table as it was.
  EXPECT_EQ(ChordsTable().data(), rows);
  EXPECT_EQ(ChordsTableCount(), 92376);
}
