#pragma once
// Every chord of the song respelled between flats and sharps: the single flat
// and sharp roots and basses that name the same key (Db/C#, Eb/D#, Gb/F#,
// Ab/G#, Bb/A#) trade their note bytes; every other byte stays as stored.
#include <cstdint>

#include "model/XFChordRecords.h"

class TSongModel;

enum class TChordSpelling { Sharps, Flats };

// The note byte in the other spelling, or the byte itself when it has none.
// With German names, B flat ("B") keeps its spelling on the way to sharps.
std::uint8_t RespelledXFNote(std::uint8_t note, TChordSpelling to, bool useGermanChords);

// One entry per chord of XF_ChordsArray at its tick, with the respelled bytes
// and the name they give.
AXFArrayRec RespelledXFChords(const TSongModel& song, TChordSpelling to);
