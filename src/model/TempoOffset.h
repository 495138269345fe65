#pragma once
// The tempo offset: every tempo event of the first track moved by a number of
// beats per minute.
#include <cstdint>

class TSongModel;

// The slowest and the fastest tempo an offset may give, in beats per minute; at
// 4 a tempo still fits the three bytes of a tempo event.
constexpr std::int32_t MinOffsetTempo = 4;
constexpr std::int32_t MaxOffsetTempo = 65535;

// Gives every tempo event of track 0, and the TempoArray entry made from it, its
// tempo in whole beats per minute plus delta, then rebuilds the zones, the event
// times and the syllable times. Refuses, changing nothing and showing a message,
// when track 0 has no tempo event, when an event holds no tempo or one faster
// than MaxOffsetTempo, or when a new tempo would leave MinOffsetTempo ..
// MaxOffsetTempo, or when the song cannot be timed at the new tempos. True
// when the tempos were rewritten.
bool ApplyTempoOffset(TSongModel& song, std::int16_t delta);
