#include "lyrics/SyllableWriting.h"

#include "base/CheckedMath.h"
#include "model/PlainLyricsView.h"
#include "model/Syllables.h"

std::int32_t ParkingPosition(const TSongModel& song, std::int32_t i) {
  return CheckedSub(song.MaxSongPosition, CheckedMul(kSyllableGap, song.HyphenArrayElements - i + 1));
}

void SpaceApart(AHyphens& list, std::int32_t count) {
  for (std::int32_t i = 1; i < count; ++i) {
    const std::int32_t earliest = CheckedAdd(list[std::size_t(i) - 1].SongPosition, kSyllableGap);
    if (list[std::size_t(i)].SongPosition < earliest) list[std::size_t(i)].SongPosition = earliest;
  }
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

// A song too short to hold the list from its first entry on keeps the
// entries behind its end: parked, they would go before the first one.
void SettleMovedEntries(const TSongModel& song, AHyphens& list, std::int32_t count) {
  SpaceApart(list, count);
  if (count > 0 && list[0].SongPosition <= ParkingPosition(song, 0)) KeepInsideTheSong(song, list, count);
  for (std::int32_t i = 0; i < count; ++i) {
    THyphens& entry = list[std::size_t(i)];
    entry.MTC = song.SongPositionToMTC(entry.SongPosition);
    SetSyllableTime(song, entry);
  }
}

// The view is laid out before the write: the chord layout may add placeholder
// entries, which are written too.
void CommitSyllables(TSongModel& song, AHyphens list) {
  song.HyphenArray = std::move(list);
  song.HyphensOnlyMemo = TextLines(JoinedSyllables(song.HyphenArray, song.HyphenArrayElements));
  song.LayOutLyricsView();
  song.InsertLyrics();
}
