#pragma once
// What the document readers share: the size limit, the failure they raise on a
// damaged document, bounds-checked little-endian reads and the collector of
// the lines they find. The readers raise; ReadDocumentText catches.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

// No document, and no part of one once unpacked, is read beyond this size.
constexpr std::int64_t kMostDocumentBytes = std::int64_t(64) * 1024 * 1024;

// A document that cannot be read.
class EUnreadableDocument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
[[noreturn]] void RaiseUnreadableDocument(const char* why);

// Little-endian values and slices at offsets of a block of bytes; an access
// outside the block raises EUnreadableDocument.
class TByteView {
 public:
  explicit TByteView(QByteArrayView bytes) : bytes_(bytes) {}
  std::int64_t Size() const { return bytes_.size(); }
  std::uint8_t U8(std::int64_t offset) const;
  std::uint16_t U16(std::int64_t offset) const;
  std::uint32_t U32(std::int64_t offset) const;
  std::uint64_t U64(std::int64_t offset) const;
  QByteArrayView Slice(std::int64_t offset, std::int64_t length) const;

 private:
  void Require(std::int64_t offset, std::int64_t length) const;
  QByteArrayView bytes_;
};

// The lines of a text as a reader meets it: characters, then line ends. A last
// line without an end counts when it holds something.
class TTextLines {
 public:
  void Append(QChar c) { line_ += c; }
  void Append(QStringView text) { line_ += text; }
  void EndLine();
  QStringList Finish();

 private:
  QStringList lines_;
  QString line_;
};

// The lines of a text whose lines end at CR LF, LF or a lone CR.
QStringList SplitTextLines(QStringView text);

// The readers of the formats; each raises EUnreadableDocument.
QStringList PlainTextLines(const QByteArray& bytes);
QStringList RtfTextLines(const QByteArray& bytes);
QStringList DocxTextLines(const QByteArray& bytes);
QStringList OdtTextLines(const QByteArray& bytes);
QStringList WordDocTextLines(const QByteArray& bytes);
