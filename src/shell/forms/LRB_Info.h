#pragma once
// The about box: product name, program picture, version; the system's
// description shows when hovering over the version.
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  QFrame* Panel;
  QLabel* L_ProductName;
  QLabel* ProgramIcon;
  QLabel* L_Version;
  QPushButton* Btn_OK;
};

// "Copyright © <year> Vantrel - Version <version>", or "... - unknown Version!"
// (German "... - unbekannte Version!") when the version is empty.
QString AboutVersionText(int year, const QString& version);

// Help - about: shows the box modally over the main window with the given title
// (the caption of the menu item) and the system's description; it is freed
// when it closes.
void ShowAboutBox(QWidget* mainWindow, const QString& title, const QString& windowsVersion);
