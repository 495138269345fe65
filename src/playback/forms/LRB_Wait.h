#pragma once
#include <QDialog>

// The window shown while the instrument loads.
class TWaitForm : public QDialog {
  Q_OBJECT

 public:
  explicit TWaitForm(QWidget* parent = nullptr);
};
