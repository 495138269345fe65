/*
 * Parses a compound file held in memory into named streams. The constructor does all the work in a
 * fixed order: the header gives the sector size and count, the FAT is assembled from the sectors
 * listed by the header and the DIFAT chain, and the directory is read through the FAT, together
 * with the mini FAT and the mini stream of the root entry. Stream then finds an entry by name and
 * copies its data either from mini sectors or from regular sectors. Every inconsistency found is
 * raised through RaiseUnreadableDocument.
 */
#include "platform/CompoundFile.h"

#include "platform/DocumentReading.h"

namespace {

// These markers appear as sector numbers in tables and chains: one ends a chain, the other marks
// an unused slot.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::int64_t kHeaderDifatEntries = 109;
constexpr std::int64_t kEntrySize = 128;
constexpr std::int64_t kMiniSectorSize = 64;
// These are the only two directory entry types the code distinguishes.
constexpr std::uint8_t kStream = 2;
constexpr std::uint8_t kRoot = 5;

const QByteArray kSignature = QByteArray::fromHex("D0CF11E0A1B11AE1");

}  // namespace

// The order matters: ReadFat needs the sector size and count from ReadHeader, and ReadDirectory
// needs the FAT.
TCompoundFile::TCompoundFile(const QByteArray& bytes) : bytes_(bytes) {
  ReadHeader();
  ReadFat();
  ReadDirectory();
}

void TCompoundFile::ReadHeader() {
  const TByteView header(bytes_);
  if (!QByteArrayView(bytes_).startsWith(kSignature)) RaiseUnreadableDocument("no compound file");
  const std::uint16_t shift = header.U16(0x1E);
  if (shift != 9 && shift != 12) RaiseUnreadableDocument("bad sector size");
  // A shift of 9 gives 512-byte sectors, and 12 gives 4096-byte sectors.
  sectorSize_ = std::int64_t(1) << shift;
  if (bytes_.size() < sectorSize_) RaiseUnreadableDocument("truncated header");
  // The header takes the first sector-sized block, so sector n starts at (n + 1) x sectorSize_. A
  // 3072-byte file with 512-byte sectors holds (3072 - 512) / 512 = 5 sectors, and a trailing
  // partial sector is not counted.
  sectorCount_ = (bytes_.size() - sectorSize_) / sectorSize_;
  // Streams whose size is below this value are stored in the mini stream.
  miniStreamCutoff_ = header.U32(0x38);
}

QByteArrayView TCompoundFile::Sector(std::uint32_t index) const {
  // Only whole sectors are counted, so the slice lies within the file.
  if (std::int64_t(index) >= sectorCount_) RaiseUnreadableDocument("sector past the file");
  return TByteView(bytes_).Slice((std::int64_t(index) + 1) * sectorSize_, sectorSize_);
}

// Follows the chain through table until the end marker. A chain longer than the file's sector
// count must revisit a sector, so it is rejected as a loop. A free marker or any other number past
// the table fails the range check.
std::vector<std::uint32_t> TCompoundFile::Chain(std::uint32_t start,
                                                const std::vector<std::uint32_t>& table) const {
  std::vector<std::uint32_t> chain;
  for (std::uint32_t s = start; s != kEndOfChain; s = table[s]) {
    if (s >= table.size()) RaiseUnreadableDocument("chain leaves its table");
    if (std::int64_t(chain.size()) >= sectorCount_) RaiseUnreadableDocument("chain loops");
    chain.push_back(s);
  }
  return chain;
}

std::vector<std::uint32_t> TCompoundFile::TableOf(const QByteArray& data) const {
  const TByteView view(data);
  // Trailing bytes that do not fill four are ignored.
  std::vector<std::uint32_t> table(std::size_t(data.size() / 4));
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = view.U32(std::int64_t(i) * 4);
  return table;
}

// The FAT's sectors: the 109 of the header, then those of the DIFAT chain.
void TCompoundFile::ReadFat() {
  const TByteView header(bytes_);
  std::vector<std::uint32_t> fatSectors;
  for (std::int64_t i = 0; i < kHeaderDifatEntries; ++i) fatSectors.push_back(header.U32(0x4C + 4 * i));
  // Each DIFAT sector holds sectorSize/4 - 1 FAT sector numbers, and its last word names the next
  // DIFAT sector; with 512-byte sectors that is 127 numbers.
  const std::int64_t perDifatSector = sectorSize_ / 4 - 1;
  std::uint32_t next = header.U32(0x44);
  // The chain ends at either marker, and the step count limits it to the file's sector count.
  for (std::int64_t steps = 0; next != kEndOfChain && next != kFreeSector; ++steps) {
    if (steps >= sectorCount_) RaiseUnreadableDocument("DIFAT chain loops");
    const TByteView difat(Sector(next));
    for (std::int64_t i = 0; i < perDifatSector; ++i) fatSectors.push_back(difat.U32(4 * i));
    next = difat.U32(4 * perDifatSector);
  }
  QByteArray fat;
  for (const std::uint32_t sector : fatSectors) {
    // Unused slots are skipped wherever they occur in the list.
    if (sector == kFreeSector) continue;
    // A FAT that would outgrow the file is rejected before any more is appended.
    if (std::int64_t(fat.size()) >= std::int64_t(sectorCount_) * sectorSize_)
      RaiseUnreadableDocument("FAT larger than the file");
    fat.append(Sector(sector));
  }
  fat_ = TableOf(fat);
}

QByteArray TCompoundFile::ChainData(std::uint32_t start, std::uint64_t size) const {
  // This rejects a size larger than all of the file's sectors before any copying starts.
  if (size > std::uint64_t(sectorCount_ * sectorSize_)) RaiseUnreadableDocument("stream larger than the file");
  QByteArray data;
  for (const std::uint32_t sector : Chain(start, fat_)) {
    // Whole sectors are copied until the size is reached, then the data is cut to the exact size.
    // For example, 1000 bytes with 512-byte sectors reads 2 sectors and truncates 1024 bytes to
    // 1000.
    if (std::uint64_t(data.size()) >= size) break;
    data.append(Sector(sector));
  }
  if (std::uint64_t(data.size()) < size) RaiseUnreadableDocument("stream longer than its chain");
  data.truncate(qsizetype(size));
  return data;
}

// A small stream: mini sectors of the mini stream, chained by the mini FAT.
// The chain ends with the stream's size, which is below the cutoff.
QByteArray TCompoundFile::MiniChainData(std::uint32_t start, std::uint64_t size) const {
  const TByteView mini(miniStream_);
  QByteArray data;
  // The loop stops once enough bytes are gathered, and this also bounds a chain that loops.
  for (std::uint32_t s = start; s != kEndOfChain && std::uint64_t(data.size()) < size; s = miniFat_[s]) {
    if (s >= miniFat_.size()) RaiseUnreadableDocument("mini chain leaves its table");
    // Mini sector s starts at s x 64 in the mini stream.
    data.append(mini.Slice(std::int64_t(s) * kMiniSectorSize, kMiniSectorSize));
  }
  if (std::uint64_t(data.size()) < size) RaiseUnreadableDocument("stream longer than its chain");
  data.truncate(qsizetype(size));
  return data;
}

// The directory's entries; the root's stream is the mini stream, which the
// mini FAT divides into the small streams.
void TCompoundFile::ReadDirectory() {
  const TByteView header(bytes_);
  QByteArray directory;
  for (const std::uint32_t sector : Chain(header.U32(0x30), fat_)) directory.append(Sector(sector));
  const TByteView view(directory);
  // With 512-byte sectors only 32 bits of the size are read, and with 4096-byte sectors all 64
  // bits.
  const bool version3 = sectorSize_ == 512;
  for (std::int64_t at = 0; at + kEntrySize <= view.Size(); at += kEntrySize) {
    TEntry entry;
    const std::uint16_t nameBytes = view.U16(at + 64);
    // The stored length counts the two-byte terminator, which is not copied; for example, 10 bytes
    // gives 4 characters.
    if (nameBytes >= 2 && nameBytes <= 64) {
      for (std::int64_t i = 0; i + 2 < nameBytes; i += 2) entry.Name += QChar(view.U16(at + i));
    }
    entry.Type = view.U8(at + 66);
    entry.Start = view.U32(at + 116);
    entry.Size = version3 ? view.U32(at + 120) : view.U64(at + 120);
    entries_.push_back(entry);
  }
  // The first entry must be the root, because its start and size locate the mini stream.
  if (entries_.empty() || entries_.front().Type != kRoot) RaiseUnreadableDocument("no root entry");
  const std::uint32_t miniFatStart = header.U32(0x3C);
  // Without a mini FAT, miniFat_ and miniStream_ stay empty.
  if (miniFatStart != kEndOfChain && miniFatStart != kFreeSector) {
    QByteArray miniFat;
    for (const std::uint32_t sector : Chain(miniFatStart, fat_)) miniFat.append(Sector(sector));
    miniFat_ = TableOf(miniFat);
    const TEntry& root = entries_.front();
    miniStream_ = ChainData(root.Start, root.Size);
  }
}

QByteArray TCompoundFile::Stream(const QString& name) const {
  for (const TEntry& entry : entries_) {
    // Entries of other types are skipped, and the first stream with a matching name wins.
    if (entry.Type != kStream || entry.Name != name) continue;
    // A stream below the cutoff is read from mini sectors; for example, a 100-byte stream under a
    // 4096 cutoff reads two 64-byte mini sectors.
    if (entry.Size < miniStreamCutoff_) return MiniChainData(entry.Start, entry.Size);
    return ChainData(entry.Start, entry.Size);
  }
  // Reached only when no stream entry has the name.
  RaiseUnreadableDocument("stream missing");
}
