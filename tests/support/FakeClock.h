#pragma once
// The player's clock for a test: its milliseconds move only when the test or a
// sleep moves them (a sleep advances the clock by its length and is recorded).
// Installed for the lifetime of the object.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class TFakeClock {
 public:
  explicit TFakeClock(std::int64_t startMs = 1'000'000);
  ~TFakeClock();
  TFakeClock(const TFakeClock&) = delete;
  TFakeClock& operator=(const TFakeClock&) = delete;

  std::int64_t Now() const { return now_; }
  void Set(std::int64_t ms) { now_ = ms; }
  void Advance(std::int64_t ms) { now_ += ms; }
  std::vector<std::int32_t> Sleeps() const;

 private:
  std::atomic<std::int64_t> now_;
  mutable std::mutex mutex_;
  std::vector<std::int32_t> sleeps_;
};
