#include "lyrics/SyllableWriting.h"

#include "base/CheckedMath.h"
#include "model/PlainLyricsView.h"
#include "model/Syllables.h"

std::int32_t ParkingPosition(const TSongModel& song, std::int32_t i) {
  return CheckedSub(song.MaxSongPosition, CheckedMul(kSyllableGap, song.HyphenArrayElements - i + 1));
}

void KeepInsideTheSong(const TSongModel& song, AHyphens& list, std::int32_t count) {
  if (count <= 0 || list.at(std::size_t(count - 1)).SongPosition <= song.MaxSongPosition) return;
  for (std::int32_t i = 0; i < count; ++i) {
    THyphens& entry = list[std::size_t(i)];
    const std::int32_t parking = ParkingPosition(song, i);
    if (entry.SongPosition <= parking) continue;
    entry.SongPosition = parking;
    SetSyllableTime(song, entry);
  }
}

// The display list is the plain copy until the lyrics view lays out chords.
void CommitSyllables(TSongModel& song, AHyphens list) {
  song.HyphenArray = std::move(list);
  song.dHyphenArray = PlainDisplayList(song.HyphenArray, song.HyphenArrayElements);
  song.dHyphenArrayElements = song.HyphenArrayElements;
  song.InsertLyrics();
}
