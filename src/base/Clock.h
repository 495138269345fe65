#pragma once
#include <QDate>
#include <cstdint>
#include <functional>

// Today's date and the millisecond clock, replaceable by tests.
QDate Today();
void SetTodayForTests(const QDate& date);  // an invalid date restores the real one

// Monotonic milliseconds.
std::int64_t NowMs();
void SetClockForTests(std::function<std::int64_t()> clock);  // empty restores the real one

// Waits this many milliseconds; tests take the wait instead of waiting.
void SleepMs(std::int32_t ms);
void SetSleepForTests(std::function<void(std::int32_t)> sleep);  // empty restores the real one
