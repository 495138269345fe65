#include "platform/widgets/AppMessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

namespace {

QWidget* MainWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

QString MessageBoxText(const QString& text) {
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

TMsgResult TAppMessageBox::Show(const TMessage& message) {
  QMessageBox box(MainWindow());
  box.setWindowTitle(message.Caption);
  box.setText(MessageBoxText(message.Text));
  if (message.Icon == TMsgIcon::Warning)
    box.setIcon(QMessageBox::Warning);
  else
    box.setIcon(message.Dialog == TMsgDialog::Plain ? QMessageBox::Information : QMessageBox::NoIcon);
  if (message.Buttons == TMsgButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? TMsgResult::Yes : TMsgResult::No;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return TMsgResult::Ok;
}
