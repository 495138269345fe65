#pragma once
// A song whose chord list holds chords the list shows without a name: "no
// chord" events (type 7F) and roots no letter stands for (00 and 7F), at the
// first, middle and last lines.
#include <QByteArray>
#include <array>
#include <cstdint>

struct TStoredChord {
  std::int32_t Tick = 0;
  std::uint8_t Root = 0;
  std::uint8_t Type = 0;
  std::uint8_t BassNote = 0;
  std::uint8_t BassType = 0;
};

// TB 480, 4/4: one chord a beat from tick 0, the last two sharing tick 6720.
inline constexpr std::array<TStoredChord, 16> kNamelessSongChords{{
    {0, 0x31, 0x7F, 0x7F, 0x7F},     // no chord
    {480, 0x36, 0x08, 0x7F, 0x7F},   // Am
    {960, 0x00, 0x00, 0x7F, 0x7F},   // root 00
    {1440, 0x27, 0x13, 0x7F, 0x7F},  // Bb7
    {1920, 0x31, 0x00, 0x33, 0x00},  // C/E
    {2400, 0x7F, 0x0A, 0x7F, 0x7F},  // root 7F
    {2880, 0x34, 0x00, 0x7F, 0x7F},  // F
    {3360, 0x35, 0x7F, 0x7F, 0x7F},  // no chord
    {3840, 0x00, 0x13, 0x31, 0x00},  // root 00 over C
    {4320, 0x35, 0x13, 0x7F, 0x7F},  // G7
    {4800, 0x7F, 0x7F, 0x7F, 0x7F},  // root 7F, no chord
    {5280, 0x32, 0x08, 0x7F, 0x7F},  // Dm
    {5760, 0x31, 0x7F, 0x33, 0x7F},  // no chord over E: "/E", which the encoder refuses
    {6240, 0x36, 0x08, 0x7F, 0x7F},  // Am
    {6720, 0x7F, 0x00, 0x7F, 0x7F},  // root 7F
    {6720, 0x00, 0x7F, 0x7F, 0x7F},  // root 00, no chord
}};

// Format 1: a conductor track with a note to 9600, and the chords of
// kNamelessSongChords in track 1.
QByteArray NamelessChordsSong();
