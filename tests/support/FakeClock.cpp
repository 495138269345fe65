/*
 * The clock hook reads the atomic counter; the sleep hook logs each length under the mutex, then
 * advances the counter; destruction clears both hooks.
 */
#include "support/FakeClock.h"

#include "base/Clock.h"

TFakeClock::TFakeClock(std::int64_t startMs) : now_(startMs) {
  SetClockForTests([this] { return now_.load(); });
  SetSleepForTests([this](std::int32_t ms) {
    {
      const std::lock_guard lock(mutex_);
      sleeps_.push_back(ms);
    }
    now_ += ms;
  });
}

TFakeClock::~TFakeClock() {
  SetClockForTests({});
  SetSleepForTests({});
}

std::vector<std::int32_t> TFakeClock::Sleeps() const {
  const std::lock_guard lock(mutex_);
  return sleeps_;
}
