#pragma once
#include <QDialog>

class QPushButton;
class THyphenationForm;
class TPlusMemo;

// The lyric text editor, created once at start-up and reused.
class TTextEditForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTextEditForm(QWidget* parent = nullptr);

  // Shows the hyphenation dialog over the editor unless it is already visible.
  void Btn_HyphenateClick();

  TPlusMemo* Memo;
  QPushButton* Btn_Hyphenate;
  // 1: the memo holds the plain text form, 2: the positioned form.
  int TextEditMode = 0;
  THyphenationForm* HyphenationForm = nullptr;  // not owned
};
