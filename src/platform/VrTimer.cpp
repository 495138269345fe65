/*
 * Runs the timer's own thread. SetEnabled starts the thread once, and Run then sleeps to absolute
 * millisecond deadlines and calls Fire. Fire runs OnTimer on that thread, or with SyncEvent queues
 * at most one tick for the GUI thread. The mutex and condition variable serve only the waits for
 * enabling, Sleeping and shutdown; the atomic flags are read without the lock. Each enabling bumps
 * starts_, which tells Run to count a fresh interval from the present.
 */
#include "platform/VrTimer.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

namespace {

std::atomic<bool> g_threadsAllowed{true};

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kStallMs = 100;

std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / kNsPerMs;
}

void SleepUntilMs(std::int64_t deadline) {
  // The millisecond deadline is split into whole seconds and nanoseconds, and the sleep is
  // restarted when a signal interrupts it.
  const timespec at{time_t(deadline / 1000), long(deadline % 1000 * kNsPerMs)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

}  // namespace

TVrTimer::TVrTimer(QObject* parent)
    : QObject(parent), threadsAllowed_(g_threadsAllowed), syncTick_([this] { RunSyncTick(); }) {}

TVrTimer::~TVrTimer() { Shutdown(); }

void TVrTimer::SetThreadsForTests(bool run) { g_threadsAllowed = run; }

void TVrTimer::SetInterval(int ms) { interval_ = std::max(1, ms); }

void TVrTimer::SetEnabled(bool enabled) {
  {
    const std::lock_guard lock(mutex_);
    enabled_ = enabled;
    if (enabled) ++starts_;
    // At most one thread is made: a joinable one is kept, and none is started after Shutdown or
    // while tests forbid threads.
    if (enabled && threadsAllowed_ && !stop_ && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_all();
}

void TVrTimer::Wake() {
  { const std::lock_guard lock(mutex_); }
  wake_.notify_all();
}

void TVrTimer::Shutdown() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    enabled_ = false;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TVrTimer::Tick() {
  if (enabled_ && OnTimer) OnTimer();
}

std::int64_t TVrTimer::ThreadCpuNs() const {
  if (!thread_.joinable()) return 0;
  clockid_t clock{};
  timespec used{};
  if (pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &clock) != 0 ||
      clock_gettime(clock, &used) != 0)
    return 0;
  return std::int64_t(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
}

void TVrTimer::ApplyPriority() {
  // Linux thread names hold at most 15 characters, so longer names are cut.
  if (!Name.isEmpty()) pthread_setname_np(pthread_self(), Name.left(15).toUtf8().constData());
  if (Priority != TThreadPriority::tpTimeCritical) return;
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO) / 2;
  realTime_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  if (!realTime_) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // wake on time without it
}

bool TVrTimer::WaitUntilRunnable(bool& waited) {
  std::unique_lock lock(mutex_);
  waited = false;
  while (!stop_ && (!enabled_ || (Sleeping && Sleeping()))) {
    waited = true;
    wake_.wait(lock);
  }
  return !stop_;
}

void TVrTimer::Run() {
  ApplyPriority();
  std::int64_t next = MonotonicMs() + interval_;
  unsigned starts = starts_;
  for (;;) {
    bool waited = false;
    if (!WaitUntilRunnable(waited)) return;
    // After a wait, or after an enabling while ticking, the deadline is counted from now instead
    // of from a stale one.
    if (waited || starts != starts_) {
      starts = starts_;
      next = MonotonicMs() + interval_;
    }
    SleepUntilMs(next);
    if (stop_) return;
    if (starts != starts_) continue;  // enabled anew while asleep: a fresh interval
    if (enabled_) Fire();
    next += interval_;
    const std::int64_t now = MonotonicMs();
    // Example: interval 10, next moved to 1010 but now is 1150; 140 ≥ 100, so next becomes 1160
    // and no burst of catch-up ticks follows.
    if (now - next >= kStallMs) next = now + interval_;
  }
}

void TVrTimer::Fire() {
  if (!SyncEvent) {
    if (OnTimer) OnTimer();
    return;
  }
  // exchange returns the previous flag, so extra ticks are dropped until the queued one runs.
  if (queued_.exchange(true)) return;  // the last tick has not run yet
  syncTick_.Queue();
}

// A tick queued before the timer was disabled is dropped.
void TVrTimer::RunSyncTick() {
  // Cleared before OnTimer runs, so a tick fired during the callback can queue the next one.
  queued_ = false;
  if (enabled_ && OnTimer) OnTimer();
}
