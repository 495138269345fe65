#include "support/SongFixtures.h"

#include "model/MidiError.h"
#include "model/SongLoading.h"

namespace {

void Decode(TSongModel& song, const QByteArray& file, std::uint8_t prevCommandMode) {
  song.Configuration.PrevCommandMode = prevCommandMode;
  song.SourceData = file;
  song.DecodeMidiFile();
}

}  // namespace

TSongModel DecodedSong(const QByteArray& file, std::uint8_t prevCommandMode) {
  TSongModel song;
  Decode(song, file, prevCommandMode);
  return song;
}

TSongModel TimedSong(const QByteArray& file) {
  TSongModel song = DecodedSong(file);
  TimeDecodedSong(song);
  return song;
}

QString DecodeError(const QByteArray& file, std::uint8_t prevCommandMode) {
  TSongModel song;
  try {
    Decode(song, file, prevCommandMode);
  } catch (const EMidiError& e) {
    return e.Text();
  }
  return QString();
}
