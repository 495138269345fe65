/*
 * Table tests for the free functions that keep stored window positions and sizes on a desktop
 * rectangle. Each case passes values by reference and compares what the function leaves in them. A
 * -9999 in any input leaves every value as it was.
 */
#include <gtest/gtest.h>

#include "shell/forms/FormGeometry.h"

namespace {

const QRect kFullHd(0, 0, 1920, 1080);
const QRect kLeftMonitorToo(-1920, 0, 3840, 1080);  // a second monitor left of the primary one
const QRect kMonitorAbove(0, -200, 1920, 1280);

}  // namespace

// A left beyond the right edge less 20 goes to the desktop's left: on Full HD, 1900 = 1920 − 20
// stays, while 1901 goes to 0. A top is kept from the desktop's top up to its height less 20 and
// otherwise goes to 0.
TEST(FormGeometry, CheckFormPositionMovesOffDesktopPositionsBack) {
  struct Case {
    QRect desktop;
    int left, top, wantLeft, wantTop;
  } cases[] = {
      {kFullHd, 100, 100, 100, 100},
      {kFullHd, -9999, 5000, -9999, 5000},  // not set: centred later
      {kFullHd, 5000, -9999, 5000, -9999},
      {kFullHd, 5000, 100, 0, 100},
      {kFullHd, 1900, 100, 1900, 100},
      {kFullHd, 1901, 100, 0, 100},
      {kFullHd, -5, 100, 0, 100},
      {kFullHd, 100, 1060, 100, 1060},
      {kFullHd, 100, 1061, 100, 0},
      {kFullHd, 100, -3, 100, 0},
      {kLeftMonitorToo, -1000, 100, -1000, 100},
      {kLeftMonitorToo, -2000, 100, -1920, 100},
      {kLeftMonitorToo, 1901, 100, -1920, 100},
      {kMonitorAbove, 100, -100, 100, -100},
      {kMonitorAbove, 100, 1070, 100, 1070},  // below height - 20, whatever the top
      {kMonitorAbove, 100, 1261, 100, 0},
      {kMonitorAbove, 100, -300, 100, 0},     // above the desktop: 0, not its top
  };
  for (const Case& c : cases) {
    int left = c.left, top = c.top;
    CheckFormPosition(left, top, c.desktop);
    EXPECT_EQ(left, c.wantLeft) << c.left << "," << c.top;
    EXPECT_EQ(top, c.wantTop) << c.left << "," << c.top;
  }
}

// A rectangle that runs past the right or bottom edge is moved in by its size: on Full HD, left
// 5000 with width 640 becomes 1920 − 640 = 1280. A size larger than the desktop is clipped to it,
// and a negative left or top becomes 0.
TEST(FormGeometry, CheckFormLayoutKeepsTheRectangleOnTheDesktop) {
  struct Case {
    QRect desktop;
    int left, top;
    float height, width;
    int wantLeft, wantTop;
    float wantHeight, wantWidth;
  } cases[] = {
      {kFullHd, 5000, 100, 480, 640, 1280, 100, 480, 640},
      {kFullHd, 5000, 100, 480, 640.7f, 1280, 100, 480, 640.7f},
      {kFullHd, -9999, 100, 480, 640, -9999, 100, 480, 640},
      {kFullHd, 100, -9999, 480, 640, 100, -9999, 480, 640},
      {kFullHd, 100, 100, -9999, 640, 100, 100, -9999, 640},
      {kFullHd, 3000, 3000, 480, -9999, 3000, 3000, 480, -9999},
      {kFullHd, 100, 100, 2000, 3000, 100, 100, 1080, 1920},
      {kFullHd, 100, 1070, 480, 640, 100, 600, 480, 640},
      {kFullHd, -50, -10, 480, 640, 0, 0, 480, 640},
      {kLeftMonitorToo, -2500, 100, 480, 640, -1920, 100, 480, 640},
      {kLeftMonitorToo, 2000, 100, 480, 640, 1280, 100, 480, 640},
      {kMonitorAbove, 100, -300, 480, 640, 100, 0, 480, 640},
      {kMonitorAbove, 100, 1261, 480, 640, 100, 800, 480, 640},
  };
  for (const Case& c : cases) {
    int left = c.left, top = c.top;
    float height = c.height, width = c.width;
    CheckFormLayout(left, top, height, width, c.desktop);
    EXPECT_EQ(left, c.wantLeft) << c.left << "," << c.top;
    EXPECT_EQ(top, c.wantTop) << c.left << "," << c.top;
    EXPECT_EQ(height, c.wantHeight) << c.left << "," << c.top;
    EXPECT_EQ(width, c.wantWidth) << c.left << "," << c.top;
  }
}

// The client size is raised to at least 580×300, each side separately. The slider width is the
// panel width less Trunc(16 × scale): 730 − 16 = 714, and 1095 − 24 = 1071.
TEST(FormGeometry, ClientSizeLimitAndSliderPanel) {
  EXPECT_EQ(HoldToMinimumClientSize(QSize(730, 460)), QSize(730, 460));
  EXPECT_EQ(HoldToMinimumClientSize(QSize(200, 460)), QSize(580, 460));
  EXPECT_EQ(HoldToMinimumClientSize(QSize(730, 120)), QSize(730, 300));
  EXPECT_EQ(HoldToMinimumClientSize(QSize(0, 0)), QSize(580, 300));
  EXPECT_EQ(PanelSliderWidth(730, 1.0), 714);
  EXPECT_EQ(PanelSliderWidth(730, 1.3), 710);  // Trunc(20.8)
  EXPECT_EQ(PanelSliderWidth(1095, 1.5), 1071);
}
