#pragma once
// What the syllable commands share once their new positions are known.
#include <cstdint>

#include "model/SongModel.h"

// Where entry i of the song's list is parked when it cannot be placed: 4
// ticks apart just before the song's end.
std::int32_t ParkingPosition(const TSongModel& song, std::int32_t i);

// When the last of the first `count` entries lies behind the song's end,
// every entry above its parking position takes that position and its time.
void KeepInsideTheSong(const TSongModel& song, AHyphens& list, std::int32_t count);

// The list committed: it becomes HyphenArray, the lyrics view's lines and
// display list are laid out from it, and then the lyric events are written.
void CommitSyllables(TSongModel& song, AHyphens list);
