#include "base/Clock.h"

#include <chrono>

namespace {
QDate g_today;
std::function<std::int64_t()> g_clock;
}  // namespace

QDate Today() { return g_today.isValid() ? g_today : QDate::currentDate(); }

void SetTodayForTests(const QDate& date) { g_today = date; }

std::int64_t NowMs() {
  if (g_clock) return g_clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetClockForTests(std::function<std::int64_t()> clock) { g_clock = std::move(clock); }
