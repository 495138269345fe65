#pragma once
// The codes inside an XF chord event: the one-byte note and the chord types.
#include <QString>
#include <array>
#include <cstdint>

// The 38 chord-type suffixes of XF chord types 0 to 37 (0 is the major chord's
// empty suffix; 34 "cc" is never appended to a root).
extern const std::array<QString, 38> XFChordTypeNames;

// XFNoteByte: low nibble 1..7 = C D E F G A B, high nibble the accidental
// (0 "bbb", 1 "bb", 2 "b", 3 natural, 4 "#", 5 "##", 6 "###"); $7F means none.
constexpr std::uint8_t kXFNoNote = 0x7F;

// letter 0..6 for C..B, accidental -3..+3 semitones.
constexpr std::uint8_t MakeXFNoteByte(int letter, int accidental) {
  return static_cast<std::uint8_t>(((accidental + 3) << 4) | (letter + 1));
}

// The flat spelling of pitch class 0..11 (C, Db, D, Eb, E, F, Gb, G, Ab, A, Bb, B).
constexpr std::uint8_t FlatXFNoteByte(int pitchClass) {
  constexpr int letters[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
  constexpr int flats[12] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
  return MakeXFNoteByte(letters[pitchClass], -flats[pitchClass]);
}
