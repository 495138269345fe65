/*
 * Checks SetUpDialogForm. The form gets its client size scaled by the screen's DPI factor and a
 * dialog title bar without system buttons. Each time it is shown, it is centred on its parent
 * window, or on the screen when it has none.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>

#include "platform/widgets/FormUtil.h"
#include "platform/widgets/Scaling.h"

namespace {

// The form's frame lies centred on the area, to the pixel of rounding.
void ExpectCentredOn(const QWidget& form, const QRect& area) {
  const QRect frame = form.frameGeometry();
  // A tolerance of one pixel allows for halving an odd width or height.
  EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << frame.x() << " in " << area.x();
  EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << frame.y() << " in " << area.y();
}

}  // namespace

TEST(FormUtil, DialogFrameHasClientSizeAndNoSystemButtons) {
  QDialog form;
  SetUpDialogForm(&form, 310, 190);
  const double factor = DpiFactor(form.screen());
  // The size checked is the client size, since QWidget::size leaves out the frame.
  EXPECT_EQ(form.size(), QSize(ScaledSize(310, factor), ScaledSize(190, factor)));
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  for (const Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                      Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                      Qt::WindowContextHelpButtonHint}) {
    EXPECT_FALSE(flags.testFlag(button)) << int(button);
  }
  // Masking the window-type bits confirms the form is still a plain dialog.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
}

TEST(FormUtil, CentresOnTheMainWindowAtEveryShow) {
  QMainWindow mainWindow;
  mainWindow.setGeometry(40, 30, 800, 600);
  mainWindow.show();
  QDialog form(&mainWindow);
  SetUpDialogForm(&form, 310, 190);

  form.show();
  ExpectCentredOn(form, mainWindow.frameGeometry());

  form.hide();
  // The parent moves and the form is placed elsewhere while hidden, so the second show must centre
  // the form again rather than keep its first place.
  mainWindow.move(200, 150);
  form.move(0, 0);
  form.show();
  ExpectCentredOn(form, mainWindow.frameGeometry());

  form.move(5, 5);  // moved while shown: stays where it was put
  EXPECT_EQ(form.pos(), QPoint(5, 5));
}

TEST(FormUtil, CentresOnTheScreenWithoutParent) {
  QDialog form;
  SetUpDialogForm(&form, 180, 80);
  form.move(0, 0);
  form.show();
  // The area used is the available geometry, which leaves out reserved screen areas such as a task
  // bar.
  ExpectCentredOn(form, form.screen()->availableGeometry());
}
