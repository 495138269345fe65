/*
 * Checks the about box in two parts: the version line built from a year and a version text in
 * German and English, and the modal dialog shown over a main window. The second test queues a
 * zero-delay timer that runs inside the dialog's modal loop, checks the dialog's state and closes
 * it with OK. That lets ShowAboutBox return, so the test can then check that the box is gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include "base/Clock.h"
#include "platform/SystemInfo.h"
#include "platform/widgets/Scaling.h"
#include "shell/forms/LRB_Info.h"
#include "support/NotifyRecorder.h"

TEST(AboutBox, VersionText) {
  EXPECT_EQ(AboutVersionText(2031, "3.0.0"), "Copyright © 2031 Vantrel - Version 3.0.0");
  {
    // The scope sets German only inside these braces, so the empty-version text is the German one
    // here.
    TLanguageScope german("Deutsch");
    EXPECT_EQ(AboutVersionText(2031, ""), "Copyright © 2031 Vantrel - unbekannte Version!");
  }
  TLanguageScope english("Englisch");
  EXPECT_EQ(AboutVersionText(1999, ""), "Copyright © 1999 Vantrel - unknown Version!");
}

TEST(AboutBox, ShowsModallyOverTheMainWindowAndIsFreedWhenClosed) {
  SetTodayForTests(QDate(2031, 5, 6));
  QMainWindow mainWindow;
  mainWindow.show();
  bool seen = false;
  // The timer fires only once ShowAboutBox runs its modal event loop. Without the OK click below,
  // that call would never return.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<TAboutForm*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(box->parentWidget(), &mainWindow);
    EXPECT_EQ(box->windowTitle(), "About Lyrabel 3 x64");
    EXPECT_EQ(box->L_ProductName->text(), "Lyrabel 3 x64");
    EXPECT_EQ(box->L_Version->text(), "Copyright © 2031 Vantrel - Version " + ProgramVersion());
    EXPECT_EQ(box->L_Version->toolTip(), "Debian 12, Linux 6.1");
    const double factor = DpiFactor(box->screen());
    EXPECT_EQ(box->size(), QSize(ScaledSize(410, factor), ScaledSize(274, factor)));
    EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(box->ProgramIcon->pixmap().isNull());
    EXPECT_TRUE(box->Btn_OK->isDefault());
    box->Btn_OK->click();
  });
  ShowAboutBox(&mainWindow, "About Lyrabel 3 x64", "Debian 12, Linux 6.1");
  SetTodayForTests(QDate());
  EXPECT_TRUE(seen);
  // Closing must delete the box, not just hide it under the main window.
  EXPECT_TRUE(mainWindow.findChildren<TAboutForm*>().isEmpty());
}
