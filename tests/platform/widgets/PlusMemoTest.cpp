// The lyrics view's text control: lines in one call, a selection by line and
// length that never scrolls, the top line, and a highlight that stays visible
// while another window has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>

#include "platform/widgets/PlusMemo.h"
#include "platform/widgets/StyleManager.h"

namespace {

QStringList Numbered(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("line %1 of the song").arg(i);
  return lines;
}

class PlusMemo : public ::testing::Test {
 protected:
  PlusMemo() {
    memo.resize(300, 120);  // a few lines high
    // The memo is shown and its events are processed so that layout and scroll range exist before
    // a test scrolls.
    memo.show();
    QApplication::processEvents();
  }
  TPlusMemo memo;
};

}  // namespace

TEST_F(PlusMemo, SetLinesGivesTheLinesAndNoEmptyOneBehind) {
  memo.SetLines({"C   G", "Hello world", "", "last"});
  EXPECT_EQ(memo.LineCount(), 4);
  EXPECT_EQ(memo.Lines(), QStringList({"C   G", "Hello world", "", "last"}));
  EXPECT_EQ(memo.LineText(1), "Hello world");
  // Lines past the end or before the start read as empty strings rather than failing.
  EXPECT_EQ(memo.LineText(4), "");
  EXPECT_EQ(memo.LineText(-1), "");

  memo.SetText("a\rb\r");  // a text ending with a line end leaves an empty last line
  EXPECT_EQ(memo.LineCount(), 3);
  // An empty list leaves no lines at all, not one empty line.
  memo.SetLines({});
  EXPECT_EQ(memo.LineCount(), 0);
}

TEST_F(PlusMemo, TheSelectionRunsFromALinesStartAndNeverPastIt) {
  memo.SetLines({"C     Gmaj7 ", "Hello world ", "next"});
  memo.SetSelLine(1);
  memo.SetSelLength(6);
  EXPECT_EQ(memo.SelLine(), 1);
  EXPECT_EQ(memo.SelLength(), 6);
  EXPECT_EQ(memo.textCursor().selectedText(), "Hello ");
  // A length past the end of the line is cut to the 12 characters of "Hello world ".
  memo.SetSelLength(40);
  EXPECT_EQ(memo.SelLength(), 12);
  memo.SetSelLine(2);  // the length follows to the new line, within it
  EXPECT_EQ(memo.textCursor().selectedText(), "next");
  // A line past the last one gives an empty selection.
  memo.SetSelLine(7);
  EXPECT_EQ(memo.SelLength(), 0);
}

TEST_F(PlusMemo, SelectingNeverScrollsAndTheTopLineIsSetApart) {
  memo.SetLines(Numbered(60));
  ASSERT_GT(memo.verticalScrollBar()->maximum(), 40);
  memo.SetSelLine(45);
  memo.SetSelLength(7);
  EXPECT_EQ(memo.FirstVisibleLine(), 0);
  EXPECT_EQ(memo.textCursor().selectedText(), "line 45");
  memo.SetFirstVisibleLine(41);
  EXPECT_EQ(memo.FirstVisibleLine(), 41);
  // Selecting a line above the view must not move it either.
  memo.SetSelLine(2);
  EXPECT_EQ(memo.FirstVisibleLine(), 41);
  memo.SetFirstVisibleLine(1000);  // the scroll bar's end
  // QPlainTextEdit scrolls in whole lines, so a request past the end leaves the bar at its
  // maximum.
  EXPECT_EQ(memo.FirstVisibleLine(), memo.verticalScrollBar()->maximum());
}

TEST_F(PlusMemo, AnUnchangedHighlightTouchesNothing) {
  memo.SetLines(Numbered(60));
  const auto highlight = [&] {
    memo.SetFirstVisibleLine(12);
    memo.SetSelLine(16);
    memo.SetSelLength(9);
  };
  highlight();
  QApplication::processEvents();
  // The spies are made only after the first highlight and its events, so they record only the
  // repeat.
  QSignalSpy scrolled(memo.verticalScrollBar(), &QScrollBar::valueChanged);
  QSignalSpy selected(&memo, &QPlainTextEdit::selectionChanged);
  QSignalSpy moved(&memo, &QPlainTextEdit::cursorPositionChanged);
  // updateRequest counts repaint requests, so even a redraw of the same selection would show up
  // here.
  QSignalSpy painted(&memo, &QPlainTextEdit::updateRequest);
  highlight();
  QApplication::processEvents();
  EXPECT_EQ(scrolled.count(), 0);
  EXPECT_EQ(selected.count(), 0);
  EXPECT_EQ(moved.count(), 0);
  EXPECT_EQ(painted.count(), 0);
  EXPECT_EQ(memo.textCursor().selectedText(), "line 16 o");
}

TEST_F(PlusMemo, TheHighlightLooksTheSameWithoutTheFocus) {
  // The inactive and active groups must give the same highlight colours, so the selection does not
  // fade when another window takes the focus.
  const auto same = [&] {
    const QPalette colours = memo.palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
      if (colours.color(QPalette::Inactive, role) != colours.color(QPalette::Active, role)) return false;
    return true;
  };
  EXPECT_TRUE(same());
  const QString before = ActiveStyleName();
  // After a style change the highlight must keep that property and follow the application's new
  // highlight colour.
  for (const QString& style : {QStringLiteral("Sapphire Kamri"), QStringLiteral("Iceberg Classico")}) {
    SetStyle(style);
    QApplication::processEvents();
    EXPECT_TRUE(same()) << style.toStdString();
    EXPECT_EQ(memo.palette().color(QPalette::Active, QPalette::Highlight),
              QApplication::palette().color(QPalette::Active, QPalette::Highlight))
        << style.toStdString();
  }
  // The style is global, so the test restores the previous one.
  SetStyle(before);
}

TEST_F(PlusMemo, DisplayOnlyHasNoCaret) {
  memo.SetDisplayOnly(true);
  EXPECT_TRUE(memo.isReadOnly());
  EXPECT_EQ(memo.cursorWidth(), 0);
  // Once the memo is display-only, neither typing nor keyboard selection remains.
  EXPECT_FALSE(memo.textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard));
  memo.SetDisplayOnly(false);
  EXPECT_FALSE(memo.isReadOnly());
  // Turning display-only off gives the caret a width again.
  EXPECT_GT(memo.cursorWidth(), 0);
}
