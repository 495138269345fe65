#pragma once
// What the audio layer plays through: a list of output devices, each opened at
// a rate to pull blocks of interleaved float stereo from the layer's output
// mixer. A block is rate / 100 frames, 10 ms.
//
// One backend is in use at a time: the one a test put in place, else the one
// LYRABEL_AUDIO_SINK asks for:
// - unset or empty: SDL, which honours SDL_AUDIODRIVER;
// - "none", or any text that is not an absolute path: no device at all;
// - an absolute path: one device, "Test sink", writing a WAV file there.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TAudioDeviceInfo {
  QString Name;
  QString Driver;
  bool Enabled = true;
  bool operator==(const TAudioDeviceInfo&) const = default;
};

// What a device says of itself: the rate it prefers (0 when it has none), the
// range it takes, its smallest buffer and its latency in ms (-1 unknown).
struct TAudioInfo {
  std::int32_t Freq = 0;
  std::int32_t MinRate = 8000;
  std::int32_t MaxRate = 192000;
  std::int32_t MinBuf = 30;
  std::int32_t Latency = -1;
  bool operator==(const TAudioInfo&) const = default;
};

// Fills one block: `count` interleaved stereo frames. Called on the output's
// own thread, one block at a time. False when the block is only the silence
// of sources that had nothing to play: the output idles.
using TAudioBlockSource = std::function<bool(float* frames, std::size_t count)>;

// An open output. It starts paused; while paused it pulls nothing.
class IAudioOutputDevice {
 public:
  // Closes the output: once it returns, no block is being pulled and none will be.
  virtual ~IAudioOutputDevice() = default;
  virtual bool Start() = 0;
  virtual void Pause() = 0;
};

// The calls of the audio layer, for a test backend that wants one to fail.
enum class TAudioCall {
  SetConfig, GetDeviceInfo, Init, Free, SetDevice, GetInfo, StreamCreate, StreamPutData,
  ChannelGetData, ChannelPlay, ChannelSetPosition, ChannelSetVolume, ChannelSetDsp,
  MixerCreate, MixerAddChannel, MixerChannelRemove, InstrumentCreate, InstrumentGetInfo,
  InstrumentSetCallback,
};

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  virtual std::vector<TAudioDeviceInfo> Devices() = 0;
  virtual TAudioInfo Info(int index) = 0;
  // Opens device `index` (0-based) at `rate`, paused; null when it will not open.
  virtual std::unique_ptr<IAudioOutputDevice> Open(int index, int rate, TAudioBlockSource source) = 0;
  // The error code a test wants `call` to fail with; 0 for none.
  virtual std::int32_t InjectedFailure(TAudioCall) { return 0; }
};

inline constexpr int kAudioBlocksPerSecond = 100;
inline std::size_t AudioBlockFrames(int rate) { return std::size_t(rate / kAudioBlocksPerSecond); }

// The backend in use, chosen as above on first use.
std::shared_ptr<IAudioBackend> CurrentAudioBackend();
// From now on the layer uses `backend`; null makes the next use choose again.
void UseAudioBackendForTests(std::shared_ptr<IAudioBackend> backend);
