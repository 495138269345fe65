#pragma once
// The invariants of a song in memory, checked after every load and edit:
//   EXPECT_TRUE(SongInvariantsHold(song));
// Each check lists what it finds broken; the assertions print that list.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "model/SongModel.h"

// The nodes of a chain in order (stops at a cycle).
std::vector<PtrMidiEvent> ChainNodes(const TMyTrack& track);
// The nodes of a track's chain between its port event and its end-of-track event.
std::vector<PtrMidiEvent> StoredEvents(const TSongModel& song, std::size_t track);

// The nodes of a chain that TrkEventCounter counts: all but the text-like meta
// events (types 0 to 4, 6 to 9 and $4B) and the sequencer-specific ones ($7F).
// A chord message read as an XF chord event still counts, and nothing in the
// node tells it from an XF chord read as such, so XFChords tells how many of
// the uncounted nodes are XF chord events.
struct TEventRecount {
  std::int32_t Counted = 0;
  std::int32_t XFChords = 0;
};
TEventRecount RecountEvents(const TMyTrack& track);

// What breaks the invariants of the chains, the key signatures and the pointers
// into the chains (all that DecodeMidiFile builds) and of the hidden note, a
// hidden node of the melody copy; empty when all hold.
QStringList ChainViolations(const TSongModel& song);

// What breaks the invariants of a loaded song: those of the chains, the tempo
// and time-signature tables from tick 0 to their sentinel behind the song, the
// zone table, every event's time and the song's length, and of the syllable
// list: entries at least 4 ticks apart, each timed at its tick, and, unless
// TextChanged, written back as one lyric event per entry in list order.
QStringList SongViolations(const TSongModel& song);

::testing::AssertionResult ChainInvariantsHold(const TSongModel& song);
::testing::AssertionResult SongInvariantsHold(const TSongModel& song);
