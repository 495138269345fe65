/*
 * Records events and renders the ramp under one mutex, so a test can read Events and
 * FramesRendered while another thread renders. frames_ carries on across renders, so each output
 * value names its overall frame index.
 */
#include "platform/SoftwareInstrumentFake.h"

float TFakeInstrument::RampValue(std::uint64_t frame) {
  // The +1 keeps values in (0, 1]: frame 0 gives 2^-20, frame 2^20-1 gives 1.0, and then the ramp
  // starts over.
  constexpr std::uint64_t kPeriod = 1 << 20;
  return float(frame % kPeriod + 1) / float(kPeriod);
}

void TFakeInstrument::ShortEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  std::lock_guard lock(mutex_);
  const char bytes[] = {char(status), char(data1), char(data2)};
  events_.push_back({false, QByteArray(bytes, 3)});
}

void TFakeInstrument::Sysex(QByteArrayView body) {
  std::lock_guard lock(mutex_);
  events_.push_back({true, body.toByteArray()});
}

void TFakeInstrument::Render(float* frames, std::size_t count) {
  // Runs before the lock is taken, so a hook that blocks does not hold up recording or the
  // getters.
  if (OnRender) OnRender(count);
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < count; ++i) {
    const float value = RampValue(frames_++);
    frames[2 * i] = value;
    frames[2 * i + 1] = -value;
  }
}

std::vector<TRecordedInstrumentEvent> TFakeInstrument::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::uint64_t TFakeInstrument::FramesRendered() const {
  std::lock_guard lock(mutex_);
  return frames_;
}
