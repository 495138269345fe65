// The model half of opening a song: free the previous one, read the file whole,
// decode it, build the tempo map and event times, read the syllables and write
// them back. Either the song is loaded completely or the model is left cleared.
#include "model/SongLoading.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CheckedMath.h"
#include "base/Language.h"
#include "base/MidiError.h"
#include "model/MidiReadCursor.h"
#include "model/PageMemory.h"
#include "model/SongModel.h"
#include "model/Syllables.h"

namespace {

constexpr qint64 kShortestSongFile = 24;

void CheckFileSize(qint64 size) {
  if (size < kShortestSongFile)
    RaiseMidiError(QStringLiteral("Fehler in der Mididatei: Datei zu kurz!"),
                   QStringLiteral("Error: midi file too short!"));
  if (size > std::numeric_limits<std::int32_t>::max()) RaiseMalformedMidiFile();
}

[[noreturn]] void RaiseUnreadableFile(const QString& why) { throw std::runtime_error(why.toStdString()); }

[[noreturn]] void RaiseSystemError() { RaiseUnreadableFile(QString::fromLocal8Bit(std::strerror(errno))); }

class TOpenFile {
 public:
  explicit TOpenFile(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ < 0) RaiseSystemError();
  }
  ~TOpenFile() { ::close(fd_); }
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

void ReadWhole(const TOpenFile& file, char* data, qint64 size) {
  for (qint64 done = 0; done < size;) {
    const ssize_t read = ::read(file.Fd(), data + done, std::size_t(size - done));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) RaiseSystemError();
    if (read == 0) RaiseUnreadableFile(QStringLiteral("the file could not be read whole"));
    done += read;
  }
}

// Takes the size first and then reads exactly that many bytes. The open does not
// wait (a pipe without a writer would keep it waiting), and only a regular file
// is read: a pipe or a device has no size to take. A file larger than the
// allocator keeps for the next song, which it would map and fault in page by
// page at every load, goes into huge pages of its own; the returned array
// then only points at them.
QByteArray ReadSongFile(const QString& path, TPageMemory& pages) {
  const TOpenFile file(path);
  struct stat info {};
  if (::fstat(file.Fd(), &info) != 0 || !S_ISREG(info.st_mode))
    RaiseUnreadableFile(QStringLiteral("not a regular file"));
  const qint64 size = info.st_size;
  CheckFileSize(size);
  if (std::size_t(size) <= TEventPool::kKeptBytes) {
    QByteArray bytes(size, Qt::Uninitialized);
    ReadWhole(file, bytes.data(), size);
    return bytes;
  }
  pages = TPageMemory(std::size_t(size));
  ReadWhole(file, static_cast<char*>(pages.Data()), size);
  return QByteArray::fromRawData(static_cast<const char*>(pages.Data()), size);
}

void ForgetPreviousSong(TSongModel& song) {
  song.LastHiddenNote = nullptr;
  song.ClearMidiMemoryForNextSong();
}

void DecodeSourceData(TSongModel& song) {
  song.DecodeMidiFile();
  song.SourceData = QByteArray();
}

std::int32_t BehindTheSong(const TSongModel& song) { return CheckedAdd(song.MaxSongPosition, 1); }

// Every slot the file left unfilled becomes a sentinel behind the song that
// keeps the values of the entry before it.
template <class Table>
void FillSentinels(Table& table, std::int32_t elements, std::int32_t behindTheSong) {
  for (std::int32_t i = 1; i < elements; ++i) {
    auto& entry = table.at(std::size_t(i));
    if (entry.SongPosition != -1) continue;
    entry = table[std::size_t(i) - 1];
    entry.SongPosition = behindTheSong;
  }
}

// A song without tempo events plays at 120 beats per minute.
void FillMissingTempo(TSongModel& song) {
  TTempo& first = song.TempoArray.at(0);
  if (first.SongPosition == -1) {
    first.SongPosition = 0;
    first.Tempo = 120;
    first.TempoLongInt = first.OriginalTempoLongint = first.OldTempoLongInt = 500000;
  }
  FillSentinels(song.TempoArray, song.TempoArrayElements, BehindTheSong(song));
}

// A song without time signatures is in 4/4.
void FillMissingTimeSignature(TSongModel& song) {
  TTimeSign& first = song.TimeSignature.at(0);
  if (first.SongPosition == -1) {
    first.Numerator = 4;
    first.Denominator = 4;
    first.SongPosition = 0;
  }
  FillSentinels(song.TimeSignature, song.TimeSignElements, BehindTheSong(song));
}

// The zones and every event's time; the zones that close the table behind the
// song start just after its last event.
void BuildTimeTables(TSongModel& song) {
  song.SetTimeZones();
  song.CurrentTimeZone = 0;
  song.SetTimePositions();
  const std::int32_t behind = BehindTheSong(song);
  const std::int32_t closingTime = CheckedAdd(song.SongLength, 1);
  for (std::int32_t z = 0; z < song.TimeZoneElements; ++z) {
    TTimeZone& zone = song.TimeZone.at(std::size_t(z));
    if (zone.SongPosition == behind) zone.Time = closingTime;
  }
}

// The syllables as the song's lyric events say, shown and written back in
// the one standard form, with the player at the start.
void ReadSyllables(TSongModel& song) {
  song.ReadLyrics();
  CompleteLoadedSyllables(song);
  song.ShowLoadedLyrics();
  if (song.Player) song.Player->SetTimePosition(0);
  if (song.HyphenArrayElements > 0) song.InsertLyrics();
}

void MarkLoaded(TSongModel& song) {
  song.SysexMessages.Prepare(song.MidiTrack);
  song.MidiFileLoaded = true;
  for (TMyTrack& track : song.MidiTrack) track.TrkPlayEvent = track.TrkFirstEvent;
}

void LoadSong(TSongModel& song, const QString& fileName,
              const std::function<QByteArray()>& readFile) {
  try {
    ForgetPreviousSong(song);
    song.SetXFDefaults();
    song.MidiFileName = fileName;
    song.SourceData = readFile();
    DecodeSourceData(song);
    TimeDecodedSong(song);
    song.ReadXFChords();
    ReadSyllables(song);
    MarkLoaded(song);
    song.ReleaseSpareMemory();
  } catch (...) {
    song.SourceData = QByteArray();
    song.ClearMidiMemory();
    throw EMidiError(LoadFailureText(fileName));
  }
}

}  // namespace

QString LoadFailureText(const QString& fileName) {
  return Tr(QStringLiteral("Fehler beim Öffnen des Midifiles\r"),
            QStringLiteral("Error opening midi file\r")) +
         QFileInfo(fileName).fileName();
}

void TimeDecodedSong(TSongModel& song) {
  song.SetTempoOnLoad();
  FillMissingTempo(song);
  FillMissingTimeSignature(song);
  BuildTimeTables(song);
}

void TSongModel::LoadSongFile(const QString& path) {
  TPageMemory pages;  // where SourceData may point until the load empties it
  LoadSong(*this, path, [&] { return ReadSongFile(path, pages); });
}

void TSongModel::LoadSongData(const QByteArray& bytes, const QString& fileName) {
  LoadSong(*this, fileName, [&] {
    CheckFileSize(bytes.size());
    return bytes;
  });
}
