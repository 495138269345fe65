#pragma once
// What the syllable commands share once their new positions are known.
#include <cstdint>

#include "model/SongModel.h"

// Where entry i of the song's list is parked when it cannot be placed: 4
// ticks apart just before the song's end.
std::int32_t ParkingPosition(const TSongModel& song, std::int32_t i);

// Every one of the first `count` entries at least 4 ticks after the one before.
void SpaceApart(AHyphens& list, std::int32_t count);

// When the last of the first `count` entries lies behind the song's end,
// every entry above its parking position takes that position and its time.
void KeepInsideTheSong(const TSongModel& song, AHyphens& list, std::int32_t count);

// The first `count` entries as the list's rules want them after a move: each
// at least 4 ticks after the one before, parked before the song's end when
// the last lies behind it and the song has room for them after the first,
// and every position text and time from its tick.
void SettleMovedEntries(const TSongModel& song, AHyphens& list, std::int32_t count);

// The list committed: it becomes HyphenArray, the lyrics view's lines and
// display list are laid out from it, and then the lyric events are written.
void CommitSyllables(TSongModel& song, AHyphens list);
