#include "base/Clock.h"

#include <time.h>

namespace {
QDate g_today;
std::function<std::int64_t()> g_clock;
std::function<void(std::int32_t)> g_sleep;

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
}  // namespace

QDate Today() { return g_today.isValid() ? g_today : QDate::currentDate(); }

void SetTodayForTests(const QDate& date) { g_today = date; }

std::int64_t NowMs() { return g_clock ? g_clock() : MonotonicNs() / 1'000'000; }

std::int64_t NowNs() { return g_clock ? g_clock() * 1'000'000 : MonotonicNs(); }

void SetClockForTests(std::function<std::int64_t()> clock) { g_clock = std::move(clock); }

void SleepMs(std::int32_t ms) {
  if (g_sleep) {
    g_sleep(ms);
    return;
  }
  const timespec span{ms / 1000, long(ms % 1000) * 1'000'000};
  clock_nanosleep(CLOCK_MONOTONIC, 0, &span, nullptr);
}

void SetSleepForTests(std::function<void(std::int32_t)> sleep) { g_sleep = std::move(sleep); }
