#pragma once
// Karaoke songs made from a seed, as other programs write them: a melody with
// timed lyrics (lyric events, or the text events of a karaoke file with its
// "@" header, "\" paragraph and "/" line marks), a title and an artist,
// instrumental gaps, XF chords denser or sparser than the syllables (some in
// the gaps, some a little off the beat), tempo and metre changes, and tempo,
// metre, key, chord, lyric and sequencer-specific events behind the last
// note; format 0 or 1, 96 to 15360 ticks a quarter. The same seed gives the
// same bytes on every machine.
#include <QByteArray>
#include <cstdint>

struct TKaraokeSongSize {
  int FewestLines = 4;
  int MostLines = 12;
};

QByteArray RandomKaraokeSong(std::uint32_t seed, TKaraokeSongSize size = {});
