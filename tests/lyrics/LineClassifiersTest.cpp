// The lyric line tests that tap timing uses to step over lines nobody sings.
#include <gtest/gtest.h>

#include "lyrics/LineClassifiers.h"
#include "model/ChordNameTables.h"
#include "model/Syllables.h"

namespace {

// Both keyword lists are built once and shared by every test.
const TKeywordList kChordKeywords = ChordLineKeywords();
const TKeywordList kInfoKeywords = InfoLineKeywords();

// The expected result with English chord names and with German ones, in that order.
struct TCase {
  const char* Text;
  bool English;
  bool German;
};

}  // namespace

TEST(LineClassifiers, BlankMeansNothingButBlanks) {
  // Only spaces count as blank; a tab or a carriage return makes a line non-blank.
  EXPECT_TRUE(isBlankLine(""));
  EXPECT_TRUE(isBlankLine("   "));
  EXPECT_FALSE(isBlankLine("\t"));
  EXPECT_FALSE(isBlankLine("\r"));
  EXPECT_FALSE(isBlankLine(" a "));
}

TEST(LineClassifiers, ChordNamesInEitherSpelling) {
  // "Hm7" is German only and "Bbm7" English only, a bass after '/' must be a note or a number
  // ("Am/X" fails, "D/9" passes), and "/", "-" and "cc" pass in both spellings.
  for (const TCase& c : {TCase{"Am7", true, true}, TCase{"Hm7", false, true}, TCase{"Bbm7", true, false},
                         TCase{"Bm7", true, true}, TCase{"Am/C", true, true}, TCase{"Am/X", false, false},
                         TCase{"D/9", true, true}, TCase{"Cm7/b5", true, true}, TCase{"C7/9/#11", true, true},
                         TCase{"Fmaj7/#5", true, true}, TCase{"am7", false, false}, TCase{"/", true, true},
                         TCase{"-", true, true}, TCase{"cc", true, true}, TCase{"/C", false, false},
                         TCase{"Xm/C", false, false}, TCase{"went", false, false}}) {
    EXPECT_EQ(ChordExists(c.Text, ChordNames(false)), c.English) << c.Text;
    EXPECT_EQ(ChordExists(c.Text, ChordNames(true)), c.German) << c.Text << " (German)";
  }
}

TEST(LineClassifiers, AChordLineHoldsChordNamesOnly) {
  // Bar signs such as "|", ":" and "||:" may stand between the chords; "" and "\r" count as chord
  // lines, while a line of spaces does not.
  for (const TCase& c : {TCase{"Am  |  G7 : C", true, true}, TCase{"Am went", false, false},
                         TCase{"   ", false, false}, TCase{"", true, true}, TCase{"\r", true, true},
                         TCase{"||:", true, true}, TCase{"H7 E", false, true}, TCase{"Bb F", true, false},
                         TCase{"Cm7/b5 - F", true, true}}) {
    EXPECT_EQ(IsChordLine(c.Text, ChordNames(false)), c.English) << c.Text;
    EXPECT_EQ(IsChordLine(c.Text, ChordNames(true)), c.German) << c.Text << " (German)";
  }
}

TEST(LineClassifiers, AnInfoLineIsAKeywordAlone) {
  // Keywords match in any case but must stand alone with their colon: "Intro" without one and
  // "Refrain: la la" fail, while an all-blank line or "\r" passes.
  for (const TCase& c : {TCase{"  refrain: ", true, true}, TCase{"Refrain: la la", false, false},
                         TCase{"Strophe:", true, true}, TCase{"Intro", false, false}, TCase{"  ", true, true},
                         TCase{"\r", true, true}, TCase{"BRIDGE:", true, true}, TCase{"Solo: ", true, true}})
    EXPECT_EQ(IsInfoLine(c.Text, kInfoKeywords), c.English) << c.Text;
}

TEST(LineClassifiers, AnExtendedChordLineCountsItsChordNames) {
  struct TCount {
    const char* Text;
    std::int32_t Chords;
  };
  // The count is 0 as soon as any word is neither chord nor keyword, so "||: Am" gives 0 while
  // "Am:|| G" gives 2; placeholders "-", "/" and "cc" add nothing.
  for (const TCount& c : {TCount{"Intro: Am G", 2}, TCount{"Am G went", 0}, TCount{"||: Am", 0},
                          TCount{"Am:|| G", 2}, TCount{"Am - / cc G7", 2}, TCount{"* Cm7/b5", 1},
                          TCount{"Refrain: Am/C F", 2}, TCount{"   ", 0}, TCount{"Intro:", 0}})
    EXPECT_EQ(IsExtChordLine(c.Text, ChordNames(false), kChordKeywords), c.Chords) << c.Text;
  struct TWord {
    const char* Word;
    std::int32_t Result;
  };
  // A chord gives 1, a placeholder or a keyword 0, and anything else -1; the keyword match is
  // case-sensitive here, so "intro:" gives -1.
  for (const TWord& w : {TWord{"/", 0}, TWord{"cc", 0}, TWord{"Intro:", 0}, TWord{"intro:", -1}, TWord{"Am", 1},
                         TWord{"Cm7/b5", 1}, TWord{"Am/C", 1}, TWord{"Am/X", -1}, TWord{"D/9", 1}})
    EXPECT_EQ(ExtChordExists(w.Word, ChordNames(false), kChordKeywords), w.Result) << w.Word;
}

TEST(LineClassifiers, ChordLineTextHoldsAKeywordAnywhere) {
  // A keyword anywhere in the line is enough, but "intro:" in lower case is not found.
  for (const TCase& c : {TCase{"*", true, true}, TCase{"la * la", true, true}, TCase{"  ", false, false},
                         TCase{"intro: Am", false, false}, TCase{"the Solo: part", true, true},
                         TCase{"Am G", false, false}})
    EXPECT_EQ(IsChordLineText(c.Text, kChordKeywords), c.English) << c.Text;
}
