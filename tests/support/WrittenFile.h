#pragma once
// Reads back what the writers wrote, with a parser of its own (strict: a
// malformed file fails the test), and the songs the writer tests start from.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "model/SongModel.h"

struct TWrittenEvent {
  std::uint32_t Tick = 0;
  std::uint8_t Status = 0;  // $FF meta, $F0/$F7 system exclusive, else a channel status
  int MetaType = -1;
  QByteArray Data;  // meta or system-exclusive data, or the channel data bytes
  bool StatusOmitted = false;

  bool IsMeta(int type) const { return Status == 0xFF && MetaType == type; }
};

struct TWrittenChunk {
  QByteArray Bytes;  // the events as written, without "MTrk" and length
  std::vector<TWrittenEvent> Events;

  // The text of the first track-name event; empty when there is none.
  QByteArray Name() const;
  // The events of a meta type, in order.
  std::vector<TWrittenEvent> Metas(int type) const;
  // One line per event: its tick, status (and meta type) in hex, and its data,
  // as text for the text-like meta events: "0 FF03 Test", "480 90 3c64".
  QStringList Described() const;
};

struct TWrittenFile {
  int Format = -1;
  int TrackCount = -1;  // as the header says
  int Division = -1;
  std::vector<TWrittenChunk> Chunks;
};

// The lines as one text, for assertions that show them line by line.
std::string Lines(const QStringList& lines);

// Fails the current test (and returns what it read so far) when the bytes are
// not a well-formed file: chunk lengths, running status, one End of Track last.
TWrittenFile ParseWrittenFile(const QByteArray& bytes);

// Sets today's date for a test and restores the real one afterwards.
class TTodayScope {
 public:
  explicit TTodayScope(const QDate& date);
  ~TTodayScope();
};

// The date the writer tests load their songs on.
inline QDate FixtureDate() { return QDate(2024, 3, 7); }

// The XF header texts that a song without its own gets from the load defaults
// on FixtureDate().
inline const QByteArray kFixtureCommonHeader = "XFhd:2024/03/07:DE:-:-:1:no:-:-:-:-:-:-";
inline const QByteArray kFixtureLangHeader = "XFln:L1:Song name:-:-:-:-:-";
inline const QByteArray kFixtureLyricsHeader = "$Lyrc:1:0:L1";

// The writers' test song, a format 0 file: resolution 480, one track named
// "Test" with tempo 500000 and note 60 from tick 0 to 960, no XF events.
QByteArray TestSongFile();

// Loads bytes built in the test as the program loads a file, on FixtureDate().
void LoadFixture(TSongModel& song, const QByteArray& file,
                 const QString& fileName = QStringLiteral("fixture.mid"));

// The test song, loaded and saved with `save` into a new file (which must work
// without a message); the file's bytes.
QByteArray SavedTestSong(bool (TSongModel::*save)(const QString&));
