#include "shell/forms/MainOptionsHost.h"

#include <utility>
#include <vector>

#include "model/forms/LRB_EditTempo.h"
#include "platform/AudioLayer.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/LRB_Main.h"
#include "shell/Settings.h"

namespace {

// The rate a device must open at to take the instrument's audio.
constexpr int kAudioRate = 44100;

// The enabled devices of the audio layer, numbered from 1 there.
std::vector<std::pair<int, QString>> EnabledAudioDevices() {
  std::vector<std::pair<int, QString>> devices;
  TAudioDeviceInfo info;
  for (int device = 1; AudioGetDeviceInfo(device, info); ++device)
    if (info.Enabled) devices.emplace_back(device, info.Name);
  return devices;
}

}  // namespace

TSongModel& TMainOptionsHost::Song() { return main_; }

bool TMainOptionsHost::StopPlayback() { return main_.StopPlayback(); }

bool TMainOptionsHost::VSTiEnabledSetting() const { return main_.VSTiEnabledSetting; }

void TMainOptionsHost::SetVSTiEnabledSetting(bool enabled) { main_.VSTiEnabledSetting = enabled; }

void TMainOptionsHost::WriteLanguage(const QString& lang) {
  WriteStrToReg(main_.MyRegistry, QStringLiteral("Lang"), lang);
}

void TMainOptionsHost::UpdateConfiguration() { main_.UpdateConfiguration(); }

void TMainOptionsHost::PlaybackSpeedChanged() {
  main_.TempoChanged();
  windows_.EditTempoForm->ResetOffset();
  if (main_.Player) main_.Player->MoveToTimePosition(0);
}

void TMainOptionsHost::ChordNamesChanged() { main_.ChordsRewritten(); }

std::vector<TOutputChoice> TMainOptionsHost::MidiOutputs() const { return {}; }

void TMainOptionsHost::UseMidiPort(std::int32_t /*deviceId*/) {}

void TMainOptionsHost::UseInstrument() {}

// The instrument's host is what finds the instrument; until it runs there is none.
bool TMainOptionsHost::InstrumentUsable() const { return false; }

QStringList TMainOptionsHost::AudioDevices() const {
  QStringList names;
  for (const auto& [device, name] : EnabledAudioDevices()) names << name;
  return names;
}

QString TMainOptionsHost::AudioHint() const { return {}; }

int TMainOptionsHost::AudioDeviceInUse() const { return AudioDevices().indexOf(main_.AudioOutDeviceName); }

bool TMainOptionsHost::SwitchAudioDevice(int index) {
  const auto devices = EnabledAudioDevices();
  if (index < 0 || std::size_t(index) >= devices.size()) return false;
  return AudioInit(devices[std::size_t(index)].first, kAudioRate);
}

QString TMainOptionsHost::StoredAudioDeviceName() const { return main_.AudioOutDeviceName; }

void TMainOptionsHost::AudioDeviceChosen(const QString& name) {
  main_.AudioOutDeviceName = name;
  WriteStrToReg(main_.MyRegistry, QStringLiteral("AudioOutDeviceName"), name);
}
