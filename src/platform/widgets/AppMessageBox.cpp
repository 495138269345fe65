/*
 * Builds and runs the modal QMessageBox for a TMessage. Line ends are normalised, then every word
 * wider than three quarters of the screen is elided in the middle using the box's own font. The
 * parent is the active modal widget, else a visible main window, else none, and the result follows
 * the button pressed.
 */
#include "platform/widgets/AppMessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>

namespace {

QMessageBox::Icon BoxIcon(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::None: return QMessageBox::NoIcon;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

QWidget* MainWindow() {
  // An open modal dialog comes first, so the box stacks over it rather than behind it.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

// The widest a word of the box's text may be: the screen's width less room for
// the icon, the margins and the frame.
int WordRoom(const QWidget& box) {
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  // Example: on a screen 1920 pixels wide, words up to 1440 pixels stay whole; with no screen
  // known the limit is 600.
  return screen ? screen->availableGeometry().width() * 3 / 4 : 600;
}

}  // namespace

QString TextWithWordsWithin(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    QStringList words = line.split(QLatin1Char(' '));
    for (QString& word : words)
      if (metrics.horizontalAdvance(word) > width)
        word = metrics.elidedText(word, Qt::ElideMiddle, width);
    line = words.join(QLatin1Char(' '));
  }
  return lines.join(QLatin1Char('\n'));
}

QString MessageBoxText(const QString& text) {
  QString shown = text;
  // Pairs are replaced first, so "\r\n" gives one break, not two.
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

TMsgResult TAppMessageBox::Show(const TMessage& message) {
  QMessageBox box(MainWindow());
  box.setWindowTitle(message.Caption);
  box.setText(
      TextWithWordsWithin(MessageBoxText(message.Text), QFontMetrics(box.font()), WordRoom(box)));
  const bool plainNotice = message.Icon == TMsgIcon::None && message.Dialog == TMsgDialog::Plain;
  box.setIcon(plainNotice ? QMessageBox::Information : BoxIcon(message.Icon));
  if (message.Buttons == TMsgButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Yes is the default; any other way of closing the box counts as No.
    return box.exec() == QMessageBox::Yes ? TMsgResult::Yes : TMsgResult::No;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return TMsgResult::Ok;
}
