#pragma once
#include <QDate>
#include <cstdint>
#include <functional>

// Today's date, the millisecond clock and the player's short sleeps, replaceable
// by tests.
QDate Today();
void SetTodayForTests(const QDate& date);  // an invalid date restores the real one

// Monotonic milliseconds (CLOCK_MONOTONIC).
std::int64_t NowMs();
// Monotonic nanoseconds on the same clock; with an injected clock, its ms in ns.
std::int64_t NowNs();
void SetClockForTests(std::function<std::int64_t()> clock);  // empty restores the real one

// Sleeps `ms` milliseconds; tests replace the sleep, usually to advance their clock.
void SleepMs(std::int32_t ms);
void SetSleepForTests(std::function<void(std::int32_t)> sleep);  // empty restores the real one
