#pragma once
// The hyphenation engine: Liang's packed-trie patterns as TeX's hyphenation
// uses them, read from a pattern file of one language, plus word-edge rules of
// its own. A pattern file is a byte image: the letter code of each
// Windows-1252 byte, three op tables (distance, value, next op) and a trie of
// 8001 entries. Any file, however damaged, is read without a fault: reads
// stay inside the image, an op chain is walked at most 255 steps and an op
// that points outside the word is skipped.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

constexpr qsizetype kPatternFileBytes = 65500;  // read at most; a shorter file is zero-filled
constexpr qsizetype kCharCodeTableAt = 64;
constexpr qsizetype kCodedByteSetAt = 320;
constexpr qsizetype kOpDistanceTableAt = 416;
constexpr qsizetype kOpValueTableAt = 672;
constexpr qsizetype kOpNextTableAt = 928;
constexpr qsizetype kPatternTrieAt = 1184;
constexpr int kTrieEntries = 8001;  // indices 0 .. 8000; a computed index above counts as 0
constexpr qsizetype kPatternImageBytes = kPatternTrieAt + 4 * kTrieEntries;  // 33,188

constexpr std::uint16_t kWordBoundaryCode = 127;  // "." in patterns
constexpr std::uint16_t kPastEveryLetter = 256;   // matches no trie entry
constexpr int kShortestHyphenatedWord = 3;
constexpr int kLongestHyphenatedWord = 63;

struct TTrieEntry {
  std::uint16_t Link = 0;
  std::uint8_t Op = 0;
  std::uint8_t Letter = 0;
};

// code[0 .. n + 2] and val[0 .. n] of a word of n letters: val[k] is the
// hyphenation value of the gap after letter k; odd allows a break.
using THyphenCodes = std::array<std::uint16_t, kLongestHyphenatedWord + 3>;
using THyphenValues = std::array<std::uint8_t, kLongestHyphenatedWord + 1>;

// The vowels of the edge rules: the codes 1 to 31 and those of a, e, i, o, u, y.
bool IsVowelCode(std::uint16_t code);

// No break after the first letter unless a vowel is followed by a consonant,
// none before the last two letters where they are alike, none without a vowel
// before them, and none after the last two letters.
void ApplyEdgeRules(const THyphenCodes& code, int n, THyphenValues& val);

class THyphenPatterns {
 public:
  // The first 65,500 bytes of a pattern file.
  explicit THyphenPatterns(QByteArrayView image = {});

  std::uint8_t CharCode(std::uint8_t ansiByte) const { return Byte(kCharCodeTableAt + ansiByte); }
  TTrieEntry Trie(int index) const;

  // The code array of a word of n letters (3 .. 63): each character's code by
  // its Windows-1252 byte (0 without one), the word boundary on both sides.
  THyphenCodes CodesOf(const std::u32string& letters) const;

  // The pattern pass from every start 0 .. n - 2, then the edge rules.
  THyphenValues ComputeHyphenPoints(const THyphenCodes& code, int n) const;

  // The word with "-" at every allowed break, none beside a "-" it has; words
  // under 3 or over 63 characters come back as they are. A surrogate pair
  // counts as one character.
  QString HyphenateWord(const QString& word) const;

  // Whether a trie entry carries an op chain that allows a break; without one
  // no word is ever hyphenated.
  bool HoldsPatterns() const;

 private:
  std::uint8_t Byte(qsizetype offset) const { return std::uint8_t(image_[offset]); }
  QByteArray image_;  // kPatternFileBytes
};

enum class THyphenLanguage { German, English, French, Italian, Spanish };

// "Lang_ger.hyp" ... "Lang_spa.hyp".
QString PatternFileName(THyphenLanguage language);

struct TPatternFileRead {
  std::optional<THyphenPatterns> Patterns;
  QString Error;  // the file error's text when it could not be read
};
// Reads the first 65,500 bytes of the file, at once: a pipe, a device or a
// folder is refused, and so is a file that holds no pattern (an empty one, or
// one of other data).
TPatternFileRead LoadPatternFile(const QString& path);
