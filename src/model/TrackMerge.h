#pragma once
// Merging runs of events (the tracks of a song, or their parts for one
// channel) into one list in time order, as the writers do.
#include <vector>

#include "model/SongRecords.h"

using TEventList = std::vector<const TypMidiEvent*>;

// The runs merged into one list as inserting them run after run would leave
// it, where each run is inserted by a walk from the front of the list that
// puts every event behind the events whose ticks are not later than its own
// and never walks back. So an event goes behind every event of the runs before
// it whose tick is at most the latest tick of its own run so far: an event of
// an edited run that lies before one earlier in its run stays behind that one,
// and at equal ticks the earlier run comes first. The cost grows with the
// events times the logarithm of the runs, not with events times runs.
TEventList MergedInTimeOrder(const std::vector<TEventList>& runs);
