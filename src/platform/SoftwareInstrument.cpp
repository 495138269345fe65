/*
 * Decodes raw channel messages into the synthesizer's event form, strips sysex framing, and picks
 * the SoundFont and the maker of instruments. One mutex guards both test overrides, the SoundFont
 * list and the factory. It is held only to read or replace them, never across file checks or
 * instrument creation. SoundFontPaths returns a copy, so FirstSoundFont and SoundFontBelow test
 * files without the lock, and CreateSoftwareInstrument falls back to FluidSynth when no factory is
 * set.
 */
#include "platform/SoftwareInstrument.h"

#include <QFileInfo>
#include <mutex>

#include "platform/SoftwareInstrumentFluid.h"

namespace {
std::mutex g_mutex;
QStringList g_soundFontPaths;
TInstrumentFactory g_factory;

bool IsRegularFile(const QString& path) { return QFileInfo(path).isFile(); }
}  // namespace

TInstrumentEvent DecodeShortEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  // The low nibble is the channel, 0..15; masking keeps each data byte in 0..127 even with its top
  // bit set, so 0x85 becomes 5.
  const int channel = status & 0x0F;
  const int d1 = data1 & 0x7F;
  const int d2 = data2 & 0x7F;
  using K = TInstrumentEventKind;
  switch (status & 0xF0) {
    case 0x80: return {K::NoteOff, channel, d1, 0};
    // Velocity 0 after masking counts as a note-off: 0x90 0x3C 0x00 gives NoteOff on channel 0,
    // note 60.
    case 0x90: return d2 == 0 ? TInstrumentEvent{K::NoteOff, channel, d1, 0}
                              : TInstrumentEvent{K::NoteOn, channel, d1, d2};
    case 0xA0: return {K::KeyPressure, channel, d1, d2};
    case 0xB0: return {K::Controller, channel, d1, d2};
    case 0xC0: return {K::Program, channel, d1, 0};
    case 0xD0: return {K::ChannelPressure, channel, d1, 0};
    // Data1 holds the low 7 bits and data2 the high 7: 0x00 0x40 gives 64*128 + 0 = 8192, the
    // middle of 0..16383.
    case 0xE0: return {K::PitchBend, channel, d2 * 128 + d1, 0};
    // Statuses below 0x80, and 0xF0..0xFF, give the default event of kind None.
    default: return {};
  }
}

QByteArrayView SysexBody(QByteArrayView message) {
  // Each marker is dropped only where present, so an unframed body passes through unchanged; the
  // result views the caller's bytes.
  if (message.startsWith(char(0xF0))) message = message.sliced(1);
  if (message.endsWith(char(0xF7))) message.chop(1);
  return message;
}

QStringList SoundFontPaths() {
  std::lock_guard lock(g_mutex);
  // An empty override means the fixed list, which is why setting an empty list restores it.
  if (!g_soundFontPaths.isEmpty()) return g_soundFontPaths;
  return {QStringLiteral("/usr/share/sounds/sf2/FluidR3_GS.sf2"),
          QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"),
          QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")};
}

void SetSoundFontPathsForTests(const QStringList& paths) {
  std::lock_guard lock(g_mutex);
  g_soundFontPaths = paths;
}

QString FirstSoundFont() {
  for (const QString& path : SoundFontPaths())
    if (IsRegularFile(path)) return path;
  return {};
}

QString SoundFontBelow(const QString& path) {
  const QStringList paths = SoundFontPaths();
  const qsizetype at = paths.indexOf(path);
  // A path not in the list, compared exactly, gives nothing rather than a search from the start.
  if (at < 0) return {};
  for (qsizetype i = at + 1; i < paths.size(); ++i)
    if (IsRegularFile(paths[i])) return paths[i];
  return {};
}

std::unique_ptr<ISoftwareInstrument> CreateSoftwareInstrument(int rate, const QString& path,
                                                              std::int32_t& error) {
  TInstrumentFactory factory;
  {
    std::lock_guard lock(g_mutex);
    // Copied so the factory runs without the lock; a test replacing it meanwhile does not affect
    // this call.
    factory = g_factory;
  }
  return factory ? factory(rate, path, error) : LoadFluidInstrument(rate, path, error);
}

void UseInstrumentForTests(TInstrumentFactory factory) {
  std::lock_guard lock(g_mutex);
  g_factory = std::move(factory);
}
