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
