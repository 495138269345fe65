#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/widgets/AppMessageBox.h"

TEST(AppMessageBox, ShowsLinesCaptionAndAnswers) {
  TAppMessageBox box;
  QString shownText, shownTitle;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownText = dialog->text();
    shownTitle = dialog->windowTitle();
    EXPECT_EQ(dialog->icon(), QMessageBox::NoIcon);
    dialog->button(QMessageBox::No)->click();
  });
  const TMsgResult result =
      box.Show(TMessage{QStringLiteral("one\rtwo"), QStringLiteral(" Lyrabel 3 x64"),
                        TMsgButtons::YesNo, TMsgIcon::None});
  EXPECT_EQ(result, TMsgResult::No);
  EXPECT_EQ(shownText, QStringLiteral("one\ntwo"));
  EXPECT_EQ(shownTitle, QStringLiteral(" Lyrabel 3 x64"));
}

TEST(AppMessageBox, ShowsEachIconAsItsStandardIcon) {
  const struct {
    TMsgIcon Icon;
    QMessageBox::Icon Shown;
  } cases[] = {{TMsgIcon::None, QMessageBox::NoIcon},
               {TMsgIcon::Warning, QMessageBox::Warning},
               {TMsgIcon::Error, QMessageBox::Critical}};
  for (const auto& c : cases) {
    TAppMessageBox box;
    QMessageBox::Icon shown = QMessageBox::Question;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      shown = dialog->icon();
      dialog->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(box.Show(TMessage{QStringLiteral("text"), QString(), TMsgButtons::Ok, c.Icon}),
              TMsgResult::Ok);
    EXPECT_EQ(shown, c.Shown);
  }
}
