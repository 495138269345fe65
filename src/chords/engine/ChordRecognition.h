#pragma once
// Names the chord of a set of sounding keys: the set is normalised into a
// 48-semitone pattern and looked up in the run-time chord table; when the exact
// pattern is not there, a fixed ladder of simplifications (octave doublings
// removed, top note folded down, lowest note split off as a bass) is tried until
// a row matches or the ladder ends.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "model/SongRecords.h"

// A set of MIDI keys: bit k is key k.
__extension__ typedef unsigned __int128 TKeyBits;

// The key set of a key map: character k + 1 is key k; only '1' counts, characters
// past 128 are ignored.
TKeyBits KeyBitsOf(const QByteArray& keyMap);

// Code of a set that matches no chord.
inline const QByteArray kUnknownChordCode = QByteArrayLiteral("???");

struct TChordResult {
  std::uint8_t Bass = 0;
  QByteArray Code = kUnknownChordCode;  // XF root byte and XF type byte, or "???"
  QString Name;
  std::uint64_t Pattern = 0;  // the final 48-semitone search pattern; 0 after an early exit
};

// Recognition of a key set; depends on nothing but the set.
TChordResult RecognizeKeys(TKeyBits keys);

// Reads chord.Topology, writes chord.Bass, chord.Code and chord.Name, and returns
// the final 48-character search pattern, also when nothing matched; empty when
// the map is empty, holds fewer than three notes or folds down to one note.
QByteArray RecognizeChord(TChord& chord);
