#pragma once
// Documents built in the test: zip archives (for .docx and .odt), compound
// files and the Word 97 streams inside them.
//
//   QByteArray docx = ZipArchive({{"word/document.xml", WordXml("<w:p>...</w:p>")}});
//   TCompoundFileBuilder doc;
//   doc.Stream("WordDocument", word.Document).Stream("1Table", word.Table);
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

struct TZipMember {
  QByteArray Name;
  QByteArray Data;
  bool Encrypted = false;
};
// A zip archive of deflated members, made with libzip.
QByteArray ZipArchive(const std::vector<TZipMember>& members);

// word/document.xml with this body, and content.xml with this office:text.
QByteArray WordXml(const QByteArray& body);
QByteArray OpenDocumentXml(const QByteArray& text);

// A compound file of 512-byte sectors whose root storage holds the streams:
// those below 4096 bytes in the mini stream, the others in sectors of their own.
class TCompoundFileBuilder {
 public:
  TCompoundFileBuilder& Stream(const QString& name, const QByteArray& data);
  QByteArray Bytes() const;

  // Where the built file keeps things, for tests that damage it.
  std::int64_t FatEntryOffset(std::uint32_t sector) const;  // of the first FAT sector
  std::uint32_t FirstSector(const QString& name) const;     // a stream in sectors
  std::int64_t SizeFieldOffset(const QString& name) const;  // its directory entry's size

 private:
  struct TStream {
    QString Name;
    QByteArray Data;
  };
  struct TLayout;
  TLayout Lay() const;
  std::vector<TStream> streams_;
};

// One piece of a Word document's text: Windows-1252 bytes or UTF-16.
struct TWordPiece {
  QString Text;
  bool Compressed = false;
};

struct TWordStreams {
  QByteArray Document;  // WordDocument
  QByteArray Table;     // 0Table or 1Table
};

struct TWordOptions {
  std::uint16_t NFib = 193;
  std::uint16_t Flags = 0x0200;  // the table stream is 1Table
  std::int64_t MainTextLength = -1;  // ccpText; -1: the pieces' length
  std::int64_t DocumentSize = 0;     // WordDocument padded to this many bytes
};

// The FIB, the text of the pieces and the CLX that leads to them.
TWordStreams WordStreams(const std::vector<TWordPiece>& pieces, const TWordOptions& options = {});
