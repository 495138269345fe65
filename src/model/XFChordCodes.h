#pragma once
// The codes inside an XF chord event: the one-byte note and the chord types.
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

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

// Chord type 127 means no chord; type 34 is named "cc" alone.
constexpr std::uint8_t kXFNoChord = 127;
constexpr std::uint8_t kXFChordTypeCC = 34;

// The note's name: letter and accidental ("C", "Bb", "F##"); empty when the low
// nibble names no letter. High nibbles 3 and 7..15 add no accidental.
QString XFNoteText(std::uint8_t note);

// A note read from the start of a text: a letter A-G in either case, then up to
// maxAccidentals equal accidentals ("b" or "#", three at most).
struct TXFNoteRead {
  std::uint8_t Note = kXFNoNote;
  qsizetype Length = 0;  // characters read
};
std::optional<TXFNoteRead> ReadXFNote(QStringView text, int maxAccidentals = 3);
