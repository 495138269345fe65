#pragma once
// The audio backend of the tests: devices as the test describes them (name,
// driver, enabled flag, information, whether they open), layer calls that fail
// on request, and outputs that play only when the test pumps them, on the
// test's own thread, keeping every frame they played. With no devices it is
// also the backend of a system without sound ("none").
#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AudioBackend.h"

struct TManualAudioDevice {
  TAudioDeviceInfo Device{QStringLiteral("Manual sink"), QStringLiteral("manual"), true};
  TAudioInfo Info;
  bool Opens = true;  // false: the device refuses to open
};

class TManualAudioBackend : public IAudioBackend {
 public:
  TManualAudioBackend() = default;
  explicit TManualAudioBackend(std::vector<TManualAudioDevice> devices) : devices_(std::move(devices)) {}
  // One device that opens, with the usual information.
  static std::shared_ptr<TManualAudioBackend> Sink();

  std::vector<TAudioDeviceInfo> Devices() override;
  TAudioInfo Info(int index) override;
  // Like SDL's default output, a device opens once at a time.
  std::unique_ptr<IAudioOutputDevice> Open(int index, int rate, TAudioBlockSource source) override;
  std::int32_t InjectedFailure(TAudioCall call) override;

  // `call` fails with `code` from now on; 0 lets it succeed again.
  void FailCall(TAudioCall call, std::int32_t code);
  // Pulls `blocks` blocks from the open output of device `index` when it is
  // started; returns how many it pulled.
  int Pump(int index, int blocks);
  bool IsOpen(int index) const;
  bool IsStarted(int index) const;
  int OpenRate(int index) const;  // of the open output, 0 when closed
  // Every frame the outputs of device `index` played, interleaved; taking them empties the record.
  std::vector<float> TakePlayed(int index);

  struct TOutput;  // an open output, shared with the handle the layer holds

 private:
  std::shared_ptr<TOutput> OutputOf(int index) const;

  mutable std::mutex mutex_;
  std::vector<TManualAudioDevice> devices_;
  std::map<TAudioCall, std::int32_t> failures_;
  std::map<int, std::shared_ptr<TOutput>> outputs_;  // open outputs by device
  std::map<int, std::vector<float>> played_;
};
