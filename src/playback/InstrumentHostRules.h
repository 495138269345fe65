#pragma once
// The rules of the instrument's host that need no device: how audio devices
// are named and ordered, which rate and buffer a device gets, the set-up
// summary, the error texts and the answers to the instrument's questions.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/AudioBackend.h"

// One usable audio output, as the host lists it.
struct TAudioDeviceEntry {
  bool DefaultDev = false;
  std::int32_t DeviceID = 0;  // the audio layer's device number, from 1
  QString Driver;
  std::int32_t ErrorCode = 0;
  bool InitOK = false;
  QString Name;  // cleaned display name
  bool operator==(const TAudioDeviceEntry&) const = default;
};

// "Speakers (2- USB Audio)" as "USB Audio (2) - Speakers"; a name without a
// usable bracket pair stays as it is.
QString CleanDeviceName(const QString& raw);
// With two or more devices: names cleaned (where two cleaned names collide,
// those keep their raw names) and sorted case-insensitively by name, number
// and driver. A single device keeps its raw name.
void CleanAndSortDevices(std::vector<TAudioDeviceEntry>& devices);

// The output rate for a device's information.
std::int32_t ChooseDeviceSampleRate(const TAudioInfo& info);
// `bufferMs` of audio at `rate` in bytes, a multiple of 8 (one stereo float frame).
std::uint32_t LatencyBytes(std::uint32_t bufferMs, std::uint32_t rate);

struct TAudioSetupValues {
  std::int32_t MinBuf = 0;
  std::uint32_t LatencyTime = 0;
  std::uint32_t UpdatePeriod = 0;
  std::uint32_t BufferTime = 0;
  std::uint32_t SampleRate = 0;
};
// The five set-up lines the settings dialog shows, separated by CR.
QString AudioHintText(const TAudioSetupValues& values);

// The thread's last audio error: "BASS_OK", or Error "<name>" (German Fehler).
QString BassErrorText(std::int32_t code);

// The answer to the instrument's call of its host. The instrument is asked to
// re-read its information for action 3 opcode 13 (`reread`).
std::intptr_t HostCallbackAnswer(std::int32_t action, std::int32_t opcode, bool* reread = nullptr);
