// The text of the zipped XML documents: Word's .docx (word/document.xml) and
// OpenDocument's .odt (content.xml), unpacked with libzip and read with
// QXmlStreamReader, which resolves no external entity and limits the
// expansion of internal ones.
#include <zip.h>

#include <QXmlStreamReader>
#include <memory>
#include <vector>

#include "platform/DocumentReading.h"

namespace {

// Deleters for unique_ptr: the archive is discarded, so nothing is ever written back, and the
// member file is closed.
struct TZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The unpacked member of a zip archive held in memory; an encrypted member,
// one beyond the document limit (stated or found while unpacking) and a
// damaged archive are unreadable.
QByteArray ZipMember(const QByteArray& bytes, const char* name) {
  zip_error_t error;
  zip_error_init(&error);
  // The source reads the caller's buffer in place without taking it over, so `bytes` must outlive
  // the archive, which this function's scope ensures.
  zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
  if (!source) RaiseUnreadableDocument("no zip source");
  // ZIP_CHECKCONS asks libzip for stricter consistency checks when it opens the archive.
  std::unique_ptr<zip_t, TZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  zip_error_fini(&error);
  if (!archive) {
    // When the open fails the source is still the caller's and is freed here; once the open
    // succeeds, the archive owns it.
    zip_source_free(source);
    RaiseUnreadableDocument("not a zip archive");
  }
  // Flags 0: the full member name must match exactly, case included.
  const zip_int64_t index = zip_name_locate(archive.get(), name, 0);
  if (index < 0) RaiseUnreadableDocument("no document in the archive");
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) != 0) RaiseUnreadableDocument("no member data");
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
    RaiseUnreadableDocument("encrypted");
  // The stated size is checked before anything is unpacked; the loop below checks again, since the
  // stated size may be absent or untrue.
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kMostDocumentBytes))
    RaiseUnreadableDocument("member too large");
  std::unique_ptr<zip_file_t, TZipFileCloser> file(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
  if (!file) RaiseUnreadableDocument("member cannot be opened");
  QByteArray member;
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const zip_int64_t read = zip_fread(file.get(), chunk.data(), chunk.size());
    if (read < 0) RaiseUnreadableDocument("damaged member");
    if (read == 0) break;
    // The check comes before appending, so the member never grows past kMostDocumentBytes, even by
    // one chunk.
    if (member.size() + read > kMostDocumentBytes) RaiseUnreadableDocument("member too large");
    member.append(chunk.data(), qsizetype(read));
  }
  return member;
}

const QString kWordNamespace = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kCompatibilityNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QString kTextNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kOfficeNamespace = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");

// Matches local name and namespace URI, so whatever prefix the file uses does not matter.
bool Is(const QXmlStreamReader& xml, const QString& ns, QLatin1StringView name) {
  return xml.name() == name && xml.namespaceUri() == ns;
}

void RequireWellFormed(const QXmlStreamReader& xml) {
  if (xml.hasError()) RaiseUnreadableDocument("damaged XML");
}

// Word: paragraphs are lines; runs give their text, tabs, breaks and
// non-breaking hyphens. A text box's fallback copy is left out.
QStringList WordLines(const QByteArray& xmlBytes) {
  QXmlStreamReader xml(xmlBytes);
  TTextLines lines;
  // Each start element pushes one entry and each end element pops one, so back() tells whether the
  // current parent is a w:r.
  std::vector<bool> inRun;  // per open element: is it a run (w:r)
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement) {
      if (Is(xml, kWordNamespace, QLatin1StringView("p"))) lines.EndLine();
      if (!inRun.empty()) inRun.pop_back();
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    // skipCurrentElement also consumes the Fallback's end tag, so it pushes no entry and the stack
    // stays balanced.
    if (Is(xml, kCompatibilityNamespace, QLatin1StringView("Fallback"))) {
      xml.skipCurrentElement();
      continue;
    }
    // Text, tabs, breaks and hyphens count only as direct children of a run.
    const bool parentIsRun = !inRun.empty() && inRun.back();
    if (xml.namespaceUri() == kWordNamespace && parentIsRun) {
      const QStringView name = xml.name();
      if (name == u"t") {
        // readElementText consumes w:t's end tag, so nothing is pushed for it.
        lines.Append(xml.readElementText());
        continue;
      }
      if (name == u"tab") lines.Append(u'\t');
      if (name == u"br" || name == u"cr") lines.EndLine();
      if (name == u"noBreakHyphen") lines.Append(u'-');
    }
    // Every other start element, tab and br included, gets an entry for its end tag to pop.
    inRun.push_back(Is(xml, kWordNamespace, QLatin1StringView("r")));
  }
  RequireWellFormed(xml);
  return lines.Finish();
}

constexpr int kMostSpaces = 1000;

// The blanks of <text:s text:c="n"/>: one by default.
int SpaceCount(const QXmlStreamReader& xml) {
  // Example: c="3" gives three blanks; no attribute gives one.
  const QStringView count = xml.attributes().value(kTextNamespace, QStringLiteral("c"));
  if (count.isEmpty()) return 1;
  bool ok = false;
  const int n = count.toInt(&ok);
  // Negative, non-numeric or over-large counts make the document unreadable, which bounds the
  // blanks one element can add.
  if (!ok || n < 0 || n > kMostSpaces) RaiseUnreadableDocument("bad space count");
  return n;
}

bool IsLeftOut(const QXmlStreamReader& xml) {
  return Is(xml, kOfficeNamespace, QLatin1StringView("annotation")) ||
         Is(xml, kTextNamespace, QLatin1StringView("note")) ||
         Is(xml, kTextNamespace, QLatin1StringView("tracked-changes"));
}

bool IsParagraph(const QXmlStreamReader& xml) {
  return Is(xml, kTextNamespace, QLatin1StringView("p")) || Is(xml, kTextNamespace, QLatin1StringView("h"));
}

// OpenDocument: paragraphs and headings are lines; comments, notes and
// tracked changes are left out.
QStringList OpenDocumentLines(const QByteArray& xmlBytes) {
  QXmlStreamReader xml(xmlBytes);
  TTextLines lines;
  // A count, not a flag, so text after a nested paragraph's end is still inside the outer one;
  // characters outside every paragraph are dropped.
  int openParagraphs = 0;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::Characters && openParagraphs > 0) {
      lines.Append(xml.text());
    } else if (token == QXmlStreamReader::EndElement && IsParagraph(xml)) {
      lines.EndLine();
      --openParagraphs;
    } else if (token == QXmlStreamReader::StartElement) {
      if (IsLeftOut(xml)) {
        // The whole subtree goes, paragraphs inside included, so openParagraphs is not touched by
        // it.
        xml.skipCurrentElement();
      } else if (IsParagraph(xml)) {
        ++openParagraphs;
      } else if (Is(xml, kTextNamespace, QLatin1StringView("s"))) {
        lines.Append(QString(SpaceCount(xml), u' '));
      } else if (Is(xml, kTextNamespace, QLatin1StringView("tab"))) {
        lines.Append(u'\t');
      } else if (Is(xml, kTextNamespace, QLatin1StringView("line-break"))) {
        lines.EndLine();
      }
    }
  }
  // The loop also stops on a parse error, which is raised here; the lines read so far are then
  // discarded.
  RequireWellFormed(xml);
  return lines.Finish();
}

}  // namespace

// Each reader unpacks its format's main XML member and parses it; any failure raises through
// RaiseUnreadableDocument.
QStringList DocxTextLines(const QByteArray& bytes) { return WordLines(ZipMember(bytes, "word/document.xml")); }

QStringList OdtTextLines(const QByteArray& bytes) { return OpenDocumentLines(ZipMember(bytes, "content.xml")); }
