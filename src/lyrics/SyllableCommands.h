#pragma once
// The lyric commands that move syllables as a whole: onto the melody's notes,
// to a grid, by a time, or out of the song. Each works on the song without a
// window, builds the new list on a copy and commits it only when complete (an
// exception leaves the song as it was), refreshes the display list and writes
// the syllables back into the lyric events. With no syllable they do nothing
// at all and return false. Menus, messages and the view's text stay with the
// main window's handlers.
#include <cstdint>
#include <functional>

#include "model/SongModel.h"

// The transport as the commands that must stop for their rewrite see it.
struct TLyricsTransport {
  std::function<bool()> Stop;    // stops playback; true when the song was playing
  std::function<void()> Resume;  // plays on where it stopped
};

// Rebuilds MelodyTrack: a first node, a copy of every note-on with a velocity
// of the melody channel from the first source track that has any, and a last
// node at the song's end. The hidden note is forgotten with the old copy.
void BuildMelodyTrack(TSongModel& song);

// Assign hyphens to notes: the title block from tick 108, each further
// syllable on the next unhidden melody note (line breaks, "-" continuations
// and empty entries 4 ticks after the entry before, bar markers before the
// entry they announce), the rest parked before the song's end; every entry
// at least 4 ticks after the one before and none behind the end. The
// syllables are written back while the song plays on. False, changing
// nothing, with fewer than 8 melody notes.
bool AssignHyphensToNotes(TSongModel& song);

// Hides the first unhidden melody note at or after `ms` (the player's time),
// remembers it and assigns again. False when there is none.
bool HideNote(TSongModel& song, std::int32_t ms);

// Shows the note hidden last again and assigns again; with a melody copy that
// must be rebuilt (the melody channel changed) the note is only forgotten.
bool UndoHideNote(TSongModel& song);

// Quantize lyrics: playback stops first, then every entry (the title block
// too) moves to the nearest point of a grid of the quarter note chosen by
// QuantizeFactor, remembering where it was; an entry less than 4 ticks after
// the one before goes 4 ticks after it, and entries pushed behind the song's
// end are parked before it.
bool QuantizeLyrics(TSongModel& song, const TLyricsTransport& transport);
// Every entry back where the last quantize found it, then ordered likewise.
bool UndoQuantizeLyrics(TSongModel& song, const TLyricsTransport& transport);

// Moves every syllable `ms` earlier (later when negative), not before the
// song's start: the title never before tick 108, every entry at least 4 ticks
// after the one before, entries that would pass the song's end parked before
// it, and the times following the ticks. Moving back by the same time gives
// every tick back that neither move had to hold. Playback stops for the
// rewrite and plays on afterwards, also after a failure. False for 0 ms.
bool ApplyLyricsOffset(TSongModel& song, std::int32_t ms, const TLyricsTransport& transport);

// Delete lyrics, the model's half: every lyric event of every chain keeps its
// place with no data (the writers leave such events out), and the syllable
// and display lists and the view's lines become empty. Playback goes on.
void DeleteLyrics(TSongModel& song);
