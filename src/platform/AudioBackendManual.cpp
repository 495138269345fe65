/*
 * Implements the test backend's outputs as shared TOutput records. Open stores one in outputs_
 * under its device index and hands the layer a TManualOutput handle over the same record. Pump
 * then runs the source on the caller's thread into the record's Played buffer. When the handle is
 * destroyed it marks the record closed, moves Played into played_ and drops the record from
 * outputs_. mutex_ guards the backend's maps and devices, while each record's own mutex guards its
 * flags and samples, so a pump never holds the backend lock while the source runs.
 */
#include "platform/AudioBackendManual.h"

struct TManualAudioBackend::TOutput {
  std::mutex Mutex;  // held while a block is pulled
  int Rate = 0;
  TAudioBlockSource Source;
  // Set by Start and Pause; Pump pulls blocks only while it is true.
  bool Started = false;
  // Set when the handle is destroyed, so a Pump that still holds the record stops at its next
  // block.
  bool Closed = false;
  // Interleaved stereo, two floats per frame.
  std::vector<float> Played;
};

namespace {
class TManualOutput : public IAudioOutputDevice {
 public:
  TManualOutput(std::shared_ptr<TManualAudioBackend::TOutput> output, std::function<void()> onClose)
      : output_(std::move(output)), onClose_(std::move(onClose)) {}
  // Closed is set under the record's lock before onClose_ runs, so a Pump looping on another
  // thread stops before the samples move to played_.
  ~TManualOutput() override {
    {
      std::lock_guard lock(output_->Mutex);
      output_->Closed = true;
    }
    onClose_();
  }
  TManualOutput(const TManualOutput&) = delete;
  TManualOutput& operator=(const TManualOutput&) = delete;

  bool Start() override { return SetStarted(true); }
  void Pause() override { SetStarted(false); }

 private:
  // Start always succeeds, since no real device can refuse.
  bool SetStarted(bool started) {
    std::lock_guard lock(output_->Mutex);
    output_->Started = started;
    return true;
  }

  std::shared_ptr<TManualAudioBackend::TOutput> output_;
  std::function<void()> onClose_;
};
}  // namespace

std::shared_ptr<TManualAudioBackend> TManualAudioBackend::Sink() {
  // The default TManualAudioDevice: named "Manual sink", driver "manual", enabled, default
  // information, and it opens.
  return std::make_shared<TManualAudioBackend>(std::vector<TManualAudioDevice>{TManualAudioDevice{}});
}

std::vector<TAudioDeviceInfo> TManualAudioBackend::Devices() {
  std::lock_guard lock(mutex_);
  std::vector<TAudioDeviceInfo> devices;
  for (const TManualAudioDevice& device : devices_) devices.push_back(device.Device);
  return devices;
}

TAudioInfo TManualAudioBackend::Info(int index) {
  std::lock_guard lock(mutex_);
  // An index out of range gets a default TAudioInfo rather than an error.
  return index >= 0 && std::size_t(index) < devices_.size() ? devices_[std::size_t(index)].Info : TAudioInfo{};
}

std::unique_ptr<IAudioOutputDevice> TManualAudioBackend::Open(int index, int rate, TAudioBlockSource source) {
  std::lock_guard lock(mutex_);
  // Refuses a bad index, a device whose Opens is false, or a device that already has an output, so
  // a second Open of index 0 returns nullptr until the first handle is destroyed.
  if (index < 0 || std::size_t(index) >= devices_.size() || !devices_[std::size_t(index)].Opens ||
      outputs_.count(index))
    return nullptr;
  auto output = std::make_shared<TOutput>();
  output->Rate = rate;
  output->Source = std::move(source);
  outputs_[index] = output;
  // The callback captures this, so the backend has to outlive the handle; capturing output keeps
  // the record alive until the callback is done with it.
  return std::make_unique<TManualOutput>(output, [this, index, output] {
    std::lock_guard lock(mutex_);
    // Samples accumulate across successive opens of the same device: sessions of 480 and 960
    // samples leave 1440 here until TakePlayed.
    std::vector<float>& played = played_[index];
    played.insert(played.end(), output->Played.begin(), output->Played.end());
    outputs_.erase(index);
  });
}

std::int32_t TManualAudioBackend::InjectedFailure(TAudioCall call) {
  std::lock_guard lock(mutex_);
  const auto found = failures_.find(call);
  return found == failures_.end() ? 0 : found->second;
}

void TManualAudioBackend::FailCall(TAudioCall call, std::int32_t code) {
  std::lock_guard lock(mutex_);
  if (code == 0)
    failures_.erase(call);
  else
    failures_[call] = code;
}

std::shared_ptr<TManualAudioBackend::TOutput> TManualAudioBackend::OutputOf(int index) const {
  std::lock_guard lock(mutex_);
  const auto found = outputs_.find(index);
  return found == outputs_.end() ? nullptr : found->second;
}

// The record's lock is taken per block, so a Pause or close between blocks ends the loop early:
// with blocks 5 and a pause after the second, it returns 2. Without an open output it returns 0.
int TManualAudioBackend::Pump(int index, int blocks) {
  const std::shared_ptr<TOutput> output = OutputOf(index);
  if (!output) return 0;
  int pulled = 0;
  for (; pulled < blocks; ++pulled) {
    std::lock_guard lock(output->Mutex);
    if (output->Closed || !output->Started) break;
    const std::size_t frames = AudioBlockFrames(output->Rate);
    const std::size_t at = output->Played.size();
    // Two floats per frame; the source writes the new tail, and its result is not checked, so idle
    // blocks are kept too.
    output->Played.resize(at + 2 * frames);
    output->Source(output->Played.data() + at, frames);
  }
  return pulled;
}

bool TManualAudioBackend::IsOpen(int index) const { return OutputOf(index) != nullptr; }

bool TManualAudioBackend::IsStarted(int index) const {
  const std::shared_ptr<TOutput> output = OutputOf(index);
  if (!output) return false;
  std::lock_guard lock(output->Mutex);
  return output->Started;
}

int TManualAudioBackend::OpenRate(int index) const {
  const std::shared_ptr<TOutput> output = OutputOf(index);
  return output ? output->Rate : 0;
}

// The locks are taken one after the other, never nested. The samples of closed outputs come first,
// then those still on the open output.
std::vector<float> TManualAudioBackend::TakePlayed(int index) {
  std::vector<float> taken;
  if (const std::shared_ptr<TOutput> output = OutputOf(index)) {
    std::lock_guard lock(output->Mutex);
    taken.swap(output->Played);
  }
  std::lock_guard lock(mutex_);
  std::vector<float>& closed = played_[index];
  closed.insert(closed.end(), taken.begin(), taken.end());
  taken.swap(closed);
  closed.clear();
  return taken;
}
