/*
 * Gives tests song models decoded from file bytes, optionally timed, the decoder's error text for
 * bad bytes, and small SMF files for tempo tests built with the SMF builder.
 */
#include "support/SongFixtures.h"

#include "base/MidiError.h"
#include "model/SongLoading.h"
#include "support/SmfBuilder.h"

namespace {

void Decode(TSongModel& song, const QByteArray& file, std::uint8_t prevCommandMode) {
  // Both fields are set before DecodeMidiFile runs, the order DecodedSong and DecodeError share.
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
  // Only EMidiError is caught; any other exception leaves this function.
  try {
    Decode(song, file, prevCommandMode);
  } catch (const EMidiError& e) {
    return e.Text();
  }
  return QString();
}

QByteArray TempoSongFile(const std::vector<TTempoEvent>& tempos) {
  TSmfFile file(1, 480);
  TSmfTrack& conductor = file.AddTrack();
  conductor.TimeSig(4, 2);
  for (const TTempoEvent& t : tempos) conductor.At(std::uint32_t(t.tick)).Tempo(std::uint32_t(t.us));
  conductor.End();
  // Track 1 has note 60 from 0 to 1000 and note 62 starting at 3839, so the notes reach tick 3839
  // whatever tempos are given.
  file.AddTrack().NoteOn(0, 60, 100).At(1000).NoteOff(0, 60).At(3839).NoteOn(0, 62, 100).End();
  return file.Bytes();
}

QByteArray SlowestTimedSongFile() {
  TSmfFile file(0, 1);
  file.AddTrack().Tempo(8000000).NoteOn(0, 60, 90).At(200000).NoteOff(0, 60).End();
  return file.Bytes();
}
