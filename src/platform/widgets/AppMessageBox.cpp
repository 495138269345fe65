#include "platform/widgets/AppMessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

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
  const bool plainNotice = message.Icon == TMsgIcon::None && message.Dialog == TMsgDialog::Plain;
  box.setIcon(plainNotice ? QMessageBox::Information : BoxIcon(message.Icon));
  if (message.Buttons == TMsgButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? TMsgResult::Yes : TMsgResult::No;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return TMsgResult::Ok;
}
