#pragma once
// What the player needs of the main window, which implements it. The player
// thread reads these words while the GUI thread may write them.
#include <atomic>
#include <cstdint>

class IPlaybackWindow {
 public:
  virtual ~IPlaybackWindow() = default;

  std::atomic<bool> VSTiEnabled{true};      // the software instrument is switched on
  std::atomic<std::int32_t> VSTiLatency{0};  // ms that events go out ahead to the instrument
};
