/*
 * Builds Standard MIDI File bytes in one shared byte array. TMidiFileEncoder writes the "MThd"
 * header with a zero track count. Each TTrackChunkEncoder appends "MTrk" and a placeholder length,
 * writes its events in the order Put receives them, and Close patches that length. Finish then
 * writes the count in. Because every chunk appends to the same array and Close measures up to its
 * end, each chunk must be closed by EndTrack before the next BeginTrack.
 */
#include "model/MidiFileEncoder.h"

#include <algorithm>

#include "base/MidiError.h"
#include "base/Win1252.h"
#include "model/ChainEdit.h"
#include "model/Syllables.h"

namespace {

constexpr std::uint8_t kMeta = 0xFF;
constexpr std::int16_t kEndOfTrackType = 0x2F;
// Four 7-bit groups hold 28 bits, the most a variable-length quantity can carry.
constexpr std::int64_t kLargestVarLen = 0x0FFFFFFF;

void AppendBigEndian(QByteArray& out, std::uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
    out.append(char((value >> shift) & 0xFF));
}

void PatchBigEndian(QByteArray& out, qsizetype at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = char((value >> (8 * (bytes - 1 - i))) & 0xFF);
}

// Program change and channel pressure carry one data byte, the others two.
std::int32_t ChannelMessageLength(std::uint8_t status) {
  // The length counts the status byte, so 2 means one data byte.
  return (status >= 0xC0 && status <= 0xDF) ? 2 : 3;
}

bool IsRealTimeByte(std::uint8_t command) {
  return command == 0xF8 || command == 0xFA || command == 0xFB || command == 0xFC;
}

}  // namespace

void RaiseMidiCodingError() {
  RaiseMidiError(QStringLiteral("Fehler bei der kodierung der MidiDatei!"),
                 QStringLiteral("Error coding the midi file!"));
}

// For example, 200 splits into the groups 0x48 and 0x01 and is written as 0x81 0x48.
void AppendVarLen(QByteArray& out, std::int64_t value) {
  if (value < 0 || value > kLargestVarLen) RaiseMidiCodingError();
  char groups[4];
  int count = 0;
  // The do-while gives zero a single 0x00 byte.
  do {
    groups[count++] = char(value & 0x7F);
    value >>= 7;
  } while (value > 0);
  while (count > 1) out.append(char(groups[--count] | 0x80));
  out.append(groups[0]);
}

bool IsEndOfTrack(const TypMidiEvent& event) { return IsMetaEvent(event, kEndOfTrackType); }

bool IsChannelStatus(std::uint8_t status) { return status >= 0x80 && status <= 0xEF; }

bool WritesUnderscoresAsBlanks(const TypMidiEvent& event) {
  if (!IsMetaEvent(event, kLyricMetaType)) return false;
  const QByteArray text = event.Meta.left(event.DLength);
  return text.contains('_') && !IsBarMarker(DecodeWin1252(text));
}

bool WritesNothing(const TypMidiEvent& event) {
  // The End of Track is exempt because a chunk must end with it even though it has no data.
  return event.DType == 2 && event.DLength == 0 && event.MType != kEndOfTrackType;
}

TTrackChunkEncoder::TTrackChunkEncoder(QByteArray& file, std::int64_t endOfTracks)
    : file_(file), endOfTracks_(endOfTracks) {
  file_.append("MTrk", 4);
  // The offset of the placeholder length, which Close overwrites.
  lengthField_ = file_.size();
  AppendBigEndian(file_, 0, 4);
}

void TTrackChunkEncoder::Put(const TypMidiEvent& event) {
  if (event.DType == 1) return PutChannelMessage(event);
  if (event.DType != 2 || event.DLength < 0 || event.DLength > event.Meta.size())
    RaiseMidiCodingError();
  if (WritesNothing(event)) return;  // takes no delta and keeps running status

  // PutDelta still clamps to the reference, so with endOfTracks_ 1920 and a latest event at 2000
  // the End of Track gets delta 0.
  PutDelta(IsEndOfTrack(event) ? std::max<std::int64_t>(endOfTracks_, event.Position) : event.Position);
  // A channel message after a sysex, meta or real-time event has to write its status byte again.
  runningStatus_ = 0;
  switch (event.Command) {
    case 0xF0:
    case 0xF7:
      file_.append(char(event.Command));
      // A sysex is written as status, length and data, with no type byte.
      PutData(event, false);
      return;
    case kMeta:
      PutMeta(event);
      return;
    default:
      if (!IsRealTimeByte(event.Command)) RaiseMidiCodingError();
      file_.append(char(event.Command));
  }
}

void TTrackChunkEncoder::PutDelta(std::int64_t position) {
  // With reference_ 480 and position 300, the delta is 0 and reference_ stays 480.
  AppendVarLen(file_, std::max<std::int64_t>(0, position - reference_));
  reference_ = std::max<std::int64_t>(reference_, position);
}

// A status byte that is no channel status, a length that does not fit the
// status or a data byte with bit 7 set would make the reader misread every
// event after it.
void TTrackChunkEncoder::PutChannelMessage(const TypMidiEvent& event) {
  const std::uint8_t status = event.Command;
  if (!IsChannelStatus(status) || event.DLength != ChannelMessageLength(status))
    RaiseMidiCodingError();
  // DLength includes the status byte.
  const std::int32_t dataBytes = event.DLength - 1;
  for (std::int32_t i = 0; i < dataBytes; ++i)
    if (event.Value[std::size_t(i)] > 0x7F) RaiseMidiCodingError();

  PutDelta(event.Position);
  if (status != runningStatus_) {
    file_.append(char(status));
    runningStatus_ = status;
  }
  for (std::int32_t i = 0; i < dataBytes; ++i) file_.append(char(event.Value[std::size_t(i)]));
}

void TTrackChunkEncoder::PutMeta(const TypMidiEvent& event) {
  if (event.MType < 0 || event.MType > 0xFF) RaiseMidiCodingError();
  file_.append(char(kMeta));
  file_.append(char(event.MType));
  // Only the End of Track reaches this branch, because WritesNothing has already dropped every
  // other empty meta event; its length byte is 0.
  if (event.DLength == 0)
    file_.append('\0');
  else
    PutData(event, WritesUnderscoresAsBlanks(event));
}

void TTrackChunkEncoder::PutData(const TypMidiEvent& event, bool blanksForUnderscores) {
  AppendVarLen(file_, event.DLength);
  const qsizetype start = file_.size();
  file_.append(event.Meta.constData(), event.DLength);
  if (blanksForUnderscores)
    std::replace(file_.begin() + start, file_.end(), '_', ' ');
}

void TTrackChunkEncoder::Close() {
  // This excludes the "MTrk" tag and the 4-byte length field itself.
  const qsizetype length = file_.size() - lengthField_ - 4;
  if (length > qsizetype(0xFFFFFFFF)) RaiseMidiCodingError();
  PatchBigEndian(file_, lengthField_, std::uint32_t(length), 4);
}

TMidiFileEncoder::TMidiFileEncoder(std::uint16_t format, std::uint16_t timeBase, std::int64_t endOfTracks)
    : endOfTracks_(endOfTracks) {
  file_.append("MThd", 4);
  AppendBigEndian(file_, 6, 4);
  AppendBigEndian(file_, format, 2);
  AppendBigEndian(file_, 0, 2);  // the track count, filled in by Finish
  AppendBigEndian(file_, timeBase, 2);
}

TTrackChunkEncoder TMidiFileEncoder::BeginTrack() {
  ++tracks_;
  return TTrackChunkEncoder(file_, endOfTracks_);
}

void TMidiFileEncoder::EndTrack(TTrackChunkEncoder& chunk) {
  chunk.Close();
  // EncodedToOneEnd reads this maximum to decide whether to encode the file again with a later
  // end.
  latest_ = std::max(latest_, chunk.Latest());
}

void TMidiFileEncoder::PutTrack(const TypMidiEvent* first) {
  TTrackChunkEncoder chunk = BeginTrack();
  for (const TypMidiEvent* e = first; e; e = e->NextEvent) chunk.Put(*e);
  EndTrack(chunk);
}

QByteArray TMidiFileEncoder::Finish() {
  if (tracks_ > 0xFFFF) RaiseMidiCodingError();
  // The track count sits at offset 10, behind "MThd", the header length and the format.
  PatchBigEndian(file_, 10, std::uint32_t(tracks_), 2);
  return file_;
}
