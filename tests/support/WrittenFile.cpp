/*
 * Parses the bytes of a saved Standard MIDI File back into chunks and events and raises gtest
 * failures where the structure is broken; it also gives saving tests their start fixtures.
 * TByteReader walks a bounded range and flags any read past it. ParseEvents turns one chunk body
 * into events with absolute ticks and running status resolved, while ParseWrittenFile checks the
 * header and the chunk framing around it. TTodayScope, LoadFixture and SavedTestSong load the
 * fixed test song under a fixed date and return the bytes a save method writes.
 */
#include "support/WrittenFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "base/Clock.h"
#include "support/NotifyRecorder.h"
#include "support/SmfBuilder.h"
#include "support/TestFiles.h"

namespace {

// A cursor over the bytes that fails the test instead of reading past the end.
class TByteReader {
 public:
  TByteReader(const QByteArray& bytes, qsizetype start, qsizetype end)
      : bytes_(bytes), pos_(start), end_(end) {}

  bool AtEnd() const { return pos_ >= end_; }
  bool Failed() const { return failed_; }
  qsizetype Position() const { return pos_; }

  std::uint8_t Byte() {
    // A read past the end sets the failed flag and gives 0, so a caller can finish a multi-byte
    // read and check Failed once.
    if (pos_ >= end_) {
      failed_ = true;
      return 0;
    }
    return std::uint8_t(bytes_[pos_++]);
  }
  std::uint32_t BigEndian(int count) {
    std::uint32_t value = 0;
    // Most significant byte first, e.g. 01 E0 gives 480.
    for (int i = 0; i < count; ++i) value = value << 8 | Byte();
    return value;
  }
  // At most four bytes, as the standard allows.
  std::uint32_t VarLen() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t b = Byte();
      // Each byte adds seven bits, and bit 7 is set on all but the last byte: 81 00 gives 128.
      // When a fourth byte still has bit 7 set, the read fails.
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    failed_ = true;
    return value;
  }
  QByteArray Block(std::uint32_t length) {
    // A block longer than the rest of the range fails without moving the position.
    if (qsizetype(length) > end_ - pos_) {
      failed_ = true;
      return QByteArray();
    }
    const QByteArray block = bytes_.mid(pos_, length);
    pos_ += length;
    return block;
  }

 private:
  const QByteArray& bytes_;
  qsizetype pos_;
  qsizetype end_;
  bool failed_ = false;
};

// Statuses 0xC0 to 0xDF (program change, channel pressure) carry one data byte, and the other
// channel statuses carry two.
int DataBytesOf(std::uint8_t status) { return status >= 0xC0 && status <= 0xDF ? 1 : 2; }

std::vector<TWrittenEvent> ParseEvents(TByteReader& in) {
  std::vector<TWrittenEvent> events;
  std::uint32_t tick = 0;
  std::uint8_t running = 0;
  while (!in.AtEnd() && !in.Failed()) {
    TWrittenEvent e;
    // Delta times add up to absolute ticks.
    tick += in.VarLen();
    e.Tick = tick;
    std::uint8_t first = in.Byte();
    // A data byte in the status position reuses the last channel status, and the expectation fails
    // when none is in effect.
    if (first < 0x80) {
      EXPECT_NE(running, 0) << "data byte without running status at " << in.Position();
      e.Status = running;
      e.StatusOmitted = true;
      e.Data.append(char(first));
      if (DataBytesOf(running) == 2) e.Data.append(char(in.Byte()));
    } else if (first < 0xF0) {
      e.Status = running = first;
      for (int i = 0; i < DataBytesOf(first); ++i) e.Data.append(char(in.Byte()));
    } else if (first == 0xFF) {
      e.Status = first;
      e.MetaType = in.Byte();
      e.Data = in.Block(in.VarLen());
      // Meta and system-exclusive events end running status, so a data byte right after one fails
      // the check above.
      running = 0;
    } else if (first == 0xF0 || first == 0xF7) {
      e.Status = first;
      e.Data = in.Block(in.VarLen());
      running = 0;
    } else {
      // Any other byte from 0xF1 up stands alone, and no data is read for it.
      e.Status = first;  // a real-time byte
      running = 0;
    }
    // Channel data bytes must be below 0x80; for a running-status event this tests the second byte
    // read.
    if (e.Status < 0xF0) {
      for (const char b : e.Data)
        EXPECT_LT(std::uint8_t(b), 0x80) << "channel data byte with bit 7";
    }
    events.push_back(e);
  }
  EXPECT_FALSE(in.Failed()) << "an event runs past its chunk";
  return events;
}

}  // namespace

QByteArray TWrittenChunk::Name() const {
  for (const TWrittenEvent& e : Events)
    if (e.IsMeta(0x03)) return e.Data;
  return QByteArray();
}

std::vector<TWrittenEvent> TWrittenChunk::Metas(int type) const {
  std::vector<TWrittenEvent> found;
  for (const TWrittenEvent& e : Events)
    if (e.IsMeta(type)) found.push_back(e);
  return found;
}

QStringList TWrittenChunk::Described() const {
  QStringList lines;
  for (const TWrittenEvent& e : Events) {
    // Example: a track name "Test" at tick 0 reads "0 FF03 Test" and a note-on reads "0 90 3c64";
    // status and meta type appear in upper-case hex and other data in lower-case hex.
    QString line = QString::number(e.Tick) + ' ' + QString::number(e.Status, 16).toUpper();
    if (e.Status == 0xFF)
      line += QStringLiteral("%1").arg(e.MetaType, 2, 16, QLatin1Char('0')).toUpper();
    // Meta types 0x01 to 0x0F are shown as Latin-1 text.
    const bool text = e.Status == 0xFF && e.MetaType >= 0x01 && e.MetaType <= 0x0F;
    if (!e.Data.isEmpty())
      line += ' ' + (text ? QString::fromLatin1(e.Data) : QString::fromLatin1(e.Data.toHex()));
    lines.append(line);
  }
  return lines;
}

std::string Lines(const QStringList& lines) { return lines.join('\n').toStdString(); }

TWrittenFile ParseWrittenFile(const QByteArray& bytes) {
  TWrittenFile file;
  TByteReader header(bytes, 0, bytes.size());
  EXPECT_EQ(header.Block(4), QByteArray("MThd"));
  EXPECT_EQ(header.BigEndian(4), 6u);
  file.Format = int(header.BigEndian(2));
  file.TrackCount = int(header.BigEndian(2));
  file.Division = int(header.BigEndian(2));
  if (header.Failed()) {
    ADD_FAILURE() << "short header";
    return file;
  }
  // Chunks follow the 14-byte header, whose length field the expectation above wants to be 6.
  qsizetype pos = 14;
  while (pos < bytes.size()) {
    TByteReader chunkHeader(bytes, pos, bytes.size());
    EXPECT_EQ(chunkHeader.Block(4), QByteArray("MTrk")) << "chunk at " << pos;
    const std::uint32_t length = chunkHeader.BigEndian(4);
    // A length that runs past the rest of the file stops parsing at once instead of reading
    // outside the bytes.
    if (chunkHeader.Failed() || qsizetype(length) > bytes.size() - pos - 8) {
      ADD_FAILURE() << "chunk at " << pos << " runs past the file";
      return file;
    }
    TWrittenChunk chunk;
    chunk.Bytes = bytes.mid(pos + 8, length);
    // The event reader is bounded to this chunk, so an event that would run into the next chunk is
    // reported.
    TByteReader events(bytes, pos + 8, pos + 8 + length);
    chunk.Events = ParseEvents(events);
    EXPECT_FALSE(chunk.Events.empty()) << "empty chunk";
    if (!chunk.Events.empty()) {
      EXPECT_TRUE(chunk.Events.back().IsMeta(0x2F)) << "no End of Track last";
    }
    // End of Track must be the last event and must appear nowhere before it.
    for (std::size_t i = 0; i + 1 < chunk.Events.size(); ++i)
      EXPECT_FALSE(chunk.Events[i].IsMeta(0x2F)) << "End of Track inside the chunk";
    file.Chunks.push_back(chunk);
    pos += 8 + length;
  }
  // The header's track count must equal the number of chunks found.
  EXPECT_EQ(file.TrackCount, int(file.Chunks.size())) << "track count";
  return file;
}

TTodayScope::TTodayScope(const QDate& date) { SetTodayForTests(date); }
TTodayScope::~TTodayScope() { SetTodayForTests(QDate()); }

void LoadFixture(TSongModel& song, const QByteArray& file, const QString& fileName) {
  // The fixture date holds for all of LoadSongData and is reset when today goes out of scope.
  const TTodayScope today(FixtureDate());
  song.LoadSongData(file, fileName);
}

QByteArray TestSongFile() {
  TSmfFile file(0, 480);
  // One note of 960 ticks at TB 480 and 500,000 µs per quarter lasts two quarters, one second.
  file.AddTrack()
      .Name("Test")
      .Tempo(500000)
      .NoteOn(0, 0x3C, 0x64)
      .At(960)
      .NoteOff(0, 0x3C, 0x40)
      .End();
  return file.Bytes();
}

QByteArray SavedTestSong(bool (TSongModel::*save)(const QString&)) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  TNotifyRecorder messages;
  TSongModel song;
  LoadFixture(song, TestSongFile());
  // ReadTestFile runs in the return expression, before dir is destroyed and the folder with the
  // saved file is removed.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("saved.mid"));
  EXPECT_TRUE((song.*save)(path));
  // Loading and saving must not have produced any recorded message.
  EXPECT_TRUE(messages.Messages.empty());
  return ReadTestFile(path);
}
