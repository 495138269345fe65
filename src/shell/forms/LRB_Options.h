#pragma once
#include <QDialog>

// The settings dialog, created once at start-up and opened from " Einstellungen ".
class TOptionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TOptionsForm(QWidget* parent = nullptr);
};
