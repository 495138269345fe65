#pragma once
// Builds Standard MIDI File bytes for tests: a header and track chunks whose
// lengths are computed, events placed by absolute tick (At) or by delta (Delta).
//
//   TSmfFile file(1, 480);
//   file.AddTrack().Name("Piano").At(0).NoteOn(0, 60, 100).At(480).NoteOff(0, 60).End();
//   QByteArray bytes = file.Bytes();
#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <optional>

// The variable-length quantity of a value (any number of bytes).
QByteArray VarLen(std::uint64_t value);
// A byte string from numbers: Bytes({0x43, 0x7B, 0x01}).
QByteArray Bytes(std::initializer_list<int> bytes);

class TSmfTrack {
 public:
  // Places the next event at an absolute tick of this track (not before the last one).
  TSmfTrack& At(std::uint32_t tick);
  // Places the next event this many ticks after the last one.
  TSmfTrack& Delta(std::uint32_t delta);

  // Events; each writes the pending delta first.
  TSmfTrack& Channel(int status, int data1, int data2 = -1);  // data2 < 0: one data byte
  TSmfTrack& NoteOn(int channel, int key, int velocity);
  TSmfTrack& NoteOff(int channel, int key, int velocity = 64);
  TSmfTrack& Control(int channel, int controller, int value);
  TSmfTrack& Program(int channel, int program);
  TSmfTrack& RunningData(int data1, int data2 = -1);  // data bytes under running status
  TSmfTrack& Meta(int type, const QByteArray& data);
  TSmfTrack& Text(int type, const QByteArray& text) { return Meta(type, text); }
  TSmfTrack& Name(const QByteArray& name) { return Meta(0x03, name); }
  TSmfTrack& Lyric(const QByteArray& text) { return Meta(0x05, text); }
  TSmfTrack& Tempo(std::uint32_t microsecondsPerQuarter);
  TSmfTrack& TimeSig(int numerator, int exponent, int clocks = 24, int thirtySeconds = 8);
  TSmfTrack& KeySig(int sf, int mi);
  TSmfTrack& SeqSpecific(const QByteArray& data) { return Meta(0x7F, data); }
  TSmfTrack& XFChord(int root, int type, int bassNote = 0x7F, int bassType = 0x7F);
  TSmfTrack& Sysex(const QByteArray& dataAfterLength, std::uint8_t status = 0xF0);
  TSmfTrack& End();  // FF 2F 00

  // Bytes written verbatim (no delta).
  TSmfTrack& Raw(std::initializer_list<int> bytes);
  TSmfTrack& Raw(const QByteArray& bytes);

  // The chunk length written into the header instead of the real one.
  std::optional<std::uint32_t> LengthOverride;
  // The bytes of the events, as written so far.
  const QByteArray& Data() const { return data_; }

 private:
  void WriteDelta();
  QByteArray data_;
  std::uint32_t tick_ = 0;
  std::uint32_t pending_ = 0;
};

class TSmfFile {
 public:
  TSmfFile(int format, int division) : format_(format), division_(division) {}
  TSmfTrack& AddTrack();
  // The track count written into the header instead of the real one.
  std::optional<int> AnnouncedTracks;
  // Bytes appended after the last chunk.
  QByteArray Trailer;
  QByteArray Bytes() const;

 private:
  int format_;
  int division_;
  std::list<TSmfTrack> tracks_;  // stable references
};
