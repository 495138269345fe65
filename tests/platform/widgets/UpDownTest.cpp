/*
 * Checks the up-down control. Clicks on its arrows, or arrow keys in its read-only text, step the
 * position within the range and emit ChangingEx with each new value. SetRange and SetPosition
 * clamp the position without emitting anything. Reported turns the spy's recorded calls into a
 * list of values.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "platform/widgets/UpDown.h"

namespace {

QList<int> Reported(const QSignalSpy& spy) {
  QList<int> values;
  // Each recorded emission's first argument is the reported value.
  for (const QList<QVariant>& call : spy) values << call.at(0).toInt();
  return values;
}

}  // namespace

TEST(UpDown, ArrowsStepWithinTheRangeAndReportEachNewValue) {
  TUpDown upDown;
  upDown.SetRange(-2, 2);
  upDown.show();
  QSignalSpy spy(&upDown, &TUpDown::ChangingEx);
  // Starting from 0 in -2..2, the first two clicks reach 2 and the other two are refused; the five
  // down clicks then report 1, 0, -1, -2 with one refused.
  for (int i = 0; i < 4; ++i) QTest::mouseClick(upDown.UpButton(), Qt::LeftButton);
  EXPECT_EQ(upDown.Position(), 2);
  for (int i = 0; i < 5; ++i) QTest::mouseClick(upDown.DownButton(), Qt::LeftButton);
  EXPECT_EQ(upDown.Position(), -2);
  // Steps against a bound move nothing and report nothing.
  EXPECT_EQ(Reported(spy), (QList<int>{1, 2, 1, 0, -1, -2}));
}

TEST(UpDown, SettersAreSilentAndClamp) {
  TUpDown upDown;
  QSignalSpy spy(&upDown, &TUpDown::ChangingEx);
  upDown.SetRange(-40, 40);
  EXPECT_EQ(upDown.Min(), -40);
  EXPECT_EQ(upDown.Max(), 40);
  upDown.SetPosition(55);
  EXPECT_EQ(upDown.Position(), 40);
  upDown.SetPosition(-41);
  EXPECT_EQ(upDown.Position(), -40);
  upDown.SetRange(-9, 9);  // the position follows a narrower range
  EXPECT_EQ(upDown.Position(), -9);
  EXPECT_TRUE(spy.isEmpty());
}

TEST(UpDown, TheTextIsReadOnlyButItsArrowKeysStep) {
  TUpDown upDown;
  upDown.SetRange(-9, 9);
  // The text is set by hand, since the steps themselves never write it.
  upDown.Text()->setText(QStringLiteral("0"));
  upDown.show();
  QSignalSpy spy(&upDown, &TUpDown::ChangingEx);
  // The typed digit is ignored because the field is read-only.
  QTest::keyClicks(upDown.Text(), QStringLiteral("7"));
  EXPECT_EQ(upDown.Text()->text(), QStringLiteral("0"));
  // Both buttons stay enabled while the position is away from the bounds.
  EXPECT_TRUE(upDown.UpButton()->isEnabled());
  EXPECT_TRUE(upDown.DownButton()->isEnabled());
  QTest::keyClick(upDown.Text(), Qt::Key_Up);
  QTest::keyClick(upDown.Text(), Qt::Key_Up);
  QTest::keyClick(upDown.Text(), Qt::Key_Down);
  EXPECT_EQ(upDown.Position(), 1);
  EXPECT_EQ(Reported(spy), (QList<int>{1, 2, 1}));
  // The owner writes the text; the steps do not.
  EXPECT_EQ(upDown.Text()->text(), QStringLiteral("0"));
}
