#pragma once
#include <QByteArray>
#include <cstdint>

// Raises EMidiError with the text for a malformed file ("Error in midi file!").
// It stands wherever a read, a length or a sum from the file does not fit.
[[noreturn]] void RaiseMalformedMidiFile();

// A read cursor over the bytes of a MIDI file that checks every access. Reading
// past the end, a block longer than the bytes that remain, a variable-length
// quantity of more than four bytes and a chunk length above 2^31 - 1 raise
// EMidiError instead of touching memory outside the data. The last two limits
// are the file format's: no save could write such a quantity or length back,
// so a file that holds one is refused before anything is built from it. The
// cursor starts at the position in the caller's variable and puts its position
// back there when it goes; in between it keeps the position and the data's
// extent in itself, where a song's reading, byte by byte, is fastest. The data
// must not change while the cursor reads it.
class TMidiReadCursor {
 public:
  TMidiReadCursor(const QByteArray& data, std::int32_t& position);
  ~TMidiReadCursor() { home_ = pos_; }
  TMidiReadCursor(const TMidiReadCursor&) = delete;
  TMidiReadCursor& operator=(const TMidiReadCursor&) = delete;

  // Inline: a song's reading takes most of its bytes one by one.
  std::uint8_t ReadByte() {
    if (pos_ < 0 || pos_ >= size_) RaiseMalformedMidiFile();
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }
  std::uint16_t ReadUInt16();  // big-endian
  std::uint32_t ReadUInt32();  // big-endian
  // The 4-byte big-endian length of a chunk.
  std::int32_t ReadChunkLength();
  // Reads four bytes; true when they are `tag`.
  bool ReadTag(const char (&tag)[5]);
  // A variable-length quantity of one to four bytes, 0..0x0FFFFFFF (inline,
  // like ReadByte).
  std::int32_t ReadVarLen() {
    constexpr int kMostBytes = 4;
    std::int32_t value = 0;
    for (int i = 0; i < kMostBytes; ++i) {
      const std::uint8_t byte = ReadByte();
      value = value << 7 | (byte & 0x7F);
      if (!(byte & 0x80)) return value;
    }
    RaiseMalformedMidiFile();
  }
  // Skips a block of `length` bytes and returns its offset.
  std::int32_t SkipBlock(std::int32_t length);
  // A copy of a block inside the data.
  QByteArray Block(std::int32_t offset, std::int32_t length) const;

  std::int32_t Position() const { return pos_; }
  // Moves the cursor; a position beyond the data parks it at the end, where
  // the next read fails.
  void Seek(std::int64_t position);

 private:
  void Require(std::int64_t count) const;

  const char* bytes_;
  std::int32_t size_;
  std::int32_t pos_;
  std::int32_t& home_;
};
