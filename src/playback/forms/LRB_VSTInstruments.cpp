/*
 * Drives the host's set-up from the Qt event loop. A single-shot 100 ms timer runs SetupVSTi under
 * an hourglass, and the wait-window hooks show the wait form while a second timer moves its bar in
 * steps of 3.
 */
#include "playback/forms/LRB_VSTInstruments.h"

#include <QCoreApplication>
#include <QProgressBar>

#include "base/Language.h"
#include "platform/widgets/Hourglass.h"
#include "playback/forms/LRB_Wait.h"

namespace {
constexpr int kSetupDelayMs = 100;
constexpr int kProgressIntervalMs = 100;
constexpr int kProgressStep = 3;
}  // namespace

TVSTiForm::TVSTiForm(TSongModel& song, TMidiPlayerCore& player, IPlaybackWindow& window, TWaitForm& wait,
                     QWidget* parent)
    : QWidget(parent, Qt::Window), TVSTiHost(song, player, window), wait_(wait) {
  setObjectName(QStringLiteral("VSTiForm"));
  setWindowTitle(QStringLiteral(" VST Instrumente"));
  SetupTimer.setSingleShot(true);
  SetupTimer.setInterval(kSetupDelayMs);
  connect(&SetupTimer, &QTimer::timeout, this, &TVSTiForm::SetupTimerTimer);
  ProgressTimer.setInterval(kProgressIntervalMs);
  connect(&ProgressTimer, &QTimer::timeout, this, &TVSTiForm::ProgressTimerTimer);
  // The host part is built before this body runs, so SetupDue already holds its answer here; when
  // none is due, the timer is never started.
  if (SetupDue()) SetupTimer.start();
}

// Runs once: a second call, as when the timer fired first, adds no second instrument entry.
void TVSTiForm::SetupTimerTimer() {
  SetupTimer.stop();
  if (!SetupDue()) return;
  const THourglass busy;
  SetupVSTi();
}

void TVSTiForm::ProgressTimerTimer() {
  // Adds 3 while the tag is below 100, then wraps to 0: 96, 99, 102, 0. The min keeps 102 within
  // the bar's maximum.
  ProgressTag = ProgressTag < 100 ? ProgressTag + kProgressStep : 0;
  wait_.ProgressBar1->setValue(std::min(ProgressTag, wait_.ProgressBar1->maximum()));
}

// The window paints, but no command, drop or hand-over runs inside the set-up.
void TVSTiForm::ShowWaitWindow() {
  wait_.ShowWaiting(Tr(QStringLiteral(" VSTi - Roland Sound Canvas VA wird geladen ...."),
                       QStringLiteral(" ... loading VSTi - Roland Sound Canvas VA")));
  ProgressTag = 0;
  ProgressTimer.start();
  // Runs the queued paint events now, because the set-up that follows blocks the event loop.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void TVSTiForm::HideWaitWindow() {
  ProgressTimer.stop();
  wait_.hide();
}
