#pragma once
#include <QDialog>

// The lyric text editor, created once at start-up and reused.
class TTextEditForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTextEditForm(QWidget* parent = nullptr);
};
