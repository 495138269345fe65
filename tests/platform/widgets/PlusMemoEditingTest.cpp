/*
 * Checks the memo's editing calls: AddLine appends after the last line and fills an empty memo
 * with its first line, and SetCaret places the caret at a line and column clamped into the text.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/widgets/PlusMemo.h"
#include "support/QtPrinters.h"

TEST(PlusMemoEditing, AddedLinesFollowTheLastOneAndTheFirstFillsAnEmptyMemo) {
  TPlusMemo memo;
  memo.AddLine(QStringLiteral("My_Song"));
  EXPECT_EQ(memo.Lines(), QStringList{QStringLiteral("My_Song")});
  memo.AddLine(QString());
  memo.AddLine(QStringLiteral("Hel-lo"));
  EXPECT_EQ(memo.Lines(), (QStringList{"My_Song", "", "Hel-lo"}));
}

TEST(PlusMemoEditing, TheCaretGoesToALineAndColumnClampedToTheText) {
  TPlusMemo memo;
  // Each CR LF pair counts as a single line break, giving three lines.
  memo.SetText(QStringLiteral("My_Song\r\nSinger\r\nHel-lo big world"));
  struct Case {
    int line, column;
    int caretLine, caretColumn;
  };
  for (const Case& c : {Case{2, 11, 2, 11}, Case{1, 0, 1, 0}, Case{1, 99, 1, 6}, Case{7, 3, 2, 3},
                        Case{-2, -5, 0, 0}, Case{2, 16, 2, 16}}) {
    memo.SetCaret(c.line, c.column);
    EXPECT_EQ(memo.CaretLine(), c.caretLine) << c.line << "," << c.column;
    EXPECT_EQ(memo.CaretColumn(), c.caretColumn) << c.line << "," << c.column;
  }
}

TEST(PlusMemoEditing, AnEmptyMemoTakesTheCaretAtItsStart) {
  TPlusMemo memo;
  memo.SetCaret(3, 4);
  EXPECT_EQ(memo.CaretLine(), 0);
  EXPECT_EQ(memo.CaretColumn(), 0);
}
