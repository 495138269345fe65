// The main text of a Word 97 document (.doc): the WordDocument stream's FIB
// leads to the piece table in the table stream, whose pieces hold the text as
// Windows-1252 bytes or UTF-16.
#include <vector>

#include "base/Win1252.h"
#include "platform/CompoundFile.h"
#include "platform/DocumentReading.h"

namespace {

constexpr std::uint16_t kWordIdent = 0xA5EC;
constexpr std::uint16_t kFirstWord97Fib = 193;
constexpr std::uint16_t kEncrypted = 0x0100;
constexpr std::uint16_t kTableIsOne = 0x0200;
constexpr std::uint32_t kCompressed = 0x40000000;
constexpr int kClxPair = 33;  // fcClx/lcbClx in FibRgFcLcb

struct TFib {
  bool OneTable = false;
  std::uint32_t MainTextLength = 0;  // ccpText
  std::uint32_t ClxOffset = 0;
  std::uint32_t ClxLength = 0;
};

TFib ReadFib(const TByteView& word) {
  if (word.U16(0) != kWordIdent) RaiseUnreadableDocument("not a Word document");
  if (word.U16(2) < kFirstWord97Fib) RaiseUnreadableDocument("Word before 97");
  const std::uint16_t flags = word.U16(10);
  if (flags & kEncrypted) RaiseUnreadableDocument("encrypted");
  // The FIB's fixed base is 32 bytes, then a 16-bit count of FibRgW words at offset 32; at two
  // bytes each, the count of longs sits at 34 + 2 × that count.
  const std::int64_t longs = 34 + 2 * std::int64_t(word.U16(32));  // behind FibRgW
  const std::uint16_t longCount = word.U16(longs);
  if (longCount < 4) RaiseUnreadableDocument("short FIB");
  // Example: 14 words put longs at 62; with 22 longs, the count of fc/lcb pairs sits at 62 + 2 +
  // 88 = 152.
  const std::int64_t pairs = longs + 2 + 4 * std::int64_t(longCount);
  if (word.U16(pairs) <= kClxPair) RaiseUnreadableDocument("short FIB");
  // Each pair is 8 bytes after its 2-byte count; the check above asks for more than 33 pairs, so
  // pair 33 is inside the FIB.
  const std::int64_t clx = pairs + 2 + 8 * kClxPair;
  // ccpText is the fourth long, at longs + 2 + 12, which the check for at least 4 longs keeps in
  // range.
  return {bool(flags & kTableIsOne), word.U32(longs + 2 + 12), word.U32(clx), word.U32(clx + 4)};
}

struct TPiece {
  std::uint32_t Start = 0;  // character position
  std::uint32_t End = 0;
  std::uint32_t Fc = 0;
};

// The piece table of the CLX: Prc entries first, then the Pcdt.
std::vector<TPiece> ReadPieces(const TByteView& clx) {
  std::int64_t at = 0;
  // Type-1 entries are skipped by their signed 16-bit size; the first other type byte ends the
  // loop.
  while (clx.U8(at) == 0x01) {
    const std::int16_t length = std::int16_t(clx.U16(at + 1));
    if (length < 0) RaiseUnreadableDocument("bad Prc");
    at += 3 + length;
  }
  if (clx.U8(at) != 0x02) RaiseUnreadableDocument("no piece table");
  const std::int64_t length = clx.U32(at + 1);
  const TByteView plc(clx.Slice(at + 5, length));
  // A PLC of n pieces holds n + 1 character positions and n 8-byte descriptors, 12n + 4 bytes: two
  // pieces take 28.
  if (length < 4 || (length - 4) % 12 != 0) RaiseUnreadableDocument("bad piece table");
  const std::int64_t count = (length - 4) / 12;
  std::vector<TPiece> pieces;
  for (std::int64_t i = 0; i < count; ++i) {
    // The descriptors follow the n + 1 positions, and the file offset lies 2 bytes into each one.
    const TPiece piece{plc.U32(4 * i), plc.U32(4 * (i + 1)), plc.U32(4 * (count + 1) + 8 * i + 2)};
    if (piece.End < piece.Start) RaiseUnreadableDocument("pieces out of order");
    pieces.push_back(piece);
  }
  return pieces;
}

QString Utf16LE(QByteArrayView bytes) {
  // An odd trailing byte is dropped by the halving.
  QString text(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = QChar(char16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8));
  return text;
}

// The first `length` characters of the text.
QString MainText(const TByteView& word, const std::vector<TPiece>& pieces, std::uint32_t length) {
  QString text;
  for (const TPiece& piece : pieces) {
    // The text's size so far is the character position reached; pieces beyond the wanted length
    // are never read.
    if (std::uint32_t(text.size()) >= length) break;
    // Each piece must start exactly where the text so far ends, so overlapping, repeated or
    // unordered pieces are refused.
    if (piece.Start != std::uint32_t(text.size())) RaiseUnreadableDocument("pieces with a gap");
    // The last piece is cut at the length: a piece 90..120 with length 100 yields 10 characters.
    const std::int64_t count = std::min(piece.End, length) - piece.Start;
    // A flagged offset holds one byte per character at half its value; an unflagged one holds two
    // bytes per character at the offset itself.
    if (piece.Fc & kCompressed)
      text += DecodeWin1252(word.Slice((piece.Fc & ~kCompressed) / 2, count).toByteArray());
    else
      text += Utf16LE(word.Slice(piece.Fc, 2 * count));
  }
  // Fewer characters than ccpText means the pieces ended before the main text did.
  if (std::uint32_t(text.size()) < length) RaiseUnreadableDocument("text past the pieces");
  return text;
}

// Paragraph, line, page and cell marks end a line; a field shows its result,
// not its code, whatever its nesting.
QStringList TextLines(const QString& text) {
  TTextLines lines;
  std::vector<bool> fieldInCode;
  // One entry per open field, true while its code is being read; codesOpen counts the true
  // entries, so marks and text inside any field's code are dropped.
  std::size_t codesOpen = 0;
  for (const QChar c : text) {
    switch (c.unicode()) {
      case 0x0D: case 0x0B: case 0x0C: case 0x07:
        if (codesOpen == 0) lines.EndLine();
        break;
      case 0x13:
        fieldInCode.push_back(true);
        ++codesOpen;
        break;
      case 0x14:
        // A separator with no open field, or in a field already past its code, changes nothing.
        if (!fieldInCode.empty() && fieldInCode.back()) {
          fieldInCode.back() = false;
          --codesOpen;
        }
        break;
      case 0x15:
        if (!fieldInCode.empty()) {
          // The end closes the innermost field; an end with no open field is ignored.
          if (fieldInCode.back()) --codesOpen;
          fieldInCode.pop_back();
        }
        break;
      case 0x01: case 0x02: case 0x05: case 0x08: case 0x1F:
        break;
      default:
        // Character 0x1E is shown as '-'.
        if (codesOpen == 0) lines.Append(c.unicode() == 0x1E ? QChar(u'-') : c);
    }
  }
  return lines.Finish();
}

}  // namespace

QStringList WordDocTextLines(const QByteArray& bytes) {
  const TCompoundFile file(bytes);
  const QByteArray wordStream = file.Stream(QStringLiteral("WordDocument"));
  const TByteView word(wordStream);
  const TFib fib = ReadFib(word);
  // A FIB flag chooses which of the two table streams holds the CLX.
  const QByteArray tableStream = file.Stream(fib.OneTable ? QStringLiteral("1Table") : QStringLiteral("0Table"));
  const TByteView clx(TByteView(tableStream).Slice(fib.ClxOffset, fib.ClxLength));
  return TextLines(MainText(word, ReadPieces(clx), fib.MainTextLength));
}
