/*
 * Checks the LED widget by grabbing it as an image and reading one pixel near its centre while
 * inactive, then active, then inactive again.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "platform/widgets/VrUserLed.h"

namespace {

QColor CentreOf(TVrUserLed& led) {
  const QImage image = led.grab().toImage();
  return image.pixelColor(image.width() / 2 + 2, image.height() / 2 + 2);
}

}  // namespace

TEST(VrUserLed, ShowsItsColourWhenOnAndADarkShadeOfItWhenOff) {
  TVrUserLed led(QColor(0xFF, 0x00, 0x00));
  led.resize(16, 16);
  EXPECT_FALSE(led.Active());
  const QColor off = CentreOf(led);
  led.SetActive(true);
  EXPECT_TRUE(led.Active());
  const QColor on = CentreOf(led);
  EXPECT_GT(on.red(), 200);
  EXPECT_LT(on.green(), 120);
  EXPECT_LT(off.red(), 100);
  EXPECT_EQ(led.ShownColor(), QColor(0xFF, 0x00, 0x00));
  led.SetActive(false);
  // The second off pixel must equal the first exactly.
  EXPECT_EQ(CentreOf(led), off);
}
