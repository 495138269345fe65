/*
 * Builds test inputs in memory: zip archives through libzip, the XML parts that go inside them,
 * compound files, and the WordDocument and table streams of a Word document. TCompoundFileBuilder
 * collects named streams, and Lay decides where every stream and metadata region goes. Bytes,
 * FirstSector and SizeFieldOffset each recompute that layout, so an offset given to a test matches
 * the bytes Bytes writes as long as no Stream call comes between them. WordStreams returns two
 * byte arrays that callers add to a TCompoundFileBuilder as WordDocument and 0Table or 1Table.
 * Multi-byte integers are written little-endian through PutU16 and PutU32.
 */
#include "DocumentBuilders.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>

#include "base/Win1252.h"

namespace {

// Writes the low 16 bits at at and at+1, low byte first; both positions must already exist, since
// indexing does not grow the array.
void PutU16(QByteArray& bytes, qsizetype at, std::uint32_t value) {
  bytes[at] = char(value & 0xFF);
  bytes[at + 1] = char(value >> 8 & 0xFF);
}

void PutU32(QByteArray& bytes, qsizetype at, std::uint32_t value) {
  PutU16(bytes, at, value & 0xFFFF);
  PutU16(bytes, at + 2, value >> 16);
}

void AppendU32(QByteArray& bytes, std::uint32_t value) {
  bytes.append(4, '\0');
  PutU32(bytes, bytes.size() - 4, value);
}

// Regular and mini sector sizes, and the compound file FAT marks for end of chain and for an
// unused sector.
constexpr std::int64_t kSector = 512;
constexpr std::int64_t kMiniSector = 64;
constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;

// Ceiling division: 100 bytes in 64-byte units take 2, and 0 bytes take 0.
std::int64_t SectorsFor(std::int64_t bytes, std::int64_t size) { return (bytes + size - 1) / size; }

// Zero-pads to the next multiple of unit, so 100 bytes become 128 for 64; empty or aligned data is
// returned unchanged.
QByteArray Padded(QByteArray data, std::int64_t unit) {
  data.append(SectorsFor(data.size(), unit) * unit - data.size(), '\0');
  return data;
}

}  // namespace

QByteArray ZipArchive(const std::vector<TZipMember>& members) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  // Without this extra reference, zip_close would free target along with the archive; the
  // zip_source_free below releases it.
  zip_source_keep(target);
  for (const TZipMember& member : members) {
    // Freep 0 means libzip does not free member.Data; the bytes are read when zip_close writes the
    // archive, so members must stay alive until then.
    zip_source_t* data = zip_source_buffer(archive, member.Data.constData(), zip_uint64_t(member.Data.size()), 0);
    const zip_int64_t index = zip_file_add(archive, member.Name.constData(), data, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0);
    if (member.Encrypted) {
      EXPECT_EQ(zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_128, "secret"), 0);
    }
  }
  EXPECT_EQ(zip_close(archive), 0);
  QByteArray bytes;
  zip_stat_t stat;
  zip_stat_init(&stat);
  EXPECT_EQ(zip_source_stat(target, &stat), 0);
  EXPECT_EQ(zip_source_open(target), 0);
  bytes.resize(qsizetype(stat.size));
  EXPECT_EQ(zip_source_read(target, bytes.data(), stat.size), zip_int64_t(stat.size));
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

QByteArray WordXml(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
         "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
         "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
         "xmlns:v=\"urn:schemas-microsoft-com:vml\"><w:body>" +
         body + "</w:body></w:document>";
}

QByteArray OpenDocumentXml(const QByteArray& text) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<office:body><office:text>" +
         text + "</office:text></office:body></office:document-content>";
}

// Streams keep their call order, which fixes their sectors and their directory entries (stream s
// is entry s + 1); duplicate names are not checked.
TCompoundFileBuilder& TCompoundFileBuilder::Stream(const QString& name, const QByteArray& data) {
  streams_.push_back({name, data});
  return *this;
}

// Sectors in this order: FAT, directory, mini FAT, mini stream, then each
// stream kept in sectors.
struct TCompoundFileBuilder::TLayout {
  std::int64_t FatSectors = 0, DirectorySectors = 0, MiniFatSectors = 0, MiniStreamSectors = 0;
  QByteArray MiniStream;
  std::vector<std::uint32_t> MiniStarts;  // per stream, in the mini stream or kEnd
  std::vector<std::uint32_t> Starts;      // per stream in sectors, or kEnd
  std::vector<std::int64_t> MiniChainLengths;
  std::uint32_t Next = 0;
};

TCompoundFileBuilder::TLayout TCompoundFileBuilder::Lay() const {
  TLayout layout;
  std::int64_t regularSectors = 0;
  for (const TStream& stream : streams_) {
    if (stream.Data.size() < 4096) {
      // Every earlier stream was padded to 64 bytes, so the current size divided by 64 is this
      // stream's first mini sector: after a 100-byte stream, padded to 128, the next one starts at
      // 2.
      layout.MiniStarts.push_back(std::uint32_t(layout.MiniStream.size() / kMiniSector));
      layout.MiniChainLengths.push_back(SectorsFor(stream.Data.size(), kMiniSector));
      layout.MiniStream += Padded(stream.Data, kMiniSector);
    } else {
      layout.MiniStarts.push_back(kEnd);
      layout.MiniChainLengths.push_back(0);
      regularSectors += SectorsFor(stream.Data.size(), kSector);
    }
  }
  const std::int64_t miniSectors = layout.MiniStream.size() / kMiniSector;
  // One 128-byte entry for the root plus one per stream, four to a sector: two streams need 384
  // bytes, which is one sector.
  layout.DirectorySectors = SectorsFor(std::int64_t(streams_.size() + 1) * 128, kSector);
  layout.MiniFatSectors = SectorsFor(miniSectors * 4, kSector);
  layout.MiniStreamSectors = SectorsFor(layout.MiniStream.size(), kSector);
  const std::int64_t others = layout.DirectorySectors + layout.MiniFatSectors + layout.MiniStreamSectors + regularSectors;
  layout.FatSectors = 1;
  while (layout.FatSectors * 128 < layout.FatSectors + others) ++layout.FatSectors;
  // Regular streams follow the FAT, directory, mini FAT and mini stream, one after another in
  // stream order.
  std::uint32_t next = std::uint32_t(layout.FatSectors + layout.DirectorySectors + layout.MiniFatSectors +
                                     layout.MiniStreamSectors);
  for (const TStream& stream : streams_) {
    if (stream.Data.size() < 4096) {
      layout.Starts.push_back(kEnd);
    } else {
      layout.Starts.push_back(next);
      next += std::uint32_t(SectorsFor(stream.Data.size(), kSector));
    }
  }
  layout.Next = next;
  return layout;
}

// Sector n starts at byte (n + 1) * 512, after the header. The regions are written in the order
// Lay numbered them, so each chain below points at the right bytes.
QByteArray TCompoundFileBuilder::Bytes() const {
  const TLayout layout = Lay();
  std::vector<std::uint32_t> fat(std::size_t(layout.FatSectors * 128), kFree);
  // Links count consecutive sectors, each to the next and the last to kEnd; a count of 0 writes
  // nothing.
  auto chain = [&](std::uint32_t start, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) fat[start + i] = i + 1 < count ? std::uint32_t(start + i + 1) : kEnd;
  };
  for (std::int64_t i = 0; i < layout.FatSectors; ++i) fat[std::size_t(i)] = 0xFFFFFFFD;
  const std::uint32_t directory = std::uint32_t(layout.FatSectors);
  const std::uint32_t miniFat = directory + std::uint32_t(layout.DirectorySectors);
  const std::uint32_t miniStream = miniFat + std::uint32_t(layout.MiniFatSectors);
  chain(directory, layout.DirectorySectors);
  chain(miniFat, layout.MiniFatSectors);
  chain(miniStream, layout.MiniStreamSectors);
  for (std::size_t s = 0; s < streams_.size(); ++s)
    if (layout.Starts[s] != kEnd) chain(layout.Starts[s], SectorsFor(streams_[s].Data.size(), kSector));

  QByteArray header(kSector, '\0');
  header.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
  PutU16(header, 0x18, 0x3E);
  PutU16(header, 0x1A, 3);
  PutU16(header, 0x1C, 0xFFFE);
  // 9 and 6 are the log2 of the 512- and 64-byte sector sizes.
  PutU16(header, 0x1E, 9);
  PutU16(header, 0x20, 6);
  PutU32(header, 0x2C, std::uint32_t(layout.FatSectors));
  PutU32(header, 0x30, directory);
  PutU32(header, 0x38, 4096);
  PutU32(header, 0x3C, layout.MiniFatSectors ? miniFat : kEnd);
  PutU32(header, 0x40, std::uint32_t(layout.MiniFatSectors));
  PutU32(header, 0x44, kEnd);
  // The header's 109 FAT locations list sectors 0 to FatSectors - 1, where Lay placed the FAT; the
  // rest are kFree.
  for (int i = 0; i < 109; ++i) PutU32(header, 0x4C + 4 * i, i < layout.FatSectors ? std::uint32_t(i) : kFree);

  QByteArray fatBytes;
  for (const std::uint32_t entry : fat) AppendU32(fatBytes, entry);

  QByteArray entries;
  // Builds one 128-byte entry. The UTF-16LE name starts at byte 0 and its byte length, terminator
  // included, goes at 64 ("Root Entry" gives 22). Then come the type at 66, colour 1 at 67, no
  // left sibling, then right sibling, child, start, and the low 32 bits of the size.
  auto entry = [&](const QString& name, std::uint8_t type, std::uint32_t start, std::uint64_t size,
                   std::uint32_t child, std::uint32_t right) {
    QByteArray e(128, '\0');
    for (qsizetype i = 0; i < name.size(); ++i) PutU16(e, 2 * i, name[i].unicode());
    PutU16(e, 64, std::uint32_t(name.size() + 1) * 2);
    e[66] = char(type);
    e[67] = 1;
    PutU32(e, 68, kFree);
    PutU32(e, 72, right);
    PutU32(e, 76, child);
    PutU32(e, 116, start);
    PutU32(e, 120, std::uint32_t(size));
    entries += e;
  };
  // The root's start and size describe the mini stream, which is where small streams' bytes are
  // found; its child is entry 1, the first stream.
  entry(QStringLiteral("Root Entry"), 5, layout.MiniStream.isEmpty() ? kEnd : miniStream,
        std::uint64_t(layout.MiniStream.size()), streams_.empty() ? kFree : 1, kFree);
  for (std::size_t s = 0; s < streams_.size(); ++s) {
    const bool mini = layout.Starts[s] == kEnd;
    entry(streams_[s].Name, 2, mini ? layout.MiniStarts[s] : layout.Starts[s], std::uint64_t(streams_[s].Data.size()),
          kFree, s + 1 < streams_.size() ? std::uint32_t(s + 2) : kFree);
  }

  // Small streams entered the mini stream in this same order, so the k-th value appended here
  // belongs to mini sector k; a 100-byte stream at mini sector 0 adds 1, then kEnd.
  QByteArray miniFatBytes;
  for (std::size_t s = 0; s < streams_.size(); ++s) {
    const std::int64_t count = layout.MiniChainLengths[s];
    for (std::int64_t i = 0; i < count; ++i)
      AppendU32(miniFatBytes, i + 1 < count ? layout.MiniStarts[s] + std::uint32_t(i) + 1 : kEnd);
  }

  // Each region is padded to whole sectors to match Lay's numbering; an empty mini FAT or mini
  // stream adds no bytes, matching its zero count.
  QByteArray file = header + Padded(fatBytes, kSector) + Padded(entries, kSector) + Padded(miniFatBytes, kSector) +
                    Padded(layout.MiniStream, kSector);
  for (const TStream& stream : streams_)
    if (stream.Data.size() >= 4096) file += Padded(stream.Data, kSector);
  return file;
}

// The FAT occupies sectors 0 onward, starting at byte 512, so the entry for sector n is 4n bytes
// past 512.
std::int64_t TCompoundFileBuilder::FatEntryOffset(std::uint32_t sector) const { return kSector + 4 * sector; }

std::uint32_t TCompoundFileBuilder::FirstSector(const QString& name) const {
  const TLayout layout = Lay();
  for (std::size_t s = 0; s < streams_.size(); ++s)
    if (streams_[s].Name == name) return layout.Starts[s];
  ADD_FAILURE() << "no stream " << name.toStdString();
  return kEnd;
}

// The directory starts at sector FatSectors, which is byte (1 + FatSectors) * 512, and the size
// field is at 120 in entry s + 1. With one FAT sector, the first stream's size is at 1024 + 128 +
// 120 = 1272.
std::int64_t TCompoundFileBuilder::SizeFieldOffset(const QString& name) const {
  const TLayout layout = Lay();
  for (std::size_t s = 0; s < streams_.size(); ++s)
    if (streams_[s].Name == name) return (1 + layout.FatSectors) * kSector + std::int64_t(s + 1) * 128 + 120;
  ADD_FAILURE() << "no stream " << name.toStdString();
  return 0;
}

// Piece text starts at byte 1024 of WordDocument, and the FIB fields are written in front of it.
// The table stream holds the Clx, which maps character positions to those bytes.
TWordStreams WordStreams(const std::vector<TWordPiece>& pieces, const TWordOptions& options) {
  constexpr std::int64_t kTextStart = 1024;
  QByteArray document(kTextStart, '\0');
  // Character positions start at 0, and each piece adds its length in UTF-16 units; pieces of 10
  // and 5 give 0, 10, 15.
  std::vector<std::uint32_t> positions{0};
  std::vector<std::uint32_t> fcs;
  for (const TWordPiece& piece : pieces) {
    const std::uint32_t offset = std::uint32_t(document.size());
    if (piece.Compressed) {
      document += EncodeWin1252(piece.Text);
      // Compressed pieces store their byte offset doubled with bit 0x40000000 set; UTF-16 pieces
      // below store it as is.
      fcs.push_back(offset * 2 | 0x40000000);
    } else {
      for (const QChar c : piece.Text) {
        document.append(char(c.unicode() & 0xFF));
        document.append(char(c.unicode() >> 8));
      }
      fcs.push_back(offset);
    }
    positions.push_back(positions.back() + std::uint32_t(piece.Text.size()));
  }
  // Padding lets a test push the stream past 4096 bytes into regular sectors; a smaller
  // DocumentSize changes nothing.
  if (document.size() < options.DocumentSize) document.append(options.DocumentSize - document.size(), '\0');
  PutU16(document, 0, 0xA5EC);
  PutU16(document, 2, options.NFib);
  PutU16(document, 10, options.Flags);
  PutU16(document, 32, 14);   // csw
  PutU16(document, 62, 22);   // cslw
  const std::uint32_t mainText =
      options.MainTextLength < 0 ? positions.back() : std::uint32_t(options.MainTextLength);
  PutU32(document, 76, mainText);
  PutU16(document, 152, 93);  // cbRgFcLcb

  QByteArray table = QByteArray::fromHex("010200AAAA");  // one Prc, skipped
  QByteArray plc;
  // n + 1 positions, then one 8-byte descriptor per piece: two zero bytes, the 4-byte offset, two
  // zero bytes.
  for (const std::uint32_t cp : positions) AppendU32(plc, cp);
  for (const std::uint32_t fc : fcs) {
    plc.append(2, '\0');
    AppendU32(plc, fc);
    plc.append(2, '\0');
  }
  table.append('\x02');
  AppendU32(table, std::uint32_t(plc.size()));
  table += plc;
  // Sixteen leading zero bytes make the Clx offset recorded in the FIB 16 rather than 0.
  const std::uint32_t clxOffset = 16;
  table.prepend(QByteArray(clxOffset, '\0'));
  // Fields follow from the counts above: the 14 words from 34 end at 62, the 22 longs from 64 end
  // at 152, and the 8-byte pairs from 154 put pair 33 at 154 + 33 * 8 = 418.
  PutU32(document, 418, clxOffset);
  PutU32(document, 422, std::uint32_t(table.size() - clxOffset));
  return {document, table};
}
