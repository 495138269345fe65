#pragma once
// Songs the benchmarks open, generated with the tests' file builder and
// written to a temporary file.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

class TSongModel;

// A format 1 song of 16 tracks: a conductor track with tempo changes, time
// signatures and XF chords, then channel tracks of notes with a controller now
// and then; the first channel track carries the syllables as lyric events, or
// as the text events of a karaoke file.
struct TGeneratedSongShape {
  int Events = 200000;
  int Syllables = 20000;
  int XFChords = 2000;
  int TempoChanges = 200;
  bool Karaoke = false;
};
QByteArray GeneratedSong(const TGeneratedSongShape& shape);

// The same proportions at any size: a syllable per twenty events, an XF chord
// per hundred.
TGeneratedSongShape ScaledShape(int events);

// A format 1 song of 16 tracks of block chords, about 70,000 events: every
// channel track strikes four-note chords, each released before the next,
// under running status.
QByteArray BlockChordSong();

// A song in a file of its own, removed with the object.
class TSongFile {
 public:
  explicit TSongFile(const QByteArray& bytes);
  bool Written() const { return written_; }
  const QString& Path() const { return path_; }
  qint64 Size() const { return size_; }

 private:
  QTemporaryDir folder_;
  QString path_;
  qint64 size_ = 0;
  bool written_ = false;
};

// The file's events in a loaded song: every node but the port, end-of-track
// and "Lyrics" name events.
std::int64_t FileEvents(const TSongModel& song);
