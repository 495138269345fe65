#pragma once
// An instrument for tests in place of the synthesizer: it records every event,
// renders a ramp that counts its frames (so a test can tell which frames of the
// output came from where), and calls a hook before each render, with which a
// test can hold the rendering thread or move its clock.
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/SoftwareInstrument.h"

struct TRecordedInstrumentEvent {
  bool Sysex = false;
  QByteArray Bytes;  // status and two data bytes, or the sysex body
  bool operator==(const TRecordedInstrumentEvent&) const = default;
};

class TFakeInstrument : public ISoftwareInstrument {
 public:
  // Frame n of the ramp: left ((n mod 2^20) + 1) / 2^20, right the negative.
  static float RampValue(std::uint64_t frame);

  TInstrumentInfo Info() const override { return InfoToGive; }
  void ShortEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
  void Sysex(QByteArrayView body) override;
  void Render(float* frames, std::size_t count) override;

  std::vector<TRecordedInstrumentEvent> Events() const;
  std::uint64_t FramesRendered() const;

  TInstrumentInfo InfoToGive{kInstrumentUniqueID, true, 1, 0};
  // Called on the rendering thread before each render, with the frames asked.
  std::function<void(std::size_t count)> OnRender;

 private:
  mutable std::mutex mutex_;
  std::vector<TRecordedInstrumentEvent> events_;
  std::uint64_t frames_ = 0;
};
