/*
 * Tests TNewTrackBar, a horizontal slider that maps positions to pixels with TrackBarPixel and
 * reports mouse presses and releases as signals. A receiver of OnMouseDown can decide, through
 * PressUse, how the press that follows is used.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <functional>

#include "components/NewTrackBar.h"

// The pixel is position × width / maximum, truncated: 99999 × 700 / 100000 is 699.993, so 699.
// With maximum 0 the divisor is 1, so position 5 on 700 pixels gives 3500, beyond the width.
TEST(NewTrackBar, PixelOfAPositionSurvivesAnEmptySong) {
  struct Case {
    int position, width, maximum, pixel;
  } cases[] = {
      {0, 700, 100000, 0},         {50000, 700, 100000, 350},
      {100000, 700, 100000, 700},  {99999, 700, 100000, 699},  // div truncates
      {0, 700, 0, 0},              {5, 700, 0, 3500},          // maximum 0 counts as 1
      {2000000000, 2000, 2000000000, 2000},  // no overflow on the way
      {1800000, 1200, 3600000, 600},         // half of an hour-long song
  };
  for (const Case& c : cases)
    EXPECT_EQ(TrackBarPixel(c.position, c.width, c.maximum), c.pixel) << c.position;
}

// Press and release arrive as signals carrying the button and the widget coordinates; the bar
// never sets MouseIsDown itself.
TEST(NewTrackBar, ReportsMouseButtonsAndLeavesItsFlagToItsUsers) {
  TNewTrackBar bar;
  bar.setMaximum(100000);
  bar.resize(700, 24);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  EXPECT_FALSE(bar.MouseIsDown);
  EXPECT_EQ(bar.orientation(), Qt::Horizontal);

  std::vector<std::tuple<bool, Qt::MouseButton, int, int>> seen;
  QObject::connect(&bar, &TNewTrackBar::OnMouseDown,
                   [&](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
                     seen.emplace_back(true, b, x, y);
                   });
  QObject::connect(&bar, &TNewTrackBar::OnMouseUp,
                   [&](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
                     seen.emplace_back(false, b, x, y);
                   });
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(600, 12));
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(600, 12));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_tuple(true, Qt::LeftButton, 600, 12));
  EXPECT_EQ(seen[1], std::make_tuple(false, Qt::LeftButton, 600, 12));
  EXPECT_FALSE(bar.MouseIsDown);

  bar.setValue(50000);
  // Half of 100000 on a 700-pixel bar is pixel 350.
  EXPECT_EQ(bar.PositionToPixel(bar.value()), 350);
}

namespace {

// A bar of 1000 pixels over 0..10000, shown, its handle at 5000, reporting each
// press to `receiver` before it acts.
struct TShownBar {
  // The handle starts at pixel 500 of 1000, and each pixel is worth 10 in value.
  explicit TShownBar(std::function<void(TNewTrackBar&)> receiver) {
    bar.setMaximum(10000);
    bar.resize(1000, 24);
    bar.setValue(5000);
    bar.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // The receiver runs on OnMouseDown, before the bar handles the press, so a PressUse it sets
    // applies to that same press.
    QObject::connect(&bar, &TNewTrackBar::OnMouseDown, [this, receiver] { receiver(bar); });
  }
  void Move(int x) {
    // Sent straight to the bar with the left button held, as part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 12), bar.mapToGlobal(QPointF(x, 12)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
  }
  TNewTrackBar bar;
};

}  // namespace

// A press at pixel 100, left of the handle at 500, with the default PressUse moves the value by a
// page step.
TEST(NewTrackBar, APressLeftToTheSliderPageStepsOffItsHandle) {
  TShownBar shown([](TNewTrackBar&) {});
  QTest::mousePress(&shown.bar, Qt::LeftButton, {}, QPoint(100, 12));
  QTest::mouseRelease(&shown.bar, Qt::LeftButton, {}, QPoint(100, 12));
  EXPECT_NE(shown.bar.value(), 5000);
}

TEST(NewTrackBar, AReceiverCanWithholdAPress) {
  // With None the bar ignores the press and the drag after it, so the value stays at 5000.
  TShownBar shown([](TNewTrackBar& bar) { bar.PressUse = TNewTrackBar::TPressUse::None; });
  QTest::mousePress(&shown.bar, Qt::LeftButton, {}, QPoint(100, 12));
  shown.Move(50);
  QTest::mouseRelease(&shown.bar, Qt::LeftButton, {}, QPoint(50, 12));
  EXPECT_EQ(shown.bar.value(), 5000);
  EXPECT_EQ(shown.bar.PressUse, TNewTrackBar::TPressUse::Slider);  // for the next press again
}

TEST(NewTrackBar, AReceiverCanMakeAPressBesideTheHandleDragIt) {
  TShownBar shown([](TNewTrackBar& bar) { bar.PressUse = TNewTrackBar::TPressUse::Handle; });
  const int x = 520;  // inside the transport's thumb rule, beside the handle Qt draws
  QTest::mousePress(&shown.bar, Qt::LeftButton, {}, QPoint(x, 12));
  EXPECT_EQ(shown.bar.value(), 5000);  // no page step
  EXPECT_TRUE(shown.bar.isSliderDown());
  shown.Move(x + 100);
  // One hundred pixels at 10 values each is about 1000; the bounds leave room on either side of
  // that.
  const int moved = shown.bar.value() - 5000;
  EXPECT_GT(moved, 900);  // about 100 pixels' worth, from where the handle was
  EXPECT_LT(moved, 1150);
  QTest::mouseRelease(&shown.bar, Qt::LeftButton, {}, QPoint(x + 100, 12));
  EXPECT_FALSE(shown.bar.isSliderDown());
}
