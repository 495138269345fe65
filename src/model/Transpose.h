#pragma once
// Transposing the whole song: notes (drum channels excepted), key signatures and
// XF chords, always from their values as read, so the song stands at exactly
// the offset asked for.
#include <cstdint>

class TSongModel;

struct TTransposeOptions {
  bool OnlyChords = false;   // key signatures and chords only; the notes stay as read
  bool Intelligent = false;  // each channel stays near its register (see Mode)
  int Mode = 1;              // 1..4: the set of per-channel limits of the intelligent mode
};

// The range of offsets, in semitones.
constexpr int MinTranspose = -9;
constexpr int MaxTranspose = 9;

// Transposes the song to `semitones` from its pitch as read, then names the
// chords anew. Every note this does not move gets its key as read; at 0 that is
// every note. Offsets beyond MinTranspose .. MaxTranspose count as the nearest one.
void TransposeSong(TSongModel& song, int semitones, const TTransposeOptions& options);

// The key-signature byte (0..7 sharps, 249..255 flats) of the major key
// `semitones` away, spelled with at most six sharps or five flats; at 0, and for
// any other byte, `sf` itself. The minor flag is not touched, so a minor key
// moves with its relative major.
std::uint8_t TransposeKeySignature(std::uint8_t sf, int semitones);

// The XF note byte `semitones` away from `note`: respelled with flats when the
// note has no sharp, with sharps when it has one to three. At 0, and for a byte
// that names no note ($7F and above, or a letter outside 1..7), `note` itself.
std::uint8_t TransposeXFNote(std::uint8_t note, int semitones);

// Whether channel 0..15 plays drums: channel 10, or a first bank select MSB of
// 120, 126 or 127.
bool IsDrumChannel(const TSongModel& song, int channel);
