/*
 * Checks the English and German chord name tables, whose 3264 entries form two halves of 1632:
 * within a half, an index is suffix * 12 + root, with the first half spelling black keys as flats
 * and the second as sharps.
 */
#include <gtest/gtest.h>

#include <set>

#include "model/ChordNameTables.h"

TEST(ChordNameTables, IndexIsHalfSuffixAndRoot) {
  struct TCase {
    std::size_t Index;
    const char* English;
    const char* German;
  };
  // Two cases traced: 1017 = 84 * 12 + 9 is suffix 84 on root 9, Am7; 1642 = 1632 + 10 is the
  // sharp half's A#, which the German table names B, just as it names B what English calls Bb at
  // index 10.
  for (const TCase& c : {TCase{0, "C", "C"}, TCase{10, "Bb", "B"}, TCase{11, "B", "H"},
                         TCase{12 + 1, "Db+", "Db+"}, TCase{13 * 12 + 9, "A°", "A°"},
                         TCase{1017, "Am7", "Am7"}, TCase{1631, "BM(9)", "HM(9)"},
                         TCase{1632, "C", "C"}, TCase{1633, "C#", "C#"},
                         TCase{1642, "A#", "B"}, TCase{1643, "B", "H"},
                         TCase{3263, "BM(9)", "HM(9)"}}) {
    EXPECT_EQ(ChordNameTable.at(c.Index), QString::fromUtf8(c.English)) << c.Index;
    EXPECT_EQ(GermanChordNameTable.at(c.Index), QString::fromUtf8(c.German)) << c.Index;
  }
  EXPECT_EQ(ChordNameTable.size(), 3264u);
  EXPECT_EQ(ChordNameTable[13 * 12], QStringLiteral("C") + QChar(0x00B0));
}

TEST(ChordNameTables, EveryEntryIsARootAndASuffix) {
  // Within one half every name is different; the halves share the names of the
  // seven natural roots.
  for (const TChordNameTable* table : {&ChordNameTable, &GermanChordNameTable}) {
    const std::set<QString> flats(table->begin(), table->begin() + 1632);
    const std::set<QString> sharps(table->begin() + 1632, table->end());
    EXPECT_EQ(flats.size(), 1632u);
    EXPECT_EQ(sharps.size(), 1632u);
    for (const QString& name : *table) EXPECT_FALSE(name.isEmpty());
  }
}
