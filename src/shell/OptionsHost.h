#pragma once
// The settings dialog's values and what the dialog needs of the main window:
// the song and its settings, playback, the stored switches and the outputs.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TSongModel;

// The values the dialog edits, filled from the settings on opening.
struct TOptionValues {
  QString CopyrightString;
  std::uint8_t MelodyChannel = 0;   // 0..15
  std::uint8_t QuantizeFactor = 0;  // item index 0..3
  std::uint8_t PlaybackSpeed = 0;   // item index 0..5
  QString MidiOutputDeviceName;
  QString AudioOutDeviceName;
  bool MP11Chords = false;
  bool UseGermanChords = false;
  bool XF_DeleteChordHelper = false;
  bool VSTiEnabled = true;  // the instrument switch for the next start
  bool English = false;     // the language for the next start
};

// The melody list offers channels 1-9 and 11-16: channel value c shows as item
// c below 9, else c - 1 (so value 9, channel 10, shows as "9"); item i stores i
// below 9, else i + 1.
int MelodyChannelItem(std::uint8_t channel);
std::uint8_t MelodyChannelOfItem(int item);

// One entry of the output list: a MIDI port or the software instrument.
struct TOutputChoice {
  QString Name;
  std::int32_t DeviceID = -1;
  bool VSTi = false;
};

class IOptionsHost {
 public:
  virtual ~IOptionsHost() = default;

  virtual TSongModel& Song() = 0;
  // Stops playback when it runs; true when it was playing. Nothing resumes it.
  virtual bool StopPlayback() = 0;
  // The instrument switch as stored for the next start.
  virtual bool VSTiEnabledSetting() const = 0;
  virtual void SetVSTiEnabledSetting(bool enabled) = 0;
  // Stores "Lang" ("en" or "de") alone.
  virtual void WriteLanguage(const QString& lang) = 0;
  // Writes every setting held in the configuration.
  virtual void UpdateConfiguration() = 0;
  // After the playback speed rewrote the tempos: the display follows, the tempo
  // dialog starts from offset 0 and the player stands at 0.
  virtual void PlaybackSpeedChanged() = 0;
  // After the chords were renamed: the lyrics view and an open chord editor show
  // the new names.
  virtual void ChordNamesChanged() = 0;

  // --- Outputs ----------------------------------------------------------------
  virtual std::vector<TOutputChoice> MidiOutputs() const = 0;
  // The port takes over: the volume label hidden, no latency, the instrument
  // route off, the port closed, selected, opened and closed as a test.
  virtual void UseMidiPort(std::int32_t deviceId) = 0;
  // The instrument takes over: the volume label shown, its latency, its route on.
  virtual void UseInstrument() = 0;
  // The instrument file was found and there is at least one audio device.
  virtual bool InstrumentUsable() const = 0;
  virtual QStringList AudioDevices() const = 0;
  virtual QString AudioHint() const = 0;
  // The index of the device in use in AudioDevices, -1 for none.
  virtual int AudioDeviceInUse() const = 0;
  // Moves the audio output to device `index`; false when it did not take over,
  // the old device still playing.
  virtual bool SwitchAudioDevice(int index) = 0;
  // The main window's device name and the stored "AudioOutDeviceName".
  virtual QString StoredAudioDeviceName() const = 0;
  virtual void AudioDeviceChosen(const QString& name) = 0;
};

// The dialog's values as the settings hold them now.
TOptionValues CurrentOptionValues(IOptionsHost& host);

// OK: every value that differs from the settings is taken over, in the dialog's
// order, with its follow-up; the language is stored alone; any other change
// writes the settings once and recomputes the event times. Returns the values
// as applied (the copyright with its closing blank, a refused speed as it was).
TOptionValues ApplyOptions(const TOptionValues& edited, IOptionsHost& host);
