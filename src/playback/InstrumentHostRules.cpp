/*
 * Rules of the instrument host that depend on no device. Names of the form "outer (inner)" become
 * "inner - outer" and are then sorted. An output rate and a frame-aligned buffer size are derived
 * from a device's figures. The set-up summary, the error text and the callback answers are built
 * here.
 */
#include "playback/InstrumentHostRules.h"

#include <QStringList>
#include <algorithm>
#include <map>

#include "base/Language.h"
#include "platform/AudioErrors.h"

namespace {

// The "(" matching the last ")", counting nesting from the end; -1 when none.
qsizetype MatchingOpenBracket(const QString& name, qsizetype close) {
  // Walking back from `close`, each ")" deepens and each "(" closes a level; for "Out (A (B))" the
  // "(" at index 4 matches, not the one at 7.
  int depth = 0;
  for (qsizetype i = close; i >= 0; --i) {
    if (name[i] == u')') ++depth;
    if (name[i] == u'(' && --depth == 0) return i;
  }
  return -1;
}

// The outer part renamed for the interfaces whose names say nothing.
QString RenamedOuter(const QString& inner, const QString& outer) {
  if (inner == u"RME Babyface") {
    if (outer == u"Lautsprecher") return QStringLiteral("Analog (1+2)");
    if (outer == u"SPDIF/ADAT (1+2)") return QStringLiteral("ADAT (1+2)");
  }
  if (inner == u"Realtek(R) Audio" && outer == u"Realtek Digital Output") return QStringLiteral("Digital Output");
  return outer;
}

// "2- USB Audio" as "USB Audio (2)", for 2 to 9.
QString MovedIndex(const QString& inner) {
  // Only one digit from 2 to 9 before "- " moves, so "1- x" and "10- x" stay unchanged.
  for (char k = '2'; k <= '9'; ++k) {
    if (inner.startsWith(QString(QChar(k)) + QStringLiteral("- ")))
      return inner.mid(3) + QStringLiteral(" (") + QChar(k) + u')';
  }
  return inner;
}

}  // namespace

QString CleanDeviceName(const QString& raw) {
  const qsizetype close = raw.lastIndexOf(u')');
  if (close < 0) return raw;
  const qsizetype open = MatchingOpenBracket(raw, close);
  if (open < 2) return raw;  // fewer than two characters before it: kept
  const QString inner = raw.mid(open + 1, close - open - 1);
  // The text before the "(", less one trailing space, becomes the outer part; "Out (A (B))" gives
  // "A (B) - Out".
  QString outer = raw.left(open);
  if (outer.endsWith(u' ')) outer.chop(1);
  return MovedIndex(inner) + QStringLiteral(" - ") + RenamedOuter(inner, outer);
}

void CleanAndSortDevices(std::vector<TAudioDeviceEntry>& devices) {
  if (devices.size() < 2) return;
  std::map<QString, int> uses;
  std::vector<QString> cleaned;
  for (const TAudioDeviceEntry& device : devices) {
    cleaned.push_back(CleanDeviceName(device.Name));
    ++uses[cleaned.back()];
  }
  for (std::size_t i = 0; i < devices.size(); ++i)
    if (uses[cleaned[i]] == 1) devices[i].Name = cleaned[i];
  auto key = [](const TAudioDeviceEntry& d) {
    // Numbers compare as text, so with equal names device 10 sorts before device 9; stable_sort
    // keeps list order for equal keys.
    return d.Name + u'\t' + QString::number(d.DeviceID) + u'\t' + d.Driver;
  };
  std::stable_sort(devices.begin(), devices.end(), [&](const TAudioDeviceEntry& a, const TAudioDeviceEntry& b) {
    return QString::compare(key(a), key(b), Qt::CaseInsensitive) < 0;
  });
}

std::int32_t ChooseDeviceSampleRate(const TAudioInfo& info) {
  if (info.Freq != 0) return info.Freq;
  // Within a range, 44100 is preferred, then 48000, and 44100 is also the fallback when the range
  // holds neither, e.g. 8000 to 32000.
  if (info.MinRate == info.MaxRate) return info.MaxRate;
  auto within = [&](std::int32_t rate) { return info.MinRate <= rate && rate <= info.MaxRate; };
  if (within(44100)) return 44100;
  if (within(48000)) return 48000;
  return 44100;
}

std::uint32_t LatencyBytes(std::uint32_t bufferMs, std::uint32_t rate) {
  // bufferMs * rate / 125 is bytes at 8 per frame, in 64-bit math; /8*8 drops a partial frame: 3
  // ms at 44100 gives 1058, then 1056.
  return std::uint32_t(std::uint64_t(bufferMs) * rate / 125 / 8 * 8);
}

QString AudioHintText(const TAudioSetupValues& v) {
  return QStringLiteral("BASSInfo.minbuf: %1\rAudioLatencyTime: %2\rAudioUpdatePeriod: %3\r"
                        "AudioBufferTime: %4\rDeviceSampleRate: %5")
      .arg(v.MinBuf)
      .arg(v.LatencyTime)
      .arg(v.UpdatePeriod)
      .arg(v.BufferTime)
      .arg(v.SampleRate);
}

QString BassErrorText(std::int32_t code) {
  const QString name = AudioErrorName(code);
  if (code == 0) return name;
  return Tr(QStringLiteral("Fehler"), QStringLiteral("Error")) + QStringLiteral(" \"") + name + u'"';
}

std::intptr_t HostCallbackAnswer(std::int32_t action, std::int32_t opcode, bool* reread) {
  // reread is cleared first, so a caller sees true only for action 3 with opcode 13.
  if (reread) *reread = false;
  if (action == 1 || action == 2) return 1;
  if (action != 3) return 0;
  switch (opcode) {
    case 4: case 6: case 15: case 43: case 44: return 1;
    case 13:
      if (reread) *reread = true;
      return 1;
    default: return 0;
  }
}
