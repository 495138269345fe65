// The one call for a document's text, the file read it starts with, and the
// reader of plain text files.
#include "platform/DocumentText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "base/Win1252.h"
#include "platform/DocumentReading.h"

namespace {

// The whole file, which must be a regular file of at most the document limit.
QByteArray ReadWholeDocument(const QString& path) {
  if (!QFileInfo(path).isFile()) RaiseUnreadableDocument("not a regular file");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) RaiseUnreadableDocument("cannot open");
  if (file.size() > kMostDocumentBytes) RaiseUnreadableDocument("too large");
  QByteArray bytes = file.read(kMostDocumentBytes + 1);
  if (bytes.size() > kMostDocumentBytes) RaiseUnreadableDocument("too large");
  if (file.error() != QFileDevice::NoError) RaiseUnreadableDocument("read error");
  return bytes;
}

QString Decoded(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  return decoder(bytes);
}

// A byte-order mark names the encoding; without one the text is UTF-8 when it
// decodes as such, else Windows-1252.
QString DecodePlainText(const QByteArray& bytes) {
  const QByteArrayView view(bytes);
  if (view.startsWith("\xEF\xBB\xBF")) return Decoded(QStringConverter::Utf8, view.sliced(3));
  if (view.startsWith("\xFF\xFE")) return Decoded(QStringConverter::Utf16LE, view.sliced(2));
  if (view.startsWith("\xFE\xFF")) return Decoded(QStringConverter::Utf16BE, view.sliced(2));
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8(view);
  return utf8.hasError() ? DecodeWin1252(bytes) : text;
}

QStringList LinesOf(const QByteArray& bytes, TDocumentFormat format) {
  switch (format) {
    case TDocumentFormat::Txt: return PlainTextLines(bytes);
    case TDocumentFormat::Rtf: return RtfTextLines(bytes);
    case TDocumentFormat::Doc: return WordDocTextLines(bytes);
    case TDocumentFormat::Docx: return DocxTextLines(bytes);
    case TDocumentFormat::Odt: return OdtTextLines(bytes);
  }
  return {};
}

TDocumentText Outcome(QStringList lines) {
  if (lines.isEmpty()) return {};
  return {TDocumentOutcome::Lines, std::move(lines)};
}

TDocumentText Unreadable() { return {TDocumentOutcome::Unreadable, {}}; }

}  // namespace

QStringList PlainTextLines(const QByteArray& bytes) { return SplitTextLines(DecodePlainText(bytes)); }

std::optional<TDocumentFormat> DocumentFormatOf(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == u"txt") return TDocumentFormat::Txt;
  if (extension == u"rtf") return TDocumentFormat::Rtf;
  if (extension == u"doc") return TDocumentFormat::Doc;
  if (extension == u"docx") return TDocumentFormat::Docx;
  if (extension == u"odt") return TDocumentFormat::Odt;
  return std::nullopt;
}

TDocumentText DocumentTextOf(const QByteArray& bytes, TDocumentFormat format) {
  try {
    return Outcome(LinesOf(bytes, format));
  } catch (...) {  // a damaged document, or one too big for memory
    return Unreadable();
  }
}

TDocumentText ReadDocumentText(const QString& path) {
  const std::optional<TDocumentFormat> format = DocumentFormatOf(path);
  if (!format) return {};
  try {
    return DocumentTextOf(ReadWholeDocument(path), *format);
  } catch (...) {
    return Unreadable();
  }
}
