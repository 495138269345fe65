#pragma once
#include <QDialog>

// The hyphenation dialog of the text editor.
class THyphenationForm : public QDialog {
  Q_OBJECT

 public:
  explicit THyphenationForm(QWidget* parent = nullptr);
};
