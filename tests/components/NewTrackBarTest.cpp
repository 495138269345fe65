#include <gtest/gtest.h>

#include <QTest>

#include "components/NewTrackBar.h"

TEST(NewTrackBar, PixelOfAPositionSurvivesAnEmptySong) {
  struct Case {
    int position, width, maximum, pixel;
  } cases[] = {
      {0, 700, 100000, 0},         {50000, 700, 100000, 350},
      {100000, 700, 100000, 700},  {99999, 700, 100000, 699},  // div truncates
      {0, 700, 0, 0},              {5, 700, 0, 3500},          // maximum 0 counts as 1
      {2000000000, 2000, 2000000000, 2000},  // no overflow on the way
  };
  for (const Case& c : cases)
    EXPECT_EQ(TrackBarPixel(c.position, c.width, c.maximum), c.pixel) << c.position;
}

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
  EXPECT_EQ(bar.PositionToPixel(bar.value()), 350);
}
