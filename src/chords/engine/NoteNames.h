#pragma once
#include <QString>
#include <array>

// The names of the twelve pitch classes from C, with flats: the spelling of every
// chord name the recogniser gives.
extern const std::array<QString, 12> NoteNames;
// The names of a bass split off a chord by pitch class: flats, but F#.
extern const std::array<QString, 12> BassNames;

// The pitch class (0 = C) of a chord name's root: its first letter, lowered by a
// "b" in second place; -1 when the name does not start with a note letter.
int NamePitchClass(const QString& chordName);
