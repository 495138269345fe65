#pragma once
// Our own reader of compound files (the container of Word 97 documents): the
// streams of its root storage. Every sector index, chain and size is checked
// against the file, and a chain is followed at most as many steps as the file
// has sectors, so a damaged file raises EUnreadableDocument and never loops.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class TCompoundFile {
 public:
  explicit TCompoundFile(const QByteArray& bytes);

  // The whole stream of this name; raises when there is none or it is damaged.
  QByteArray Stream(const QString& name) const;

 private:
  struct TEntry {
    QString Name;
    std::uint8_t Type = 0;  // 2 stream, 5 root storage
    std::uint32_t Start = 0;
    std::uint64_t Size = 0;
  };

  void ReadHeader();
  void ReadFat();
  void ReadDirectory();
  QByteArrayView Sector(std::uint32_t index) const;
  std::vector<std::uint32_t> Chain(std::uint32_t start, const std::vector<std::uint32_t>& table) const;
  QByteArray ChainData(std::uint32_t start, std::uint64_t size) const;
  QByteArray MiniChainData(std::uint32_t start, std::uint64_t size) const;
  std::vector<std::uint32_t> TableOf(const QByteArray& data) const;

  const QByteArray& bytes_;
  std::int64_t sectorSize_ = 512;
  std::int64_t sectorCount_ = 0;
  std::uint32_t miniStreamCutoff_ = 4096;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> miniFat_;
  std::vector<TEntry> entries_;
  QByteArray miniStream_;
};
