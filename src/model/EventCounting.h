#pragma once
// What a track's TrkEventCounter counts: every node of its chain except the
// text-like meta events (types 0 to 4, 6 to 9 and $4B) and the sequencer-specific
// ones ($7F, XF chords among them).
#include <cstdint>

#include "model/SongRecords.h"

bool IsCountedEvent(const TypMidiEvent& event);

// The number of counted nodes of a chain.
std::int32_t CountEvents(const TMyTrack& track);
