#pragma once
// Tempo values and the practice speed: 1 to 5 play a song at 90 to 50 per cent.
#include <cstdint>

// A tempo in use: microseconds per quarter and beats per minute.
struct TTempoValue {
  std::int32_t TempoLongInt = 0;
  std::uint16_t Tempo = 0;
};

// The most microseconds per quarter a tempo event can hold (24 bits).
constexpr std::int32_t MaxTempoLongInt = 0xFFFFFF;

// Beats per minute of a tempo, to the nearest integer (halves to even); throws
// std::range_error when it is not a positive tempo or does not fit 16 bits.
std::uint16_t BeatsPerMinute(std::int32_t microsecondsPerQuarter);

// The tempo a file's tempo plays at under a speed setting: slower by the
// setting's per cent (integer division), as read at 0 and above 5, never more
// than a tempo event holds.
TTempoValue TempoAtSpeed(std::int32_t originalTempoLongInt, std::uint8_t playbackSpeed);

class TSongModel;

// Sets Configuration.PlaybackSpeed and, with a song loaded, plays it at that
// speed: tempo events, tables, zones, event and syllable times all at once.
// A speed the song cannot be timed at changes nothing, keeps the old speed and
// says so; false then.
bool ApplyPlaybackSpeed(TSongModel& song, std::uint8_t playbackSpeed);
