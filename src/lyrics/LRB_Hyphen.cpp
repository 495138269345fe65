/*
 * Hyphenates words with one language's pattern image held in memory. CodesOf turns a word into a
 * code array, ComputeHyphenPoints walks the packed trie from each start and keeps the highest op
 * value per gap, ApplyEdgeRules then clears breaks near the word's edges, and HyphenateWord puts
 * "-" into the odd gaps. The constructor cuts or pads the image to one fixed size, so every offset
 * the readers compute lies inside it. LoadPatternFile opens and checks the file, reads it once,
 * and refuses an image in which HoldsPatterns finds no odd value.
 */
#include "lyrics/LRB_Hyphen.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Language.h"
#include "base/Win1252.h"

namespace {

// Caps each op-chain walk, so a chain that loops in a damaged image still ends.
constexpr int kLongestOpChain = 255;
constexpr std::uint16_t kLastTrieIndex = kTrieEntries - 1;

// The characters of a text, a surrogate pair as one; a lone surrogate stays
// as it is, so that the text comes back unchanged.
std::u32string LettersOf(const QString& word) {
  std::u32string letters;
  for (qsizetype i = 0; i < word.size(); ++i) {
    const QChar c = word[i];
    if (c.isHighSurrogate() && i + 1 < word.size() && word[i + 1].isLowSurrogate()) {
      letters += QChar::surrogateToUcs4(c, word[i + 1]);
      ++i;
    } else {
      letters += char32_t(c.unicode());
    }
  }
  return letters;
}

QString TextOf(const std::u32string& letters) {
  QString text;
  for (const char32_t c : letters) {
    if (QChar::requiresSurrogates(c)) {
      text += QChar(QChar::highSurrogate(c));
      text += QChar(QChar::lowSurrogate(c));
    } else {
      text += QChar(char16_t(c));
    }
  }
  return text;
}

TPatternFileRead Unreadable(const QString& reason) { return {std::nullopt, reason}; }

QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

bool IsVowelCode(std::uint16_t code) {
  return (code >= 1 && code <= 31) || code == 97 || code == 101 || code == 105 || code == 111 ||
         code == 117 || code == 121;
}

void ApplyEdgeRules(const THyphenCodes& code, int n, THyphenValues& val) {
  const auto vowel = [&](int k) { return IsVowelCode(code[std::size_t(k)]); };
  if (!(vowel(1) && !vowel(2))) val[1] = 0;
  // With breaks after both letter 1 and letter 2, the second letter would stand alone as a
  // syllable, so the break after the first letter goes.
  if (!vowel(2) && val[2] % 2 == 1) val[1] = 0;
  bool vowelBefore = false;
  for (int k = 1; k <= n - 2; ++k) vowelBefore = vowelBefore || vowel(k);
  // Gap n - 2 lies before the last two letters: it goes when both are vowels or both are not, or
  // when no vowel stands in letters 1 .. n - 2.
  if (vowel(n - 1) == vowel(n) || !vowelBefore) val[std::size_t(n - 2)] = 0;
  // Gap n - 1 is the break before the last letter and gap n the one after the word; neither is
  // kept.
  val[std::size_t(n - 1)] = 0;
  val[std::size_t(n)] = 0;
}

THyphenPatterns::THyphenPatterns(QByteArrayView image)
    : image_(image.first(std::min(image.size(), kPatternFileBytes)).toByteArray()) {
  image_.resize(kPatternFileBytes, '\0');
}

TTrieEntry THyphenPatterns::Trie(int index) const {
  // Each trie entry takes four bytes: link low byte, link high byte, op, letter.
  const qsizetype at = kPatternTrieAt + 4 * qsizetype(index);
  return {std::uint16_t(Byte(at) | Byte(at + 1) << 8), Byte(at + 2), Byte(at + 3)};
}

THyphenCodes THyphenPatterns::CodesOf(const std::u32string& letters) const {
  THyphenCodes code{};
  const int n = int(letters.size());
  code[0] = kWordBoundaryCode;
  for (int k = 1; k <= n; ++k) {
    const int ansi = Win1252ByteOf(letters[std::size_t(k - 1)]);
    code[std::size_t(k)] = ansi < 0 ? 0 : CharCode(std::uint8_t(ansi));
  }
  // The boundary code on both sides lets patterns anchored at a word's start or end match; code[n
  // + 2] = 256 can never equal a one-byte trie letter, so the match loop stops there at the
  // latest.
  code[std::size_t(n + 1)] = kWordBoundaryCode;
  code[std::size_t(n + 2)] = kPastEveryLetter;
  return code;
}

THyphenValues THyphenPatterns::ComputeHyphenPoints(const THyphenCodes& code, int n) const {
  THyphenValues val{};
  for (int j = 0; j <= n - 2; ++j) {
    // Each walk starts at the trie index equal to the code at position j.
    int z = code[std::size_t(j)];
    for (int l = j; l <= n + 1 && Trie(z).Letter == code[std::size_t(l)];) {
      const TTrieEntry entry = Trie(z);
      std::uint8_t op = entry.Op;
      for (int steps = 0; op != 0 && steps < kLongestOpChain; ++steps) {
        // The op's distance counts back from l: with l = 5 and distance 2, gap 3 takes the value
        // when it is higher than what gap 3 holds.
        const int at = l - Byte(kOpDistanceTableAt + op);
        const std::uint8_t value = Byte(kOpValueTableAt + op);
        if (at >= 0 && at <= n && value > val[std::size_t(at)]) val[std::size_t(at)] = value;
        op = Byte(kOpNextTableAt + op);
      }
      ++l;
      // The next entry is the link plus the next position's code; an index past 8000 falls back to
      // entry 0.
      z = entry.Link + code[std::size_t(l)];
      if (z > kLastTrieIndex) z = 0;
    }
  }
  ApplyEdgeRules(code, n, val);
  return val;
}

QString THyphenPatterns::HyphenateWord(const QString& word) const {
  const std::u32string letters = LettersOf(word);
  const int n = int(letters.size());
  // Besides leaving short and long words alone, this keeps n + 2 inside the fixed code and value
  // arrays.
  if (n < kShortestHyphenatedWord || n > kLongestHyphenatedWord) return word;
  const THyphenValues val = ComputeHyphenPoints(CodesOf(letters), n);
  std::u32string result;
  for (int k = 1; k <= n; ++k) {
    const char32_t c = letters[std::size_t(k - 1)];
    result += c;
    // k < n keeps a dash off the word's end; no dash is added next to a "-" already in the word.
    if (k < n && val[std::size_t(k)] % 2 == 1 && c != U'-' && letters[std::size_t(k)] != U'-') result += U'-';
  }
  return TextOf(result);
}

bool THyphenPatterns::HoldsPatterns() const {
  // Walks every entry's chain; the first odd value shows that some word can get a break.
  for (int z = 0; z < kTrieEntries; ++z) {
    std::uint8_t op = Trie(z).Op;
    for (int steps = 0; op != 0 && steps < kLongestOpChain; ++steps) {
      if (Byte(kOpValueTableAt + op) % 2 == 1) return true;
      op = Byte(kOpNextTableAt + op);
    }
  }
  return false;
}

QString PatternFileName(THyphenLanguage language) {
  switch (language) {
    case THyphenLanguage::German: return QStringLiteral("Lang_ger.hyp");
    case THyphenLanguage::English: return QStringLiteral("Lang_eng.hyp");
    case THyphenLanguage::French: return QStringLiteral("Lang_fre.hyp");
    case THyphenLanguage::Italian: return QStringLiteral("Lang_ita.hyp");
    case THyphenLanguage::Spanish: return QStringLiteral("Lang_spa.hyp");
  }
  return {};
}

// The open does not wait, as it would for a pipe without a writer; only a
// regular file is read.
TPatternFileRead LoadPatternFile(const QString& path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO; O_CLOEXEC keeps the descriptor out of child
  // processes.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Unreadable(SystemErrorText(errno));
  QFile file;
  // Once this open succeeds, QFile owns fd and closes it on every later return; only on failure is
  // it closed by hand.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Unreadable(file.errorString());
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Unreadable(SystemErrorText(errno));
  if (S_ISDIR(info.st_mode)) return Unreadable(SystemErrorText(EISDIR));
  if (!S_ISREG(info.st_mode))
    return Unreadable(Tr(QStringLiteral("Keine gewöhnliche Datei"), QStringLiteral("Not a regular file")));
  // A single read of at most kPatternFileBytes; a shorter file is zero-filled by the constructor.
  const QByteArray image = file.read(kPatternFileBytes);
  if (file.error() != QFileDevice::NoError) return Unreadable(file.errorString());
  THyphenPatterns patterns(image);
  if (!patterns.HoldsPatterns())
    return Unreadable(Tr(QStringLiteral("Die Datei enthält keine Trennmuster"),
                         QStringLiteral("The file holds no hyphenation patterns")));
  return {std::move(patterns), {}};
}
