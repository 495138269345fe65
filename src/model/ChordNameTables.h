#pragma once
// The chord names a word of a lyric text line is tested against, and the
// keywords that mark chord and information lines.
#include <QString>
#include <array>
#include <cstddef>

// 12 roots × 136 suffixes, once with flat and once with sharp root names:
// entry = half × 1632 + suffix × 12 + root.
inline constexpr std::size_t kChordRoots = 12;
inline constexpr std::size_t kChordSuffixes = 136;
inline constexpr std::size_t kChordNameTableSize = 2 * kChordSuffixes * kChordRoots;  // 3264

using TChordNameTable = std::array<QString, kChordNameTableSize>;

// English root names: C, Db ... Bb, B, then C, C# ... A#, B.
extern const TChordNameTable ChordNameTable;
// German root names: B flat is "B" and B natural "H" in both halves.
extern const TChordNameTable GermanChordNameTable;

// The words that open a chord line ("*", "Instrumental:", "Intro:", "Refrain:",
// "Solo:") and an information line ("Bridge:", "Intro:", "Refrain:", "Solo:",
// "Strophe:").
inline constexpr std::size_t kKeywordCount = 5;
using TKeywordList = std::array<QString, kKeywordCount>;
TKeywordList ChordLineKeywords();
TKeywordList InfoLineKeywords();
