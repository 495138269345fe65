/*
 * Turns Debian pattern sources into pattern tables in the file's letter codes. BuildCharCodeTable
 * gives each Windows-1252 byte its code. ReadPatternSet splits the file into pattern texts by the
 * .dic or TeX rules, codes each text with ParsePattern and merges duplicates by their larger
 * digits. WithEndCopies and WithoutLongest derive the tables the tool packs.
 */
#include "PatternSets.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

#include "base/Win1252.h"
#include "lyrics/LRB_Hyphen.h"

namespace {

// A vowel's code is its index plus 1, so the codes run from 1 to 28.
const QString kVowels = QStringLiteral("àáâãäåæèéêëìíîïòóôõöøùúûüýÿœ");
// Letters that are neither a-z nor listed vowels are numbered from here, in the order their bytes
// come.
constexpr std::uint8_t kFirstOtherLetter = 128;

// A pattern text such as ".ab3c" or "2b1r": letters, "." and digits.
struct TParsed {
  TLetterCodes Letters;
  std::vector<std::uint8_t> Digits;
  bool Coded = true;  // every character has a code
};

// Digits holds one gap more than Letters. A digit overwrites the gap after the last letter read,
// and each letter opens a new gap. ".ab3c" gives letters . a b c and digits 0 0 0 3 0.
TParsed ParsePattern(const QString& text, const std::array<std::uint8_t, 256>& codes) {
  TParsed pattern;
  pattern.Digits.push_back(0);
  for (const QChar c : text.toLower()) {
    if (c.isDigit() && c.unicode() < 0x80) {
      pattern.Digits.back() = std::uint8_t(c.digitValue());
      continue;
    }
    std::uint8_t code = kWordBoundaryCode;
    if (c != u'.') {
      const int ansi = Win1252ByteOf(c.unicode());
      // A character outside Windows-1252, or with no letter code, gets 0 and marks the pattern
      // uncoded, so ReadPatternSet drops it.
      code = ansi < 0 ? 0 : codes[std::size_t(ansi)];
    }
    if (code == 0) pattern.Coded = false;
    pattern.Letters.push_back(code);
    pattern.Digits.push_back(0);
  }
  // A digit on the outer side of a word boundary is cleared.
  if (!pattern.Letters.empty() && pattern.Letters.front() == kWordBoundaryCode) pattern.Digits.front() = 0;
  if (!pattern.Letters.empty() && pattern.Letters.back() == kWordBoundaryCode) pattern.Digits.back() = 0;
  return pattern;
}

QByteArray ReadSource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EPatternBuildError("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
  return file.readAll();
}

bool IsDicKeyword(const QString& line) {
  for (const char* keyword : {"LEFTHYPHENMIN", "RIGHTHYPHENMIN", "COMPOUND", "NEXTLEVEL", "NOHYPHEN"})
    if (line.startsWith(QLatin1String(keyword))) return true;
  return false;
}

// A libhyphen file: its first line names the character set.
QStringList DicPatterns(const QByteArray& bytes) {
  const qsizetype end = bytes.indexOf('\n');
  const QByteArray charset = bytes.left(end).trimmed();
  QStringDecoder decoder(charset.constData());
  // An unknown charset name stops the build here, before any decoding.
  if (!decoder.isValid()) throw EPatternBuildError("unknown character set " + charset.toStdString());
  const QString text = decoder(bytes.mid(end + 1));
  QStringList patterns;
  for (QString line : text.split(u'\n')) {
    line = line.trimmed();
    // Lines holding a '/' are libhyphen's non-standard hyphenation entries and are skipped with
    // the comments and keywords.
    if (line.isEmpty() || line.startsWith(u'%') || line.startsWith(u'#') || IsDicKeyword(line) ||
        line.contains(u'/'))
      continue;
    patterns << line;
  }
  return patterns;
}

// The body of \patterns{...} in a TeX file (Latin-1): "%" comments,
// \n{X} as X, \c{...} (copies for another font encoding) dropped, "a "o "u as
// umlauts, \3 and \9 as sharp s.
QStringList TeXPatterns(const QByteArray& bytes) {
  QString text;
  // A line without % is kept whole. The newline is put back, so tokens still end at line breaks.
  for (const QString& line : QString::fromLatin1(bytes).split(u'\n')) text += line.left(line.indexOf(u'%')) + u'\n';
  const qsizetype start = text.indexOf(QLatin1String("\\patterns{"));
  if (start < 0) throw EPatternBuildError("no \\patterns in the TeX file");
  QStringList patterns;
  QString token;
  auto endToken = [&] {
    if (!token.isEmpty()) patterns << token;
    token.clear();
  };
  int depth = 0;
  // start + 10 skips the ten characters of \patterns{.
  for (qsizetype i = start + 10; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isSpace()) {
      endToken();
    } else if (c == u'{') {
      ++depth;
    } else if (c == u'}') {
      // depth counts braces opened inside the body, such as those of \n{X}, which only group. A
      // closing brace at depth 0 ends the body.
      if (depth-- == 0) {
        endToken();
        return patterns;
      }
    } else if (c == u'"' && i + 1 < text.size()) {
      const QChar vowel = text[++i];
      const int at = QStringLiteral("aouAOU").indexOf(vowel);
      if (at < 0) throw EPatternBuildError("unknown accent in the TeX file");
      token += QStringLiteral("äöüÄÖÜ")[at];
    } else if (c == u'\\' && i + 1 < text.size()) {
      const QChar name = text[++i];
      if (name == u'3' || name == u'9') {
        token += u'ß';
      } else if (name == u'c' && i + 1 < text.size() && text[i + 1] == u'{') {
        // The whole \c{...} group is skipped, nested braces included.
        int inner = 0;
        for (++i; i < text.size(); ++i) {
          if (text[i] == u'{') ++inner;
          if (text[i] == u'}' && --inner == 0) break;
        }
      } else if (name != u'n') {
        throw EPatternBuildError("unknown macro in the TeX file");
      }
    } else {
      token += c;
    }
  }
  throw EPatternBuildError("\\patterns does not end");
}

}  // namespace

std::array<std::uint8_t, 256> BuildCharCodeTable() {
  std::array<std::uint8_t, 256> table{};
  std::map<char16_t, std::uint8_t> others;
  for (int b = 0; b < 256; ++b) {
    const QChar c = DecodeWin1252(QByteArray(1, char(b))).front();
    const QChar lower = c.toLower();
    if (lower >= u'a' && lower <= u'z') {
      // a-z keep their ASCII small-letter codes, 97 to 122, in both cases.
      table[std::size_t(b)] = std::uint8_t(97 + (lower.unicode() - u'a'));
    } else if (const qsizetype vowel = kVowels.indexOf(lower); vowel >= 0) {
      table[std::size_t(b)] = std::uint8_t(1 + vowel);
    } else if (c.isLetter()) {
      // A capital shares its small letter's code when that small letter is in Windows-1252;
      // otherwise it is keyed by itself.
      const char16_t base = Win1252ByteOf(lower.unicode()) >= 0 ? lower.unicode() : c.unicode();
      if (!others.count(base)) others[base] = std::uint8_t(kFirstOtherLetter + others.size());
      table[std::size_t(b)] = others[base];
    }
  }
  return table;
}

std::vector<std::uint8_t> LetterCodes(const std::array<std::uint8_t, 256>& table) {
  std::vector<std::uint8_t> codes;
  for (const std::uint8_t code : table)
    if (code != 0 && std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  std::sort(codes.begin(), codes.end());
  return codes;
}

void MergePattern(TPatternTable& table, const TLetterCodes& letters, const std::vector<std::uint8_t>& digits) {
  // Equal letters give equal digit counts, so the maximum runs over matching gaps.
  auto [it, added] = table.emplace(letters, digits);
  if (added) return;
  for (std::size_t i = 0; i < digits.size(); ++i) it->second[i] = std::max(it->second[i], digits[i]);
}

TPatternTable ReadPatternSet(const QString& path, TSourceKind kind, const std::array<std::uint8_t, 256>& codes) {
  const QByteArray bytes = ReadSource(path);
  TPatternTable table;
  for (const QString& text : kind == TSourceKind::Dic ? DicPatterns(bytes) : TeXPatterns(bytes)) {
    const TParsed pattern = ParsePattern(text, codes);
    if (pattern.Coded && !pattern.Letters.empty()) MergePattern(table, pattern.Letters, pattern.Digits);
  }
  return table;
}

TPatternTable WithEndCopies(const TPatternTable& table, const std::vector<std::uint8_t>& letterCodes) {
  TPatternTable copies = table;
  for (const auto& [letters, digits] : table) {
    // A final boundary is not counted: "ab." counts 2 letters, while "abc" counts 3 and gets no
    // copies.
    const std::size_t count = letters.size() - (letters.back() == kWordBoundaryCode ? 1 : 0);
    if (count > 2 || letters.front() == kWordBoundaryCode) continue;
    // The new front letter adds a gap: "ab" with digits 0 1 0 becomes "xab" with 0 0 1 0 for each
    // letter code x.
    std::vector<std::uint8_t> shifted(digits.size() + 1, 0);
    std::copy(digits.begin(), digits.end(), shifted.begin() + 1);
    // Copies merge into any pattern of the same letters. Only the original table is walked, so
    // copies are never copied again.
    for (const std::uint8_t front : letterCodes) MergePattern(copies, front + letters, shifted);
  }
  return copies;
}

TPatternTable WithoutLongest(const TPatternTable& table, std::size_t count) {
  std::vector<TLetterCodes> order;
  for (const auto& [letters, digits] : table) order.push_back(letters);
  // The table iterates in ascending codes, and the stable sort keeps that order among equal
  // lengths. A count past the size removes every pattern.
  std::stable_sort(order.begin(), order.end(),
                   [](const TLetterCodes& a, const TLetterCodes& b) { return a.size() > b.size(); });
  TPatternTable kept = table;
  for (std::size_t i = 0; i < count && i < order.size(); ++i) kept.erase(order[i]);
  return kept;
}
