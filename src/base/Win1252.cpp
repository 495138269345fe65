/*
 * Converts between Windows-1252 bytes and text: one fixed table covers bytes 0x80 to 0x9F, and
 * every other byte maps both ways to the character of the same number.
 */
#include "base/Win1252.h"

#include <array>

namespace {

// Characters of the bytes 0x80..0x9F; the unassigned ones keep their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t CharOfByte(unsigned char b) {
  return (b >= 0x80 && b <= 0x9F) ? kHighControls[b - 0x80] : char16_t(b);
}

}  // namespace

int Win1252ByteOf(char32_t c) {
  // Below 0x80 and from 0xA0 to 0xFF, the code page and Unicode share numbers.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return int(0x80 + i);
  return -1;
}

QString DecodeWin1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char b : bytes) text.append(QChar(CharOfByte(static_cast<unsigned char>(b))));
  return text;
}

QByteArray EncodeWin1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A surrogate pair becomes a single '?'; a lone surrogate falls through to the lookup, which
    // finds no byte, so it also gives '?'.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      bytes.append('?');
      ++i;
      continue;
    }
    const int b = Win1252ByteOf(c.unicode());
    bytes.append(b < 0 ? '?' : char(b));
  }
  return bytes;
}
