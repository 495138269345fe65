#pragma once
// The audio backend over SDL2's audio outputs, with SDL's current driver
// (SDL_AUDIODRIVER chooses it: "dummy" and "disk" serve machines without sound).
// SDL failing to start counts as a system without devices.
#include "platform/AudioBackend.h"

class TSdlAudioBackend : public IAudioBackend {
 public:
  TSdlAudioBackend();  // starts SDL's audio
  ~TSdlAudioBackend() override;
  TSdlAudioBackend(const TSdlAudioBackend&) = delete;
  TSdlAudioBackend& operator=(const TSdlAudioBackend&) = delete;

  std::vector<TAudioDeviceInfo> Devices() override;
  // Freq is SDL's preferred rate for the device, 0 when it has none.
  TAudioInfo Info(int index) override;
  // Float stereo at `rate` in blocks of rate / 100 frames, with no changes
  // allowed: SDL converts where the hardware differs.
  std::unique_ptr<IAudioOutputDevice> Open(int index, int rate, TAudioBlockSource source) override;

 private:
  bool started_ = false;
};
