/*
 * Adapts SDL2's pull callback to the layer's fixed-size blocks. TSdlOutput opens a float stereo
 * device that asks for one block per buffer. Its callback refills block_ from the source whenever
 * the previous block has been handed out, copying whatever each SDL request needs. The backend
 * holds SDL's audio subsystem for its lifetime; when the subsystem failed to start, it lists no
 * devices and opens nothing.
 */
#include "platform/AudioBackendSdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {
// Hands SDL's callback buffers the layer's whole blocks, whatever size SDL asks for.
class TSdlOutput : public IAudioOutputDevice {
 public:
  TSdlOutput(int rate, TAudioBlockSource source)
      : source_(std::move(source)), block_(2 * AudioBlockFrames(rate)), unread_(0) {}
  ~TSdlOutput() override {
    // id_ stays 0 when the device never opened, as on a failed OpenDevice.
    if (id_ != 0) SDL_CloseAudioDevice(id_);  // waits for a running callback
  }
  TSdlOutput(const TSdlOutput&) = delete;
  TSdlOutput& operator=(const TSdlOutput&) = delete;

  bool OpenDevice(const char* name, int rate) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // SDL's samples field counts frames: half the floats of a block.
    want.samples = Uint16(block_.size() / 2);
    want.callback = &TSdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts, and the callback always gets float stereo at `rate`,
    // which Fill relies on when it divides the byte length by sizeof(float).
    id_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    return id_ != 0;
  }
  bool Start() override {
    SDL_PauseAudioDevice(id_, 0);
    // Reports success only when SDL says the device is now playing.
    return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_PLAYING;
  }
  void Pause() override { SDL_PauseAudioDevice(id_, 1); }

 private:
  static void Callback(void* self, Uint8* stream, int length) {
    static_cast<TSdlOutput*>(self)->Fill(reinterpret_cast<float*>(stream), std::size_t(length) / sizeof(float));
  }
  // With a block of 960 samples and a request for 2048, it copies 960, refills, copies 960,
  // refills and copies 128, leaving 832 for the next callback.
  void Fill(float* samples, std::size_t count) {
    while (count > 0) {
      if (unread_ == 0) {
        source_(block_.data(), block_.size() / 2);  // an idle block plays its silence
        unread_ = block_.size();
      }
      const std::size_t n = std::min(count, unread_);
      // block_.size() - unread_ is the first sample not yet handed to SDL.
      std::memcpy(samples, block_.data() + (block_.size() - unread_), n * sizeof(float));
      samples += n;
      count -= n;
      unread_ -= n;
    }
  }

  SDL_AudioDeviceID id_ = 0;
  TAudioBlockSource source_;
  std::vector<float> block_;
  std::size_t unread_;  // samples of block_ not yet handed to SDL
};
}  // namespace

TSdlAudioBackend::TSdlAudioBackend() {
  // SDL's event subsystem, which its audio starts, would otherwise swallow
  // SIGTERM and Ctrl-C.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Lyrabel 3");
  // started_ gates every later call, and the destructor quits only a subsystem this constructor
  // started.
  started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

TSdlAudioBackend::~TSdlAudioBackend() {
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<TAudioDeviceInfo> TSdlAudioBackend::Devices() {
  std::vector<TAudioDeviceInfo> devices;
  if (!started_) return devices;
  const QString driver = QString::fromUtf8(SDL_GetCurrentAudioDriver());
  const int count = SDL_GetNumAudioDevices(0);
  // Every device carries the same driver name.
  for (int i = 0; i < count; ++i) devices.push_back({QString::fromUtf8(SDL_GetAudioDeviceName(i, 0)), driver, true});
  return devices;
}

TAudioInfo TSdlAudioBackend::Info(int index) {
  TAudioInfo info;
  SDL_AudioSpec format{};
  // Freq stays 0 when SDL cannot report the device's format.
  if (started_ && SDL_GetAudioDeviceSpec(index, 0, &format) == 0) info.Freq = format.freq;
  return info;
}

std::unique_ptr<IAudioOutputDevice> TSdlAudioBackend::Open(int index, int rate, TAudioBlockSource source) {
  if (!started_) return nullptr;
  const char* name = SDL_GetAudioDeviceName(index, 0);
  // SDL gives no name for an index out of range.
  if (!name) return nullptr;
  auto output = std::make_unique<TSdlOutput>(rate, std::move(source));
  // On failure the output is destroyed with id_ 0, so it closes nothing.
  if (!output->OpenDevice(name, rate)) return nullptr;
  return output;
}
