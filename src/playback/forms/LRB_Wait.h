#pragma once
#include <QDialog>

class QProgressBar;

// The window shown while the instrument loads: its name and a progress bar
// that runs round until the load is over.
class TWaitForm : public QDialog {
  Q_OBJECT

 public:
  explicit TWaitForm(QWidget* parent = nullptr);

  // Shows `caption` with the bar at 0 of 100, 400 x 26 times the whole
  // number of 96-dpi steps of the screen.
  void ShowWaiting(const QString& caption);
  QProgressBar* ProgressBar1;
};
