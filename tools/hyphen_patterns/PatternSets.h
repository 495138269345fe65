#pragma once
// The hyphenation patterns of one language as the program's pattern file
// holds them: read from Debian's pattern sets (libhyphen .dic files or the
// \patterns of a TeX file), in the file's letter codes, merged.
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A failure that stops the build; the message names what to install or change.
class EPatternBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A pattern's letter codes ("." as the word boundary) and, for each of its
// gaps (before the first letter ... after the last), its digit.
using TLetterCodes = std::basic_string<std::uint8_t>;
using TPatternTable = std::map<TLetterCodes, std::vector<std::uint8_t>>;

// The letter code of every Windows-1252 byte: a-z 97-122, the 28 other vowels
// 1-28 in their listed order, the 12 other letters 128-139 in byte order,
// capitals sharing the code of their small letter, everything else 0.
std::array<std::uint8_t, 256> BuildCharCodeTable();

// The codes of the letters (not the boundary).
std::vector<std::uint8_t> LetterCodes(const std::array<std::uint8_t, 256>& table);

enum class TSourceKind { Dic, TeX };

// Every pattern of the file whose characters all have a code, lower-cased;
// duplicates merged by their larger digit.
TPatternTable ReadPatternSet(const QString& path, TSourceKind kind, const std::array<std::uint8_t, 256>& codes);

// Adds, for every pattern of at most two letters (a final "." besides) that
// does not start with ".", one copy per letter code with that letter in front,
// so that patterns starting at the last letter but one act although the
// engine starts no pattern there.
TPatternTable WithEndCopies(const TPatternTable& table, const std::vector<std::uint8_t>& letterCodes);

// The table without its first `count` patterns taken longest first, ties by
// ascending codes.
TPatternTable WithoutLongest(const TPatternTable& table, std::size_t count);

// The digits merged into a table, keeping the larger of each.
void MergePattern(TPatternTable& table, const TLetterCodes& letters, const std::vector<std::uint8_t>& digits);
