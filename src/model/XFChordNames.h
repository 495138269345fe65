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
