/*
 * Drives the message box through real modal dialogs. Each test queues a zero-delay single shot
 * that runs inside the dialog's event loop, reads the active QMessageBox and clicks a button to
 * close it; the test then checks what Show returned and what was shown. The tests cover line ends,
 * the caption, the answer buttons, the icon mapping, and the middle elision that
 * TextWithWordsWithin applies to words too wide for the limit.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QMessageBox>
#include <QTimer>

#include "platform/widgets/AppMessageBox.h"

TEST(AppMessageBox, ShowsLinesCaptionAndAnswers) {
  TAppMessageBox box;
  QString shownText, shownTitle;
  // The single shot must be queued before Show, which blocks in its modal loop; the shot fires
  // once that loop runs.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownText = dialog->text();
    shownTitle = dialog->windowTitle();
    EXPECT_EQ(dialog->icon(), QMessageBox::NoIcon);
    // Clicking No must come back from Show as TMsgResult::No.
    dialog->button(QMessageBox::No)->click();
  });
  const TMsgResult result =
      box.Show(TMessage{QStringLiteral("one\rtwo"), QStringLiteral(" Lyrabel 3 x64"),
                        TMsgButtons::YesNo, TMsgIcon::None});
  EXPECT_EQ(result, TMsgResult::No);
  // The carriage return in the message is shown as a newline.
  EXPECT_EQ(shownText, QStringLiteral("one\ntwo"));
  // The caption passes through unchanged, leading space included.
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
    // Question is a value no case expects, so a dialog that never appeared fails the check.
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

TEST(AppMessageBox, AWordTooWideIsElidedInTheMiddleAndTheRestKept) {
  const QFontMetrics metrics(QApplication::font());
  // The width limit is the width of forty 'x' characters in the application font.
  const int width = metrics.horizontalAdvance(QString(40, u'x'));
  // A single 412-character word (5 + 400 + 7) is far wider than that limit.
  const QString name = QStringLiteral("begin") + QString(400, u'n') + QStringLiteral("end.mid");
  const QString shown = TextWithWordsWithin("Error opening midi file\n" + name + " and more", metrics, width);
  const QStringList lines = shown.split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "Error opening midi file");
  // Removing the trailing " and more" leaves only the elided word.
  const QString elided = lines[1].chopped(QStringLiteral(" and more").size());
  EXPECT_TRUE(lines[1].endsWith(" and more"));
  EXPECT_TRUE(elided.startsWith("begin")) << elided.toStdString();
  EXPECT_TRUE(elided.endsWith("end.mid")) << elided.toStdString();
  // U+2026 is the ellipsis that marks where the middle was cut out.
  EXPECT_TRUE(elided.contains(QChar(0x2026)));
  EXPECT_LE(metrics.horizontalAdvance(elided), width);
  const QString fits = QStringLiteral("a short text\nwith two lines");
  // Text whose words already fit must come back unchanged.
  EXPECT_EQ(TextWithWordsWithin(fits, metrics, width), fits);
}

TEST(AppMessageBox, ALongFileNameLeavesTheBoxAndItsButtonOnTheScreen) {
  // A 4004-character name with no break forces the elision path.
  const QString name = QString(4000, u'n') + QStringLiteral(".mid");
  QRect screen, boxFrame, button;
  QString shownText;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    screen = dialog->screen()->availableGeometry();
    boxFrame = dialog->frameGeometry();
    QAbstractButton* ok = dialog->button(QMessageBox::Ok);
    // The button's rectangle is taken in global coordinates so it can be compared with the
    // screen's available area.
    button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    shownText = dialog->text();
    ok->click();
  });
  TAppMessageBox box;
  box.Show(TMessage{QStringLiteral("Error opening midi file\r") + name, QString(), TMsgButtons::Ok,
                    TMsgIcon::Warning});
  EXPECT_LE(boxFrame.width(), screen.width());
  EXPECT_TRUE(screen.contains(button)) << button.x() << "," << button.y();
  // The first line survives whole and the name keeps both of its ends, while the text as a whole
  // ends up shorter than the name.
  EXPECT_TRUE(shownText.startsWith("Error opening midi file\nnnn"));
  EXPECT_TRUE(shownText.endsWith("nnn.mid"));
  EXPECT_LT(shownText.size(), name.size());
}
