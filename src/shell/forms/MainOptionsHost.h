#pragma once
#include "shell/OptionsHost.h"

class TApplicationWindows;
class TLRB_MainForm;

// The settings dialog's view of the main window, the player and the audio layer.
class TMainOptionsHost : public IOptionsHost {
 public:
  // Both outlive the host; the windows made after the dialog are reached only
  // once it is used.
  TMainOptionsHost(TLRB_MainForm& main, TApplicationWindows& windows) : main_(main), windows_(windows) {}

  TSongModel& Song() override;
  bool StopPlayback() override;
  bool VSTiEnabledSetting() const override;
  void SetVSTiEnabledSetting(bool enabled) override;
  void WriteLanguage(const QString& lang) override;
  void UpdateConfiguration() override;
  void PlaybackSpeedChanged() override;
  void ChordNamesChanged() override;

  std::vector<TOutputChoice> MidiOutputs() const override;
  void UseMidiPort(std::int32_t deviceId) override;
  void UseInstrument() override;
  bool InstrumentUsable() const override;
  QStringList AudioDevices() const override;
  QString AudioHint() const override;
  int AudioDeviceInUse() const override;
  bool SwitchAudioDevice(int index) override;
  QString StoredAudioDeviceName() const override;
  void AudioDeviceChosen(const QString& name) override;

 private:
  TLRB_MainForm& main_;
  TApplicationWindows& windows_;
};
