#pragma once
// A threaded timer: its own thread sleeps to absolute deadlines on whole
// milliseconds of CLOCK_MONOTONIC and runs OnTimer there, or, with SyncEvent,
// hands each tick to the GUI thread, one at a time. A disabled timer's thread
// waits without waking; so does it while Sleeping says so, until Wake.
// A stall of 100 ms or more starts the deadlines afresh from the present
// instead of catching up with a burst of ticks.
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/GuiThreadCall.h"

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TVrTimer : public QObject {
  Q_OBJECT

 public:
  explicit TVrTimer(QObject* parent = nullptr);
  ~TVrTimer() override;

  // Set these before the timer is first enabled.
  TThreadPriority Priority = TThreadPriority::tpNormal;  // tpTimeCritical asks for SCHED_FIFO
  bool SyncEvent = true;
  QString Name;  // the thread's name
  std::function<void()> OnTimer;
  // While it returns true the thread waits; Wake makes it ask again.
  std::function<bool()> Sleeping;

  std::atomic<int> Tag{0};

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  // Enabling (also an enabled timer) counts the next interval from now.
  void SetEnabled(bool enabled);
  void Wake();
  // Ends and joins the thread; nothing ticks afterwards.
  void Shutdown();

  // One tick run here and now, as the thread runs it (for tests).
  void Tick();
  // The CPU time the timer's thread has used, in ns (0 without a thread).
  std::int64_t ThreadCpuNs() const;
  // Whether the thread got SCHED_FIFO (known once it runs).
  bool RealTimeGranted() const { return realTime_; }

  // false: timers made from now on never start a thread; tests tick them by hand.
  static void SetThreadsForTests(bool run);

 private:
  void Run();
  void ApplyPriority();
  void Fire();
  void RunSyncTick();
  // Waits while disabled or sleeping; false once the timer shuts down.
  bool WaitUntilRunnable(bool& waited);

  std::atomic<int> interval_{1000};
  std::atomic<bool> enabled_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> queued_{false};
  std::atomic<bool> realTime_{false};
  std::atomic<unsigned> starts_{0};  // each enabling starts the deadlines afresh
  const bool threadsAllowed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  TGuiThreadCall syncTick_;
  std::thread thread_;
};
