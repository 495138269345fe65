#include <gtest/gtest.h>

#include <QWidget>
#include <optional>

#include "lyrics/forms/LRB_LyricsOffset.h"

namespace {

struct TStoredPlace {
  int Left, Top, Width;
  double Factor;
};

}  // namespace

TEST(LyricsOffsetForm, OpensWhereItWasLeftAndStoresItsPlaceWhenItGoes) {
  QWidget main;
  main.setGeometry(100, 100, 800, 600);
  std::optional<TStoredPlace> stored;
  auto form = std::make_unique<TLyricsOffsetForm>(
      TLyricsOffsetPlace{300, 200, 500.7f},
      [&](int left, int top, int width, double factor) { stored = {left, top, width, factor}; },
      &main);
  EXPECT_EQ(form->pos(), QPoint(300, 200));
  EXPECT_EQ(form->size(), QSize(500, 60));
  EXPECT_EQ(form->windowTitle(), " Versatz: 0 ms");
  form->move(310, 220);
  form.reset();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Left, 310);
  EXPECT_EQ(stored->Top, 220);
  EXPECT_EQ(stored->Width, 500);
  EXPECT_EQ(stored->Factor, 1.0);
}

TEST(LyricsOffsetForm, WithoutAStoredPositionItIsCentredOnTheMainWindowAtItsDesignWidth) {
  QWidget main;
  main.setGeometry(100, 100, 1000, 600);
  for (const TLyricsOffsetPlace& place :
       {TLyricsOffsetPlace{-9999, 40, 300}, TLyricsOffsetPlace{40, -9999, 300}}) {
    TLyricsOffsetForm form(place, nullptr, &main);
    EXPECT_EQ(form.size(), QSize(720, 60));
    EXPECT_EQ(form.frameGeometry().center(), main.frameGeometry().center());
  }
}
