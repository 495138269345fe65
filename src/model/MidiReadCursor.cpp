/*
 * Checked reads for TMidiReadCursor: multi-byte values are built from ReadByte calls, so each byte
 * passes its bounds check, and block bounds are checked in 64-bit arithmetic before any pointer is
 * formed.
 */
#include "model/MidiReadCursor.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "base/MidiError.h"

void RaiseMalformedMidiFile() {
  RaiseMidiError(QStringLiteral("Fehler in der MidiDatei!"), QStringLiteral("Error in midi file!"));
}

TMidiReadCursor::TMidiReadCursor(const QByteArray& data, std::int32_t& position)
    : bytes_(data.constData()), size_(0), pos_(position), home_(position) {
  // Positions are kept as int32, so larger data is refused before its size is narrowed.
  if (data.size() > std::numeric_limits<std::int32_t>::max()) RaiseMalformedMidiFile();
  size_ = std::int32_t(data.size());
}

void TMidiReadCursor::Require(std::int64_t count) const {
  // Comparing against the bytes left, widened to 64 bits, keeps pos_ plus count from overflowing.
  if (pos_ < 0 || count < 0 || count > std::int64_t(size_) - pos_) RaiseMalformedMidiFile();
}

std::uint16_t TMidiReadCursor::ReadUInt16() {
  const std::uint16_t high = ReadByte();
  return static_cast<std::uint16_t>(high << 8 | ReadByte());
}

std::uint32_t TMidiReadCursor::ReadUInt32() {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | ReadByte();
  return value;
}

std::int32_t TMidiReadCursor::ReadChunkLength() {
  const std::uint32_t length = ReadUInt32();
  if (length > std::uint32_t(std::numeric_limits<std::int32_t>::max())) RaiseMalformedMidiFile();
  return std::int32_t(length);
}

bool TMidiReadCursor::ReadTag(const char (&tag)[5]) {
  bool matches = true;
  // All four bytes are read even after a mismatch, so the cursor always ends four bytes on.
  for (const char c : std::string_view(tag, 4))
    if (ReadByte() != static_cast<std::uint8_t>(c)) matches = false;
  return matches;
}

std::int32_t TMidiReadCursor::SkipBlock(std::int32_t length) {
  Require(length);
  const std::int32_t offset = pos_;
  pos_ += length;
  return offset;
}

QByteArray TMidiReadCursor::Block(std::int32_t offset, std::int32_t length) const {
  if (offset < 0 || length < 0 || std::int64_t(offset) + length > size_) RaiseMalformedMidiFile();
  return QByteArray(bytes_ + offset, length);  // a copy: the data may be borrowed
}

void TMidiReadCursor::Seek(std::int64_t position) {
  if (position < 0) RaiseMalformedMidiFile();
  // Example: with 100 bytes, Seek(150) sets position 100, so the next ReadByte raises.
  pos_ = static_cast<std::int32_t>(std::min<std::int64_t>(position, size_));
}
