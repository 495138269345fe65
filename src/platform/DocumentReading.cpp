/*
 * Helpers shared by the document readers. TByteView sends every read through Require, so a bad
 * offset or length raises EUnreadableDocument and never reads past the block. TTextLines builds
 * lines one character at a time, and SplitTextLines feeds it.
 */
#include "platform/DocumentReading.h"

void RaiseUnreadableDocument(const char* why) { throw EUnreadableDocument(why); }

void TByteView::Require(std::int64_t offset, std::int64_t length) const {
  // The check is length > size - offset rather than offset + length > size, so a huge length
  // cannot overflow the sum; with size 10, offset 8 and length 4, 4 > 2 raises.
  if (offset < 0 || length < 0 || offset > bytes_.size() || length > bytes_.size() - offset)
    RaiseUnreadableDocument("read outside the data");
}

std::uint8_t TByteView::U8(std::int64_t offset) const {
  Require(offset, 1);
  return std::uint8_t(bytes_[offset]);
}

std::uint16_t TByteView::U16(std::int64_t offset) const {
  Require(offset, 2);
  return std::uint16_t(std::uint8_t(bytes_[offset]) | std::uint8_t(bytes_[offset + 1]) << 8);
}

std::uint32_t TByteView::U32(std::int64_t offset) const {
  // Built from two checked U16 reads, so a value that starts three bytes before the end fails on
  // the second read.
  return std::uint32_t(U16(offset)) | std::uint32_t(U16(offset + 2)) << 16;
}

std::uint64_t TByteView::U64(std::int64_t offset) const {
  return std::uint64_t(U32(offset)) | std::uint64_t(U32(offset + 4)) << 32;
}

QByteArrayView TByteView::Slice(std::int64_t offset, std::int64_t length) const {
  Require(offset, length);
  return bytes_.sliced(offset, length);
}

void TTextLines::EndLine() {
  lines_.append(line_);
  line_.clear();
}

QStringList TTextLines::Finish() {
  // Only a non-empty pending line is ended, so "a\n" gives one line, not a trailing blank one.
  if (!line_.isEmpty()) EndLine();
  return std::move(lines_);
}

QStringList SplitTextLines(QStringView text) {
  TTextLines lines;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.EndLine();
      // CR LF is one line end: "a\r\nb" gives "a","b", while "a\r\rb" gives "a","","b".
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      lines.Append(c);
    }
  }
  return lines.Finish();
}
