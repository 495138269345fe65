/*
 * Builds both chord name tables once, during static initialisation, by joining every root name to
 * every suffix. It also hands out the chord-line and info-line keywords as a fresh array on each
 * call.
 */
#include "model/ChordNameTables.h"

namespace {

using TRootNames = std::array<const char*, kChordRoots>;

// The sharp table differs from the flat one only at indices 1, 3, 6, 8 and 10.
constexpr TRootNames kFlatRoots{"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
constexpr TRootNames kSharpRoots{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr TRootNames kGermanFlatRoots{"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "B", "H"};
constexpr TRootNames kGermanSharpRoots{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "B", "H"};

// In index order; the first is the chord without a suffix, "°" is U+00B0.
const std::array<const char*, kChordSuffixes> kSuffixes{
    "", "+", "+5", "+5/7", "+5(7)", "+7", "+9", "-", "-5", "-5/7", "-5(7)", "-7", "-9",
    "°", "°7", "°j7", "13", "1+2+5", "1+5", "1+8", "2", "4", "47", "4/7", "4(7)", "5", "5+",
    "5-", "(b5)", "6", "69", "6/9", "6(9)", "7", "79", "7(9)", "7/9", "7/9/#11", "7/9/13",
    "7/9/b13", "7/b9", "7(b9)", "7/b9/#11", "7/b9/13", "7/b9/b13", "7/#9", "7(#9)",
    "7/#9/#11", "7/#9/b13", "7#11", "7(#11)", "7/#11", "7/13", "7(13)", "7/13/sus4", "7/b13",
    "7(b13)", "7°", "7+", "7+5", "7b5", "7(b5)", "7aug", "7sus4", "7/sus4", "9", "9+", "9-",
    "0", "07", "add9", "aug", "aug7", "dim", "dim7", "j", "j7", "j9", "m", "m-5", "m5-7", "m6",
    "m6/9", "m6(9)", "m7", "m7+", "m7-5", "m7b5", "m7(b5)", "m7/b5", "m7/9", "m7(9)",
    "m7/9/11", "m7/11", "m7_11", "m7(11)", "m9", "m(9)", "m_add9", "m_add11", "m_maj7",
    "m_maj7/9", "mM7", "mM7b5", "mM7(b5)", "mM7_9", "mM7(9)", "msus4", "maj", "maj7",
    "maj7/9", "maj7(9)", "maj7/9/13", "maj7/#5", "maj7/#11", "maj7/13", "maj7(13)", "maj7+5",
    "maj7+11", "maj9", "mj7", "mj9", "sus2", "sus4", "M", "M6", "M6(9)", "M7", "M7b5", "M7/9",
    "M7(9)", "M7#11", "M7(#11)", "M7aug", "M9", "M(9)"};

// Roots vary fastest, then suffixes, then halves. Entry 12 is half 0, suffix 1, root 0, giving
// "C+". Entry 1645 (1632 + 12 + 1) is the sharp half, suffix 1, root 1, giving "C#+".
TChordNameTable BuildTable(const TRootNames& flats, const TRootNames& sharps) {
  TChordNameTable table;
  std::size_t entry = 0;
  for (const TRootNames* roots : {&flats, &sharps})
    for (const char* suffix : kSuffixes)
      for (const char* root : *roots)
        table[entry++] = QString::fromUtf8(root) + QString::fromUtf8(suffix);
  return table;
}

}  // namespace

// These tables are filled at dynamic initialisation of this unit, so a static initialiser in
// another unit must not read them.
const TChordNameTable ChordNameTable = BuildTable(kFlatRoots, kSharpRoots);
const TChordNameTable GermanChordNameTable = BuildTable(kGermanFlatRoots, kGermanSharpRoots);

// "Intro:", "Refrain:" and "Solo:" appear in both keyword lists.
TKeywordList ChordLineKeywords() {
  return {QStringLiteral("*"), QStringLiteral("Instrumental:"), QStringLiteral("Intro:"),
          QStringLiteral("Refrain:"), QStringLiteral("Solo:")};
}

TKeywordList InfoLineKeywords() {
  return {QStringLiteral("Bridge:"), QStringLiteral("Intro:"), QStringLiteral("Refrain:"),
          QStringLiteral("Solo:"), QStringLiteral("Strophe:")};
}
