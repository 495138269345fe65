/*
 * Checks the DPI helpers. ScaledSize multiplies a size by a factor and drops the fraction,
 * throwing std::range_error for values beyond int or not finite. DpiFactor is the screen's logical
 * DPI over 96, or 1 without a screen. ScreenAt and VirtualDesktop locate screens on the desktop.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <limits>
#include <stdexcept>

#include "platform/widgets/Scaling.h"

TEST(Scaling, ScaledSizesAreTruncated) {
  struct Case {
    double size, factor;
    int scaled;
  } cases[] = {
      {410, 1.0, 410}, {274, 1.25, 342},  // 342.5
      {410, 1.75, 717},                   // 717.5
      {608.8, 1.25, 761}, {480, 1.5, 720}, {16, 1.3, 20},  // 20.8
      {-9999, 1.0, -9999}, {0.9, 1.0, 0},
  };
  // For example, 274 × 1.25 = 342.5 gives 342, and 16 × 1.3 = 20.8 gives 20, not 21.
  for (const Case& c : cases) EXPECT_EQ(ScaledSize(c.size, c.factor), c.scaled) << c.size;
  // ±1e12 lies far beyond the range of int, and infinity and NaN have no integer value.
  for (double bad : {1e12, -1e12, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
    EXPECT_THROW(ScaledSize(bad, 1.0), std::range_error) << bad;
}

TEST(Scaling, FactorComesFromTheScreensLogicalDpi) {
  EXPECT_EQ(DpiFactor(nullptr), 1.0);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_DOUBLE_EQ(DpiFactor(screen), screen->logicalDotsPerInch() / 96.0);
  // Off every screen the primary screen decides.
  EXPECT_EQ(ScreenAt(QPoint(-100000, -100000)), screen);
  // A point inside the primary screen maps to that screen.
  EXPECT_EQ(ScreenAt(screen->geometry().center()), screen);
}

TEST(Scaling, TheDesktopLiesAroundAllScreens) {
  const QRect desktop = VirtualDesktop();
  for (const QScreen* screen : QGuiApplication::screens())
    EXPECT_TRUE(desktop.contains(screen->geometry()));
  EXPECT_FALSE(desktop.isEmpty());
}
