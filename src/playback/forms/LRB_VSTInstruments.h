#pragma once
#include <QTimer>
#include <QWidget>

#include "playback/VSTiHost.h"

class TWaitForm;

// The host of the software instrument and its audio output; a window that is
// never shown. Its set-up runs 100 ms after creation, with the wait window up.
class TVSTiForm : public QWidget, public TVSTiHost {
  Q_OBJECT

 public:
  TVSTiForm(TSongModel& song, TMidiPlayerCore& player, IPlaybackWindow& window, TWaitForm& wait,
            QWidget* parent = nullptr);

  void SetupTimerTimer();
  void ProgressTimerTimer();

  QTimer SetupTimer;
  QTimer ProgressTimer;
  int ProgressTag = 0;  // the bar's value, running round

 protected:
  void ShowWaitWindow() override;
  void HideWaitWindow() override;

 private:
  TWaitForm& wait_;
};
