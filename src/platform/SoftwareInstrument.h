#pragma once
// The software instrument the song plays through when no MIDI port is used: a
// synthesizer fed raw MIDI messages that renders interleaved float stereo.
// The real one is FluidSynth over a General MIDI/GS SoundFont found at fixed
// paths; tests put a fake in its place.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// What a loaded instrument says about itself.
struct TInstrumentInfo {
  std::uint32_t UniqueID = 0;
  bool HasEditor = false;
  std::int32_t InstrumentFlag = 0;  // 1 when it plays notes
  std::uint32_t InitialDelay = 0;   // frames between an event and its sound
};

// The instrument's identity: the four characters 'scva'.
inline constexpr std::uint32_t kInstrumentUniqueID = 0x73637661;

class ISoftwareInstrument {
 public:
  virtual ~ISoftwareInstrument() = default;
  virtual TInstrumentInfo Info() const = 0;
  // Both may be called from any thread, also while another renders; neither
  // throws, and the synthesizer's neither allocates.
  virtual void ShortEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;
  virtual void Sysex(QByteArrayView body) = 0;  // the message without its F0 and F7
  // Fills `count` interleaved stereo frames.
  virtual void Render(float* frames, std::size_t count) = 0;
};

// A channel message as the synthesizer takes it: the data bytes masked to
// 7 bits, a note-on of velocity 0 as a note-off, the pitch bend as one 14-bit
// value in Data1. Statuses outside $80..$EF give None.
enum class TInstrumentEventKind {
  None, NoteOff, NoteOn, KeyPressure, Controller, Program, ChannelPressure, PitchBend
};
struct TInstrumentEvent {
  TInstrumentEventKind Kind = TInstrumentEventKind::None;
  int Channel = 0;
  int Data1 = 0;
  int Data2 = 0;
  bool operator==(const TInstrumentEvent&) const = default;
};
TInstrumentEvent DecodeShortEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

// A system-exclusive message without its leading F0 and its final F7, where
// present: a view into `message`.
QByteArrayView SysexBody(QByteArrayView message);

// The SoundFonts looked for, best first: the GS set, the full General MIDI
// set, the small one that FluidSynth's own package depends on.
QStringList SoundFontPaths();
void SetSoundFontPathsForTests(const QStringList& paths);  // empty restores the fixed paths
// The first of them that is a regular file; empty when none is.
QString FirstSoundFont();
// The first regular file of the list after `path`; empty when there is none
// or `path` is not in the list.
QString SoundFontBelow(const QString& path);

// Makes the instrument of the SoundFont at `path` rendering at `rate`; null,
// with the audio layer's error code, when it cannot.
using TInstrumentFactory =
    std::function<std::unique_ptr<ISoftwareInstrument>(int rate, const QString& path, std::int32_t& error)>;
std::unique_ptr<ISoftwareInstrument> CreateSoftwareInstrument(int rate, const QString& path,
                                                              std::int32_t& error);
// Instruments made from now on come from `factory`; empty restores FluidSynth.
void UseInstrumentForTests(TInstrumentFactory factory);
