/*
 * Answers the settings dialog's questions and carries out its choices by forwarding to the main
 * window, the MIDI player, the instrument form and the tempo editor, reached through the
 * application windows. The output choice switches between two paths: UseMidiPort turns the
 * instrument off and sets the MIDI port, and UseInstrument turns it on with the audio buffer time
 * as its latency. Audio devices are handed out as indices into the instrument form's device list,
 * so AudioDevices, AudioDeviceInUse and SwitchAudioDevice all share one order.
 */
#include "shell/forms/MainOptionsHost.h"

#include <algorithm>
#include <span>

#include "model/forms/LRB_EditTempo.h"
#include "playback/forms/LRB_MidiPlayer.h"
#include "playback/forms/LRB_VSTInstruments.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/LRB_Main.h"
#include "shell/Settings.h"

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

std::vector<TOutputChoice> TMainOptionsHost::MidiOutputs() const {
  const TMidiPlayer& player = *windows_.MidiPlayer;
  std::vector<TOutputChoice> outputs;
  // Only the first MidiOutputListElm entries of the player's list become choices, each keeping its
  // name, device ID and instrument flag.
  for (const TDeviceList& entry : std::span(player.MidiOutputList).first(std::size_t(player.MidiOutputListElm)))
    outputs.push_back({entry.Name, entry.DeviceID, entry.VSTi});
  return outputs;
}

// Failures of the test opening are ignored: the port may be busy now and free at Play.
void TMainOptionsHost::UseMidiPort(std::int32_t deviceId) {
  main_.HideVolumeControls();
  main_.VSTiLatency = 0;
  TMidiPlayer& player = *windows_.MidiPlayer;
  player.UseVSTi = false;
  // The port is closed before its device ID changes and closed again after the test opening, so it
  // is left closed whatever the outcome.
  player.MidiOutput.Close();
  player.MidiOutput.SetDeviceID(deviceId);
  player.MidiOutput.Open();
  player.MidiOutput.Close();
}

void TMainOptionsHost::UseInstrument() {
  main_.ShowVolumeLabel();
  main_.VSTiLatency = std::int32_t(windows_.VSTiForm->AudioBufferTime);
  windows_.MidiPlayer->UseVSTi = true;
}

bool TMainOptionsHost::InstrumentUsable() const {
  const TVSTiForm& host = *windows_.VSTiForm;
  // Usable only when an instrument file is named and at least one audio output device exists.
  return !host.VSTinstrum.FileName.isEmpty() && host.AudioOutDeviceListElm > 0;
}

QStringList TMainOptionsHost::AudioDevices() const {
  QStringList names;
  for (const TVSTiHost::TDeviceList& device : windows_.VSTiForm->AudioOutDeviceList) names << device.Name;
  return names;
}

QString TMainOptionsHost::AudioHint() const { return windows_.VSTiForm->AudioHintString; }

int TMainOptionsHost::AudioDeviceInUse() const {
  const TVSTiForm& host = *windows_.VSTiForm;
  const auto& devices = host.AudioOutDeviceList;
  const auto inUse = std::find_if(devices.begin(), devices.end(), [&](const TVSTiHost::TDeviceList& device) {
    return device.DeviceID == host.AudioOutDeviceID;
  });
  // Index of the first device whose ID is the one in use: IDs 5, 7, 9 with 7 in use give 1, and no
  // match gives -1.
  return inUse == devices.end() ? -1 : int(inUse - devices.begin());
}

bool TMainOptionsHost::SwitchAudioDevice(int index) {
  TVSTiForm& host = *windows_.VSTiForm;
  if (index < 0 || std::size_t(index) >= host.AudioOutDeviceList.size()) return false;
  return host.SwitchAudioDevice(host.AudioOutDeviceList[std::size_t(index)].DeviceID);
}

QString TMainOptionsHost::StoredAudioDeviceName() const { return main_.AudioOutDeviceName; }

void TMainOptionsHost::AudioDeviceChosen(const QString& name) { main_.StoreAudioOutDeviceName(name); }
