/*
 * Keeps today's date, the millisecond clock and sleeping behind overrides that tests install; an
 * invalid date or an empty function restores the real source.
 */
#include "base/Clock.h"

#include <chrono>
#include <thread>

namespace {
QDate g_today;
std::function<std::int64_t()> g_clock;
std::function<void(std::int32_t)> g_sleep;
}  // namespace

QDate Today() { return g_today.isValid() ? g_today : QDate::currentDate(); }

void SetTodayForTests(const QDate& date) { g_today = date; }

std::int64_t NowMs() {
  if (g_clock) return g_clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetClockForTests(std::function<std::int64_t()> clock) { g_clock = std::move(clock); }

void SleepMs(std::int32_t ms) {
  // An installed sleep receives every value, zero and negative included, while the real one waits
  // only for a positive count.
  if (g_sleep) return g_sleep(ms);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetSleepForTests(std::function<void(std::int32_t)> sleep) { g_sleep = std::move(sleep); }
