// Builds one of the program's hyphenation pattern files from a Debian pattern
// set, and checks it: the program's engine on the written file must give what
// a direct matcher gives with the set's patterns.
//
//   lrb_hyphen_patterns build|check LANGUAGE SOURCE PACKAGE VERSION FILE
//
// LANGUAGE is ger, eng, fre, ita or spa. "build" writes FILE and checks it;
// "check" checks a written FILE. Any failure ends with a message that names
// the Debian package, and a non-zero exit.
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "base/Win1252.h"

#include "PatternImage.h"
#include "PatternSets.h"
#include "lyrics/LRB_Hyphen.h"

namespace {

// How one language is built and checked. Kind picks the source parser, and Name heads every
// printed line. EndCopies both adds WithEndCopies to the file's set and lets the reference matcher
// start patterns at the last letter but one.
struct TLanguage {
  const char* Name;
  TSourceKind Kind;
  bool EndCopies;
  bool Pruned;                  // patterns dropped until the trie packs
  std::vector<const char*> Words;  // checked besides the patterns
};

// Keyed by the LANGUAGE argument. German and English come from TeX sources, the others from
// libhyphen .dic files with end copies, and only German is pruned.
const std::map<std::string, TLanguage> kLanguages = {
    {"ger", {"German", TSourceKind::TeX, false, true,
             {"Silbentrennung", "Mädchen", "Sonnenschein", "Frühling", "Tränen", "Weihnachten", "Liebe", "Abend",
              "Straße"}}},
    {"eng", {"English", TSourceKind::TeX, false, false,
             {"hyphenation", "together", "beautiful", "yesterday", "remember", "Christmas", "little"}}},
    {"fre", {"French", TSourceKind::Dic, true, false,
             {"chanson", "toujours", "éternité", "mademoiselle", "rêverie", "liberté", "l'amour", "cœur"}}},
    {"ita", {"Italian", TSourceKind::Dic, true, false,
             {"amore", "cantare", "bellissima", "automobile", "Italia", "perché", "felicità"}}},
    {"spa", {"Spanish", TSourceKind::Dic, true, false,
             {"corazón", "canción", "mañana", "España", "guitarra", "Bésame", "niño"}}},
};

// The set as the file holds it, and the set the file's results must equal.
struct TSets {
  TPatternTable Reference;  // merged (pruned for German), without end copies
  TPatternTable File;       // with end copies where the language has them
  // How many longest patterns BuildImage dropped; it stays 0 for a language that is not pruned.
  std::size_t Pruned = 0;
};

// An empty set throws, so a source that parses to no coded pattern stops the build. Without end
// copies, the file's set is the reference itself.
TSets PatternSets(const TLanguage& language, const QString& source, const std::array<std::uint8_t, 256>& codes) {
  TSets sets;
  sets.Reference = ReadPatternSet(source, language.Kind, codes);
  if (sets.Reference.empty()) throw EPatternBuildError("no pattern in " + source.toStdString());
  if (language.EndCopies) sets.File = WithEndCopies(sets.Reference, LetterCodes(codes));
  else sets.File = sets.Reference;
  return sets;
}

// The engine's rules applied by trying every pattern at every start.
class TReferenceMatcher {
 public:
  // longest_ bounds the key lengths Values tries at each start, so no key longer than every
  // pattern is built.
  TReferenceMatcher(const TPatternTable& table, bool lastButOneStart) : lastButOne_(lastButOneStart) {
    for (const auto& [letters, digits] : table) {
      patterns_.emplace(letters, digits);
      longest_ = std::max(longest_, letters.size());
    }
  }

  // A pattern starting at code j puts its digit i on value j + i - 1. Values outside 0..n are
  // dropped, and each value keeps its largest digit. Starts run to n - 1 with lastButOne_ and to n
  // - 2 otherwise, so n = 5 tries starts 0..4 against 0..3. No key reads past code n + 1.
  THyphenValues Values(const THyphenCodes& code, int n) const {
    THyphenValues val{};
    const int lastStart = lastButOne_ ? n - 1 : n - 2;
    for (int j = 0; j <= lastStart; ++j) {
      for (std::size_t length = 1; length <= longest_ && j + int(length) <= n + 2; ++length) {
        TLetterCodes key;
        // Codes are clamped to a byte so that the key can be compared with the byte letters of the
        // patterns.
        for (std::size_t i = 0; i < length; ++i) key.push_back(std::uint8_t(std::min<int>(code[std::size_t(j) + i], 255)));
        const auto it = patterns_.find(key);
        if (it == patterns_.end()) continue;
        for (std::size_t i = 0; i < it->second.size(); ++i) {
          const int at = j + int(i) - 1;
          if (at >= 0 && at <= n) val[std::size_t(at)] = std::max(val[std::size_t(at)], it->second[i]);
        }
      }
    }
    // The engine's own edge rules come last, so the two sides can differ only in how patterns are
    // matched.
    ApplyEdgeRules(code, n, val);
    return val;
  }

 private:
  std::map<TLetterCodes, std::vector<std::uint8_t>> patterns_;
  std::size_t longest_ = 0;
  bool lastButOne_;
};

// A character of each letter code, the small letter where there are two.
std::map<std::uint8_t, char32_t> LetterOfCode(const std::array<std::uint8_t, 256>& codes) {
  std::map<std::uint8_t, char32_t> letters;
  // Bytes are walked downwards and a small letter always overwrites, so 'a' (97) wins over 'A'
  // (65). A code with no small letter keeps its highest byte.
  for (int b = 255; b >= 0; --b) {
    if (codes[std::size_t(b)] == 0) continue;
    const QChar c = DecodeWin1252(QByteArray(1, char(b))).front();
    if (!letters.count(codes[std::size_t(b)]) || c.isLower()) letters[codes[std::size_t(b)]] = c.unicode();
  }
  return letters;
}

std::vector<std::u32string> CheckWords(const TPatternTable& table, const TLanguage& language,
                                       const std::array<std::uint8_t, 256>& codes) {
  const std::map<std::uint8_t, char32_t> letterOf = LetterOfCode(codes);
  std::vector<std::u32string> words;
  for (const auto& [letters, digits] : table) {
    std::u32string word;
    for (const std::uint8_t code : letters)
      if (code != kWordBoundaryCode) word += letterOf.at(code);
    // Each pattern's letters are also tried with letters before, after and around them, so the
    // pattern is met away from the word's ends too.
    for (const std::u32string& variant : {word, U"a" + word, word + U"e", U"b" + word + U"o"}) words.push_back(variant);
  }
  for (const char* word : language.Words) {
    std::u32string letters;
    for (const uint c : QString::fromUtf8(word).toUcs4()) letters += char32_t(c);
    words.push_back(letters);
  }
  return words;
}

void SelfCheck(const QByteArray& image, const TSets& sets, const TLanguage& language,
               const std::array<std::uint8_t, 256>& codes) {
  const THyphenPatterns engine(image);
  const TReferenceMatcher reference(sets.Reference, language.EndCopies);
  std::size_t checked = 0;
  for (const std::u32string& word : CheckWords(sets.Reference, language, codes)) {
    const int n = int(word.size());
    // Words outside the engine's hyphenated lengths are skipped and not counted.
    if (n < kShortestHyphenatedWord || n > kLongestHyphenatedWord) continue;
    const THyphenCodes code = engine.CodesOf(word);
    // The engine reads the file, with its end copies, and starts no pattern at the last letter but
    // one. The reference reads the set without copies and may start there. Equal values show that
    // the copies stand in for those starts.
    if (engine.ComputeHyphenPoints(code, n) != reference.Values(code, n))
      throw EPatternBuildError("self-check failed on \"" +
                               QString::fromUcs4(word.data(), qsizetype(word.size())).toStdString() + "\"");
    ++checked;
  }
  std::printf("%s: self-check passed on %zu words\n", language.Name, checked);
}

QByteArray Signature(const std::string& fileName, const std::string& package, const std::string& version) {
  return QByteArray::fromStdString(fileName + " from " + package + " " + version);
}

void PrintCounts(const TLanguage& language, const TPatternTable& table, const TTrieCounts& counts) {
  std::printf("%s: %zu patterns, %zu entries, %zu ops\n", language.Name, table.size(), counts.Entries, counts.Ops);
}

// The image of the file's set. A set to be pruned loses its longest patterns,
// one at a time, until its trie packs; what is left becomes both sets.
QByteArray BuildImage(TSets& sets, const TLanguage& language, const std::array<std::uint8_t, 256>& codes,
                      const QByteArray& signature) {
  if (!language.Pruned) {
    // With end copies, the set without them is counted first, so both sizes are printed.
    if (language.EndCopies) PrintCounts(language, sets.Reference, TPatternImage(sets.Reference, codes).Counts());
    const TPatternImage trie(sets.File, codes);
    if (language.EndCopies) std::printf("%s with end copies: ", language.Name);
    PrintCounts(language, sets.File, trie.Counts());
    if (const std::optional<QByteArray> image = trie.Pack(signature)) return *image;
    // Pack raises through RequireFit when ops or entries are too many. This line is reached when
    // both fit but the families find no free slots.
    throw EPatternBuildError("the trie does not pack into the format's 7999 entries");
  }
  const TPatternTable full = sets.File;
  PrintCounts(language, full, TPatternImage(full, codes).Counts());
  // dropped = 0 tries the whole set. Each later round rebuilds the trie from the full set less one
  // more of its longest patterns.
  for (std::size_t dropped = 0; dropped < full.size(); ++dropped) {
    TPatternTable kept = WithoutLongest(full, dropped);
    const TPatternImage trie(kept, codes);
    const TTrieCounts counts = trie.Counts();
    // A set beyond 255 ops or 7999 entries is passed over here, because Pack would raise through
    // RequireFit instead of returning nothing.
    if (counts.Ops > 255 || counts.Entries > std::size_t(kTrieEntries - 2)) continue;
    if (const std::optional<QByteArray> image = trie.Pack(signature)) {
      std::printf("%s: %zu longest patterns dropped to pack: ", language.Name, dropped);
      PrintCounts(language, kept, counts);
      // Both sets become the pruned one, so the self-check compares against exactly the patterns
      // in the file.
      sets.Reference = sets.File = std::move(kept);
      sets.Pruned = dropped;
      return *image;
    }
  }
  throw EPatternBuildError("the trie does not pack into the format's 7999 entries");
}

int Run(int argc, char** argv) {
  if (argc != 7) throw EPatternBuildError("usage: build|check LANGUAGE SOURCE PACKAGE VERSION FILE");
  const std::string mode = argv[1];
  const auto language = kLanguages.find(argv[2]);
  if (language == kLanguages.end()) throw EPatternBuildError("unknown language");
  const QString source = QString::fromLocal8Bit(argv[3]);
  const std::string package = argv[4];
  const QString file = QString::fromLocal8Bit(argv[6]);
  if (!QFile::exists(source))
    throw EPatternBuildError("the source " + source.toStdString() + " is missing; scripts/setup installs it");
  const std::array<std::uint8_t, 256> codes = BuildCharCodeTable();
  TSets sets = PatternSets(language->second, source, codes);
  QByteArray image;
  if (mode == "build") {
    // VERSION (argv[5]) only goes into the signature, so check never reads it.
    const QByteArray signature = Signature(QFileInfo(file).fileName().toStdString(), package, argv[5]);
    image = BuildImage(sets, language->second, codes, signature);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size() || !out.flush())
      throw EPatternBuildError("cannot write " + file.toStdString());
  } else if (mode == "check") {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) throw EPatternBuildError("cannot read " + file.toStdString());
    image = in.readAll();
    // A pruned language redoes the pruning and discards its image, so the reference set equals the
    // one build packed from the same source.
    if (language->second.Pruned) BuildImage(sets, language->second, codes, {});
  } else {
    throw EPatternBuildError("unknown mode " + mode);
  }
  // Both modes end in the self-check. After build, it runs on the bytes in memory, not on a reread
  // of the file.
  SelfCheck(image, sets, language->second, codes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Hyphenation pattern file from the Debian package %s: %s\n",
                 argc > 4 ? argv[4] : "of the pattern set", e.what());
    return 1;
  }
}
