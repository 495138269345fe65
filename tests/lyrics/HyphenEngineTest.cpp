// The hyphenation engine on pattern files built byte by byte: every edge rule,
// leaf links and "-" neighbours on a file that allows a break after every
// letter, damaged files that must neither hang nor write out of bounds, and
// what the loader refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Win1252.h"
#include "lyrics/HyphenatedLines.h"
#include "lyrics/LRB_Hyphen.h"
#include "support/NotifyRecorder.h"
#include "support/QtPrinters.h"

namespace {

// A pattern-file image: letter codes, op tables and trie entries set one by one.
class TPatternFileImage {
 public:
  // Every trie slot starts with link 0, op 0 and letter 255, a letter none of the codes set in
  // this file uses, so only slots later written by Entry carry a real letter.
  TPatternFileImage() : bytes_(kPatternImageBytes, '\0') {
    for (int z = 0; z < kTrieEntries; ++z) Entry(z, 0, 0, 255);
  }
  TPatternFileImage& Code(QChar c, std::uint8_t code) {
    // The slot is found by the character's Windows-1252 byte, so both cases of a letter need their
    // own call.
    bytes_[kCharCodeTableAt + Win1252ByteOf(c.unicode())] = char(code);
    return *this;
  }
  // The three op tables are parallel arrays indexed by the op number: distance, value and the next
  // op to follow.
  TPatternFileImage& Op(std::uint8_t op, std::uint8_t distance, std::uint8_t value, std::uint8_t next) {
    bytes_[kOpDistanceTableAt + op] = char(distance);
    bytes_[kOpValueTableAt + op] = char(value);
    bytes_[kOpNextTableAt + op] = char(next);
    return *this;
  }
  // Each trie entry takes four bytes: the 16-bit link with its low byte first, then op, then
  // letter; link 8000 (0x1F40) is stored as 0x40, 0x1F.
  TPatternFileImage& Entry(int z, std::uint16_t link, std::uint8_t op, std::uint8_t letter) {
    const qsizetype at = kPatternTrieAt + 4 * qsizetype(z);
    bytes_[at] = char(link & 0xFF);
    bytes_[at + 1] = char(link >> 8);
    bytes_[at + 2] = char(op);
    bytes_[at + 3] = char(letter);
    return *this;
  }
  const QByteArray& Bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};

// a-z 97-122 (both cases), ä ö ü 1-3, ß 128; op 1 = (0, 1, 0); every code's
// root slot carries op 1, so every letter may be followed by a break.
TPatternFileImage EveryLetterFile(std::uint16_t leafLink = 8000) {
  TPatternFileImage file;
  std::vector<std::uint8_t> codes;
  for (char16_t c = u'a'; c <= u'z'; ++c) {
    // Upper and lower case share one code, e.g. 'c' and 'C' both get 99.
    file.Code(QChar(c), std::uint8_t(97 + c - u'a')).Code(QChar(c).toUpper(), std::uint8_t(97 + c - u'a'));
    codes.push_back(std::uint8_t(97 + c - u'a'));
  }
  const QString extra = QStringLiteral("äöüß");
  const std::uint8_t extraCodes[] = {1, 2, 3, 128};
  for (int i = 0; i < 4; ++i) {
    file.Code(extra[i], extraCodes[i]).Code(extra[i].toUpper(), extraCodes[i]);
    codes.push_back(extraCodes[i]);
  }
  file.Op(1, 0, 1, 0);
  // A code's root slot is the trie entry whose index equals the code, so entry 97 holds letter 97
  // for 'a'.
  for (const std::uint8_t code : codes) file.Entry(code, leafLink, 1, code);
  return file;
}

}  // namespace

TEST(HyphenateWord, EdgeRulesLeafLinksAndHyphens) {
  const THyphenPatterns patterns(EveryLetterFile().Bytes());
  // Although every letter may take a break, the expected results show the engine's own rules:
  // "abc", "ebb" and the two-letter "ab" stay whole, and a word that already holds '-' gets no
  // further break.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"abc", u"abc"},     {u"abe", u"a-be"},         {u"ebb", u"ebb"},       {u"abend", u"ab-end"},
      {u"amore", u"am-o-re"}, {u"Sonne", u"So-n-ne"},  {u"straße", u"st-r-a-ße"}, {u"Haus", u"Ha-us"},
      {u"oben", u"ob-en"},  {u"eine", u"ei-ne"},       {u"über", u"üb-er"},    {u"ab-end", u"ab-end"},
      {u"ab", u"ab"}};
  for (const auto& [word, hyphenated] : cases)
    EXPECT_EQ(patterns.HyphenateWord(QString::fromUtf16(word)), QString::fromUtf16(hyphenated));
  // With leaf link 0 instead of 8000 and nothing else changed, "abe" loses its break, so the
  // breaks above depend on the leaf link.
  EXPECT_EQ(THyphenPatterns(EveryLetterFile(0).Bytes()).HyphenateWord(u"abe"_qs), u"abe"_qs);
}

TEST(HyphenateWord, KeepsEveryCharacterOutsideTheCodePage) {
  const THyphenPatterns patterns(EveryLetterFile().Bytes());
  // Characters outside the code page are copied through unchanged; the emoji's two UTF-16 units
  // stay together in "😀s".
  const std::pair<QString, QString> cases[] = {{u"Łódź"_qs, u"Łódź"_qs},
                                               {u"Żółwiem"_qs, u"Żółw-i-em"_qs},
                                               {u"Sonnen😀schein"_qs, u"So-n-n-e-n-😀s-c-h-e-in"_qs}};
  for (const auto& [word, hyphenated] : cases) EXPECT_EQ(patterns.HyphenateWord(word), hyphenated);
}

TEST(HyphenateWord, WordsOfSixtyFourCharactersOrMoreStayAsTheyAre) {
  const THyphenPatterns patterns(EveryLetterFile().Bytes());
  // "b" plus longest.mid(1) has 63 letters and still gets breaks; "b" plus longest has 64 and is
  // returned untouched.
  const QString longest(63, u'a');
  EXPECT_NE(patterns.HyphenateWord(u"b"_qs + longest.mid(1)), u"b"_qs + longest.mid(1));
  EXPECT_EQ(patterns.HyphenateWord(u"b"_qs + longest), u"b"_qs + longest);
}

TEST(HyphenateWord, DamagedPatternFilesNeitherHangNorWriteOutside) {
  const QString word(63, u'a');  // the longest word: any write past its values leaves the array
  auto hyphenated = [&](const QByteArray& image) { return THyphenPatterns(image).HyphenateWord(word); };
  // An empty image and a run of 1000 equal bytes both give no break at all.
  EXPECT_EQ(hyphenated({}), word);
  EXPECT_EQ(hyphenated(QByteArray(1000, '\x61')), word);

  TPatternFileImage cyclic = EveryLetterFile();
  cyclic.Op(1, 0, 1, 1);  // op 1 is its own next op
  // An op that names itself as next must still end the walk and give the same breaks as the file
  // without the loop.
  EXPECT_EQ(hyphenated(cyclic.Bytes()), hyphenated(EveryLetterFile().Bytes()));

  TPatternFileImage farBack = EveryLetterFile();
  farBack.Op(1, 200, 1, 0);
  // A distance of 200 points far outside a 63-letter word; the word comes back unbroken.
  EXPECT_EQ(hyphenated(farBack.Bytes()), word);

  TPatternFileImage boundary = EveryLetterFile(0);  // the walk reaches the final "."
  // Op 2 placed on the word-boundary entry must not change the result of the leaf-link-0 file.
  boundary.Op(2, 0, 1, 0).Entry(kWordBoundaryCode, 0, 2, kWordBoundaryCode);
  EXPECT_EQ(hyphenated(boundary.Bytes()), hyphenated(EveryLetterFile(0).Bytes()));

  // For random images only the result with its hyphens removed is checked, so any breaks may
  // appear, but no letter may be lost or changed.
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    std::mt19937 random(seed);
    QByteArray noise(kPatternFileBytes, '\0');
    for (char& b : noise) b = char(random() & 0xFF);
    const QString result = hyphenated(noise);
    EXPECT_EQ(QString(result).remove(u'-'), word) << seed;
  }
}

TEST(LoadPatternFile, ReadsTheFirst65500BytesOrGivesTheFileError) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QByteArray bytes = EveryLetterFile().Bytes();
  // The image is padded with 0x7F bytes to 70000; the padded file must still hyphenate "abend" as
  // "ab-end".
  bytes.resize(70000, '\x7F');
  QFile file(folder.filePath(u"Lang_ger.hyp"_qs));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  const TPatternFileRead read = LoadPatternFile(file.fileName());
  ASSERT_TRUE(read.Patterns);
  EXPECT_EQ(read.Patterns->HyphenateWord(u"abend"_qs), u"ab-end"_qs);

  const TPatternFileRead missing = LoadPatternFile(folder.filePath(u"Lang_eng.hyp"_qs));
  EXPECT_FALSE(missing.Patterns);
  // A missing file gives the system's error text rather than a message of its own.
  EXPECT_EQ(missing.Error, u"No such file or directory"_qs);
}

// A pipe without a writer, a device, a folder and files that hold no pattern
// are refused at once, each with its reason.
TEST(LoadPatternFile, RefusesWhatIsNoPatternFileWithoutWaiting) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString fifo = folder.filePath(u"fifo.hyp"_qs);
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const auto written = [&](const char* name, const QByteArray& bytes) {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  };
  TPatternFileImage forbidding = EveryLetterFile();
  forbidding.Op(1, 0, 2, 0);  // even values only: no break anywhere
  const QString notRegular = u"Not a regular file"_qs;
  const QString noPatterns = u"The file holds no hyphenation patterns"_qs;
  const struct {
    QString Path;
    QString Reason;
  } cases[] = {
      {fifo, notRegular},
      {u"/dev/null"_qs, notRegular},
      {folder.path(), QString::fromLocal8Bit(std::strerror(EISDIR))},
      {written("empty.hyp", {}), noPatterns},
      {written("text.hyp", "Sonnenschein\nRegen\n"), noPatterns},
      {written("forbidding.hyp", forbidding.Bytes()), noPatterns},
  };
  // The refusal reasons are checked as English texts here and as German texts after the scope
  // change further down.
  const TLanguageScope english(u"Englisch"_qs);
  for (const auto& c : cases) {
    // Loading runs on its own thread, so a load that blocks on the FIFO waiting for a writer turns
    // into a failure after ten seconds instead of a stuck test.
    auto read = std::async(std::launch::async, [&] { return LoadPatternFile(c.Path); });
    if (read.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));  // lets it go
      ADD_FAILURE() << "waits on " << c.Path.toStdString();
      continue;
    }
    const TPatternFileRead result = read.get();
    EXPECT_FALSE(result.Patterns) << c.Path.toStdString();
    EXPECT_EQ(result.Error, c.Reason) << c.Path.toStdString();
  }
  const TLanguageScope german(u"Deutsch"_qs);
  EXPECT_EQ(LoadPatternFile(u"/dev/null"_qs).Error, u"Keine gewöhnliche Datei"_qs);
  EXPECT_EQ(LoadPatternFile(folder.filePath(u"empty.hyp"_qs)).Error, u"Die Datei enthält keine Trennmuster"_qs);
}

TEST(HyphenateLyricLines, TitleArtistBarsBlanksAndIndents) {
  const THyphenPatterns patterns(EveryLetterFile().Bytes());
  const QStringList lines = {u"Mein Lied  "_qs, u"Die Sängerin  "_qs, u"   "_qs, u"  abend  ab_abend eine"_qs,
                             u"4_Takte  zusammen  "_qs, u"ebb a"_qs};
  // Title and artist lose only their trailing blanks, a blank line becomes empty, indents are
  // kept, and the line beginning with the bar marker "4_Takte" is only trimmed, with its words
  // left unbroken.
  EXPECT_EQ(HyphenateLyricLines(lines, patterns, false),
            (QStringList{u"Mein Lied"_qs, u"Die Sängerin"_qs, QString(), u"  ab-end  ab-_a-b-end ei-ne"_qs,
                         u"4_Takte  zusammen"_qs, u"ebb a"_qs}));
  // With the third argument true, the '_' in "ab_abend" is written as a blank, giving "ab ab-end"
  // instead of "ab-_a-b-end".
  EXPECT_EQ(HyphenateLyricLines(lines, patterns, true)[3], u"  ab-end  ab ab-end ei-ne"_qs);
  EXPECT_EQ(HyphenateLyricLines({u"a"_qs}, patterns, false), QStringList{u"a"_qs});
  EXPECT_TRUE(HyphenateLyricLines({}, patterns, false).isEmpty());
}
