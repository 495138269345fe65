#pragma once
// Placeholder lyrics that carry imported chords in a song without any: the
// song's name and an artist line, then "**** " on every beat from measure 3 on,
// one line per measure.
#include "model/SongModel.h"

// Makes them the song's syllable list, each entry with its position text and
// time, closed by its sentinel behind the song; they still have to be written
// with InsertLyrics. False, with the song left without syllables, when the song
// ends before measure 3 or the list would grow beyond the syllable list's limit.
bool PutSupportingLyrics(TSongModel& song);
