/*
 * Each track keeps its byte buffer, the tick of its last written event and a pending delta. At or
 * Delta sets the pending delta, and every event writer flushes it before its status byte.
 * TSmfFile::Bytes wraps each track in an MTrk chunk behind an MThd header, all big-endian. Raw
 * appends bytes without flushing, so a pending delta carries on to the next event.
 */
#include "support/SmfBuilder.h"

#include <stdexcept>

namespace {

// Big-endian: 480 is written as 01 E0.
void Put16(QByteArray& out, int v) {
  out.append(char((v >> 8) & 0xFF));
  out.append(char(v & 0xFF));
}

void Put32(QByteArray& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(char((v >> shift) & 0xFF));
}

}  // namespace

// Groups of seven bits, most significant first, all but the last with bit 7 set; 200 becomes 81
// 48, and 0 gives the single byte 00.
QByteArray VarLen(std::uint64_t value) {
  QByteArray groups;
  groups.prepend(char(value & 0x7F));
  while (value >>= 7) groups.prepend(char((value & 0x7F) | 0x80));
  return groups;
}

QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes) out.append(char(b));
  return out;
}

// The delta counts from the last written event, not from an earlier At: At(480) after an event at
// 100 writes 380, and a second At before any event replaces the first.
TSmfTrack& TSmfTrack::At(std::uint32_t tick) {
  if (tick < tick_) throw std::logic_error("TSmfTrack::At goes backwards");
  pending_ = tick - tick_;
  return *this;
}

// Unlike At, there is no check here; it simply replaces any pending delta.
TSmfTrack& TSmfTrack::Delta(std::uint32_t delta) {
  pending_ = delta;
  return *this;
}

void TSmfTrack::WriteDelta() {
  data_.append(VarLen(pending_));
  tick_ += pending_;
  pending_ = 0;
}

TSmfTrack& TSmfTrack::Channel(int status, int data1, int data2) {
  WriteDelta();
  data_.append(char(status));
  data_.append(char(data1));
  // Program passes no second data byte, so a program change writes two bytes after the delta.
  if (data2 >= 0) data_.append(char(data2));
  return *this;
}

TSmfTrack& TSmfTrack::NoteOn(int channel, int key, int velocity) {
  return Channel(0x90 | channel, key, velocity);
}

TSmfTrack& TSmfTrack::NoteOff(int channel, int key, int velocity) {
  return Channel(0x80 | channel, key, velocity);
}

TSmfTrack& TSmfTrack::Control(int channel, int controller, int value) {
  return Channel(0xB0 | channel, controller, value);
}

TSmfTrack& TSmfTrack::Program(int channel, int program) {
  return Channel(0xC0 | channel, program);
}

// Writes no status byte, so the reader takes these bytes under the status of the previous channel
// event.
TSmfTrack& TSmfTrack::RunningData(int data1, int data2) {
  WriteDelta();
  data_.append(char(data1));
  if (data2 >= 0) data_.append(char(data2));
  return *this;
}

TSmfTrack& TSmfTrack::Meta(int type, const QByteArray& data) {
  WriteDelta();
  data_.append(char(0xFF));
  data_.append(char(type));
  // The length is a variable-length quantity: a 200-byte text is preceded by 81 48.
  data_.append(VarLen(std::uint64_t(data.size())));
  data_.append(data);
  return *this;
}

TSmfTrack& TSmfTrack::Tempo(std::uint32_t us) {
  // Three bytes, most significant first: 500000 is written as 07 A1 20.
  return Meta(0x51, Bytes({int(us >> 16 & 0xFF), int(us >> 8 & 0xFF), int(us & 0xFF)}));
}

TSmfTrack& TSmfTrack::TimeSig(int numerator, int exponent, int clocks, int thirtySeconds) {
  return Meta(0x58, Bytes({numerator, exponent, clocks, thirtySeconds}));
}

TSmfTrack& TSmfTrack::KeySig(int sf, int mi) { return Meta(0x59, Bytes({sf, mi})); }

TSmfTrack& TSmfTrack::XFChord(int root, int type, int bassNote, int bassType) {
  return SeqSpecific(Bytes({0x43, 0x7B, 0x01, root, type, bassNote,
                                bassType}));
}

// Its length counts only the bytes after it.
TSmfTrack& TSmfTrack::Sysex(const QByteArray& dataAfterLength, std::uint8_t status) {
  WriteDelta();
  data_.append(char(status));
  data_.append(VarLen(std::uint64_t(dataAfterLength.size())));
  data_.append(dataAfterLength);
  return *this;
}

TSmfTrack& TSmfTrack::End() { return Meta(0x2F, QByteArray()); }

TSmfTrack& TSmfTrack::Raw(std::initializer_list<int> bytes) { return Raw(Bytes(bytes)); }

TSmfTrack& TSmfTrack::Raw(const QByteArray& bytes) {
  data_.append(bytes);
  return *this;
}

// emplace_back on a list leaves references to earlier tracks valid, so a test may keep several
// tracks open at once.
TSmfTrack& TSmfFile::AddTrack() { return tracks_.emplace_back(); }

QByteArray TSmfFile::Bytes() const {
  QByteArray out("MThd");
  Put32(out, 6);
  Put16(out, format_);
  // AnnouncedTracks and LengthOverride let a test write a header that disagrees with its chunks;
  // without them the real counts are written.
  Put16(out, AnnouncedTracks.value_or(int(tracks_.size())));
  Put16(out, division_);
  for (const TSmfTrack& track : tracks_) {
    out.append("MTrk");
    Put32(out, track.LengthOverride.value_or(std::uint32_t(track.Data().size())));
    out.append(track.Data());
  }
  // The trailer follows the last chunk, outside every chunk length.
  out.append(Trailer);
  return out;
}
