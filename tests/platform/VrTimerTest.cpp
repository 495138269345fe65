/*
 * Exercises a timer that ticks either from its own thread or by hand. With threads switched off, a
 * tick comes only from Tick() and only while the timer is enabled. With threads on, an enabled
 * timer runs OnTimer on another thread, holds still while Sleeping returns true until Wake is
 * called, and with SyncEvent left at its default runs OnTimer on the GUI thread. Shutdown ends the
 * ticking for good. TTickCounter lets the test thread wait for ticks made on another thread.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/VrTimer.h"

namespace {

// Runs the GUI thread's events until `done` holds (at most 10 s).
bool ProcessEventsUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  // done() is asked once more after the loop, so a condition that became true just as the deadline
  // passed still counts.
  return done();
}

// Counts the ticks of a timer's own thread.
struct TTickCounter {
  // The count and the thread id change under the mutex, and waiters are woken only after the lock
  // is released.
  void Tick() {
    {
      const std::lock_guard lock(mutex);
      ++ticks;
      thread = std::this_thread::get_id();
    }
    changed.notify_all();
  }
  bool WaitFor(int count) {
    std::unique_lock lock(mutex);
    // The predicate guards against spurious wake-ups; false after 10 s means the ticks never came.
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return ticks >= count; });
  }
  int Ticks() {
    const std::lock_guard lock(mutex);
    return ticks;
  }
  std::mutex mutex;
  std::condition_variable changed;
  int ticks = 0;
  std::thread::id thread;
};

}  // namespace

TEST(VrTimer, WithoutThreadsATimerTicksOnlyByHandAndOnlyWhileEnabled) {
  // Threads are switched off only while this timer is built, so the setting takes effect at
  // construction and later timers get threads again.
  TVrTimer::SetThreadsForTests(false);
  TVrTimer timer;
  TVrTimer::SetThreadsForTests(true);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetInterval(1);
  timer.Tick();
  EXPECT_EQ(ticks, 0);
  timer.SetEnabled(true);
  timer.Tick();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer.ThreadCpuNs(), 0);  // no thread was made
}

TEST(VrTimer, AnEnabledTimerTicksOnItsOwnNamedThread) {
  TTickCounter counter;
  TVrTimer timer;
  // With SyncEvent off, OnTimer runs on the timer's own thread, so the counter sees the ticks
  // without an event loop.
  timer.SyncEvent = false;
  timer.Name = QStringLiteral("PlayerTimer");
  timer.Priority = TThreadPriority::tpTimeCritical;
  timer.SetInterval(1);
  timer.OnTimer = [&] { counter.Tick(); };
  timer.SetEnabled(true);
  ASSERT_TRUE(counter.WaitFor(5));
  EXPECT_NE(counter.thread, std::this_thread::get_id());
  EXPECT_GE(timer.ThreadCpuNs(), 0);
  timer.Shutdown();
  // The count is read after Shutdown, and the later comparison relies on no tick arriving after
  // this point.
  const int ticks = counter.Ticks();
  timer.SetEnabled(true);  // after the end nothing ticks again
  EXPECT_EQ(counter.Ticks(), ticks);
}

TEST(VrTimer, WhileSleepingSaysSoTheThreadWaitsUntilWoken) {
  TTickCounter counter;
  std::atomic<bool> sleeping{true};
  TVrTimer timer;
  timer.SyncEvent = false;
  timer.SetInterval(1);
  timer.OnTimer = [&] { counter.Tick(); };
  timer.Sleeping = [&] { return sleeping.load(); };
  timer.SetEnabled(true);
  // A hundred wakes while Sleeping returns true must not produce a single tick.
  for (int k = 0; k < 100; ++k) timer.Wake();
  EXPECT_EQ(counter.Ticks(), 0);
  // Once Sleeping turns false, a single Wake must start the ticking again.
  sleeping = false;
  timer.Wake();
  EXPECT_TRUE(counter.WaitFor(3));
}

// The end of the song disables the display timer in its tick: it runs once.
TEST(VrTimer, SyncTicksRunOnTheGuiThreadOneAtATimeAndNoneAfterDisabling) {
  TTickCounter elapsed;  // a second timer's ticks measure the time that passes
  TVrTimer clock;
  clock.SyncEvent = false;
  clock.SetInterval(1);
  clock.OnTimer = [&] { elapsed.Tick(); };

  TVrTimer timer;
  timer.SetInterval(1);
  int ticks = 0;
  bool onGuiThread = true;
  timer.OnTimer = [&] {
    ++ticks;
    onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    // Disabling from inside the third tick must also stop ticks that are already queued.
    if (ticks == 3) timer.SetEnabled(false);
  };
  timer.SetEnabled(true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return ticks >= 3; }));
  // The clock starts only after three ticks, so thirty of its 1 ms ticks give any stray fourth
  // tick of the display timer time to show up.
  clock.SetEnabled(true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return elapsed.Ticks() >= 30; }));
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(onGuiThread);
}

TEST(VrTimer, TheIntervalIsAtLeastAMillisecond) {
  TVrTimer::SetThreadsForTests(false);
  TVrTimer timer;
  TVrTimer::SetThreadsForTests(true);
  // Zero is raised to the 1 ms floor, while 500 is kept as given.
  timer.SetInterval(0);
  EXPECT_EQ(timer.Interval(), 1);  // at least a millisecond
  timer.SetInterval(500);
  EXPECT_EQ(timer.Interval(), 500);
}
