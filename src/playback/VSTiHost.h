#pragma once
// The host of the software instrument: it lists the audio outputs, builds the
// audio pipeline on the chosen one, loads the instrument and adds it to the
// player's outputs. The player thread sends to it and pulls its audio a slice
// at a time; the output's DSP procedure starts the player's clock.
//
// Pipeline, 44,100 Hz stereo float but the output mixer:
//   instrument -> VSTi mixer (decoding) -> PutNewData -> push stream -> output mixer
// The player thread renders under the song's chain lock; Play's preparation
// takes the same lock, and a device switch takes it only to hand the streams
// of the new device, built beforehand, over; their messages are shown after it
// is released. The audio thread takes no lock but the layer's own.
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/AudioLayer.h"
#include "platform/FloatingPointGuard.h"
#include "platform/GuiThreadCall.h"
#include "playback/InstrumentHost.h"
#include "playback/InstrumentHostRules.h"

class IPlaybackWindow;
class TMidiPlayerCore;
class TSongModel;

// The name the instrument goes by everywhere: output list, settings, messages.
inline constexpr const char* kVSTiName = "VSTi - Roland SC-VA";
// The output list's device number of the instrument.
inline constexpr std::int32_t kVSTiDeviceID = 100;
// The highest audio device number probed.
inline constexpr int kMaxAudioDevices = 64;
// The rate of the instrument and its streams.
inline constexpr int kInstrumentRate = 44100;

// The values one audio set-up produces on its device, kept together so that a
// switch can bring up a new set before it lets the old one go.
struct TAudioPipeline {
  std::int32_t AudioOutDeviceID = 0;
  bool BASSisOK = false;     // the layer is initialised on the device
  bool AudioPlaying = false; // the output mixer plays
  TAudioInfo BASSInfo;
  std::uint32_t AudioUpdatePeriod = 0;
  std::uint32_t AudioLatencyTime = 0;
  std::uint32_t AudioBufferTime = 0;
  std::uint32_t AudioTotalLatencyTime = 0;
  std::uint32_t DeviceSampleRate = 0;
  std::uint32_t SampleRate = 0;
  std::uint32_t AudioLatencyBytes = 0;
  std::uint32_t AudioLatencySamples = 0;
  QString AudioHintString;
  TAudioHandle AudioMixerStreamHandle = 0;
  TAudioHandle AudioMixerDSPHandle = 0;
  TAudioHandle VSTiPutStreamHandle = 0;
  TAudioHandle VSTiMixerStreamHandle = 0;
};

struct TVSTiRec {
  QString FileName;  // the SoundFont
  std::int32_t fLeft = 0;
  std::int32_t fTop = 0;
  TAudioHandle Handle = 0;  // 0 none, 1 the file was missing
  std::uint32_t initDelay = 0;
  bool isOK = false;  // in the VSTi mixer
  QString Name;
  std::uint32_t uniqueID = 0;
};

// The instrument's handle when its file was missing.
inline constexpr TAudioHandle kMissingFileHandle = 1;

class TVSTiHost : public IInstrumentHost, public TAudioPipeline {
 public:
  using TDeviceList = TAudioDeviceEntry;

  // Looks for the SoundFont, lists the devices and chooses one; where the
  // instrument cannot come, chooses the MIDI port at once.
  TVSTiHost(TSongModel& song, TMidiPlayerCore& player, IPlaybackWindow& window);
  // Call after the player's thread has ended: closes the output first, then
  // frees the streams, the instrument and the device.
  virtual ~TVSTiHost();
  TVSTiHost(const TVSTiHost&) = delete;
  TVSTiHost& operator=(const TVSTiHost&) = delete;

  // The set-up is due (SetupTimer, 100 ms after creation).
  bool SetupDue() const { return setupDue_; }
  // Builds the pipeline, loads the instrument and chooses the output.
  void SetupVSTi();
  // Builds the pipeline on AudioOutDeviceID; its failures are shown.
  bool SetupAudio();
  void LoadVSTInstrument();
  // Moves the sound to `device`; false (and the old device plays on) when the
  // new one did not come up.
  bool SwitchAudioDevice(std::int32_t device);
  QString GetBassError() const;
  // The output's DSP procedure, once per output block on its thread.
  void MixerDSPProc(std::uint32_t bytes);

  bool VSTiLoaded() const override { return loaded_; }
  std::uint32_t AudioTotalLatencyTime() const override { return TAudioPipeline::AudioTotalLatencyTime; }
  void SendMidiData(std::uint8_t command, std::uint8_t data1, std::uint8_t data2) override;
  void SendSysex(QByteArrayView bytes) override;
  void PutNewData(std::uint32_t bytes) override;
  QStringList PrepareForPlay() override;
  void ArmDelayStart(std::atomic<std::int32_t>& delayStart, std::int32_t blocks) override;
  void SetVolumeGain(float gain) override;

  std::vector<TDeviceList> AudioOutDeviceList;
  std::int32_t AudioOutDeviceListElm = 0;
  std::atomic<std::int64_t> AudioMixerBytesCnt{0};
  TVSTiRec VSTinstrum;

 protected:
  // The wait window around the set-up.
  virtual void ShowWaitWindow() {}
  virtual void HideWaitWindow() {}

 private:
  void ProbeDevices();
  void ChooseAudioDevice();
  void ChooseMidiPort();
  void AddInstrumentEntry();
  void ChooseOutput(bool instrumentAdded);
  // Builds a pipeline on `device` into `pipeline`; on a failing step frees
  // what came up and returns false. Its texts go to `messages`.
  bool BuildPipeline(std::int32_t device, TAudioPipeline& pipeline, QStringList& messages);
  void FreePipeline(TAudioPipeline& pipeline);
  bool AttachInstrument(TAudioHandle mixer);
  bool Drain(QStringList& messages);
  void QueueFailure(int kind, const QString& text);
  void ShowQueuedFailures();

  TFloatingPointGuard floatingPoint_;  // first made, last gone
  TSongModel& song_;
  TMidiPlayerCore& player_;
  IPlaybackWindow& window_;
  bool setupDue_ = false;
  std::atomic<bool> loaded_{false};
  std::mutex failuresMutex_;
  QStringList failures_;                         // from the player thread, to show
  std::array<std::atomic<bool>, 3> reported_{};  // per kind, since the last Play
  TGuiThreadCall showFailures_{[this] { ShowQueuedFailures(); }};
};
