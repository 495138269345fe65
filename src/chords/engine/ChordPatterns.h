#pragma once
// The chord knowledge of the program: chord voicings on the root C, from which the
// run-time table for all twelve roots is built (ChordsTable.h).
//
// A pattern is a string of '0' and '1', one character per semitone; character 1
// is the C of the lowest octave. A 12-character pattern is a bass row (one octave
// below the chord's root octave), a longer one a chord row (two octaves from C).
#include <array>
#include <cstdint>
#include <string_view>

struct T_StringChords {
  std::string_view Name;  // chord name on root C: "C" followed by the suffix
  std::uint8_t Code;      // XF chord type
  std::uint8_t Bass;      // semitones from the lowest note up to the root C; 0 = no bass
  std::string_view Value; // the pattern
};

// Read group by group: a group's chord rows share the first row's name and are
// followed by its bass rows.
extern const std::array<T_StringChords, 1036> ChordPatterns;
extern const std::array<T_StringChords, 127> ChordVoicings;
