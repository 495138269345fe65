#pragma once
// Chord names made from the bytes of an XF chord event, and chord texts encoded
// into those bytes. With German chord names "H" is B and "B" is B flat.
#include <QByteArray>
#include <QString>
#include <cstdint>

// The name of the chord root, type, bass note and bass type of an XF chord event:
// "C", "Bb7", "C/E", "cc", "/E"; "???" stands for a type outside the table, and a
// root byte that names no letter gives the empty name.
QString XFChordName(std::uint8_t root, std::uint8_t type, std::uint8_t bassNote,
                    std::uint8_t bassType, bool useGermanChords);

// Encodes a chord text into the 7 data bytes 43 7B 01 cr ct bn bt of its XF chord
// event. False, with NewXFMeta left as it was, for an empty text and for a text
// whose chord does not begin with a letter A-G (nor, when it is empty, its bass).
// An unknown suffix gives type 34 and drops the bass.
bool ChordToXFMeta(const QString& Chord, bool useGermanChords, QByteArray& NewXFMeta);

// The spelling the chord import writes its chords in: flats or sharps (the
// recogniser's names carry flats, and F# as a bass), German letters in the name
// shown.
struct TImportSpelling {
  bool Flats = true;
  bool GermanNames = false;
};

// A note name's first two characters respelled: with flats "C#" .. "A#" become
// "Db" .. "Bb", without them "Db" .. "Bb" become "C#" .. "A#"; any other name
// stays as it is.
QString RespellNoteName(const QString& Name, bool flats);

// ChordToXFMeta for a name from the recogniser: the bass and the chord respelled,
// the bytes read from them in English letters (a bass reads types 11 and 21 as
// "m7b5" and "7b5"), and the name to show returned: the respelled texts, in
// German letters when asked. The empty name, with NewXFMeta left as it was, for
// an empty text or a chord that does not begin with a letter A-G.
QString EncodeImportedChord(const QString& Chord, const TImportSpelling& spelling, QByteArray& NewXFMeta);
