// The pattern files the build writes beside the program, through the
// program's engine: the words of each language as its Debian set splits them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "lyrics/HyphenatedLines.h"
#include "lyrics/LRB_Hyphen.h"
#include "support/QtPrinters.h"

namespace {

// Builds the path of one language's pattern file in the folder of the running test program, which
// is where the build writes those files. The read result carries an optional Patterns and an Error
// text. A failed read records a test failure naming the path and the reader's error, then returns
// a default THyphenPatterns, so the word checks of that language still run and fail one by one.
THyphenPatterns PatternsOf(THyphenLanguage language) {
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(PatternFileName(language));
  TPatternFileRead read = LoadPatternFile(path);
  EXPECT_TRUE(read.Patterns) << path.toStdString() << ": " << read.Error.toStdString();
  return read.Patterns.value_or(THyphenPatterns());
}

}  // namespace

// Each case pairs a language with words and the split form that language must give. Words whose
// expected form has no hyphen, such as Straße and cœur, must come back exactly as given.
TEST(PatternFiles, SplitTheWordsOfTheirLanguage) {
  struct Case {
    THyphenLanguage Language;
    std::vector<std::pair<QString, QString>> Words;
  };
  const Case cases[] = {
      {THyphenLanguage::German,
       {{u"Silbentrennung"_qs, u"Sil-ben-tren-nung"_qs}, {u"Mädchen"_qs, u"Mäd-chen"_qs},
        {u"Sonnenschein"_qs, u"Son-nen-schein"_qs}, {u"Frühling"_qs, u"Früh-ling"_qs},
        {u"Tränen"_qs, u"Trä-nen"_qs}, {u"Weihnachten"_qs, u"Weih-nach-ten"_qs}, {u"Liebe"_qs, u"Lie-be"_qs},
        {u"Abend"_qs, u"A-bend"_qs}, {u"Straße"_qs, u"Straße"_qs}}},
      {THyphenLanguage::English,
       {{u"hyphenation"_qs, u"hy-phen-ation"_qs}, {u"together"_qs, u"to-geth-er"_qs},
        {u"beautiful"_qs, u"beau-ti-ful"_qs}, {u"yesterday"_qs, u"yes-ter-day"_qs},
        {u"remember"_qs, u"re-mem-ber"_qs}, {u"Christmas"_qs, u"Christ-mas"_qs}, {u"little"_qs, u"lit-tle"_qs}}},
      {THyphenLanguage::French,
       {{u"chanson"_qs, u"chan-son"_qs}, {u"toujours"_qs, u"tou-jours"_qs}, {u"éternité"_qs, u"éter-ni-té"_qs},
        {u"mademoiselle"_qs, u"ma-de-moi-selle"_qs}, {u"rêverie"_qs, u"rê-ve-rie"_qs},
        {u"liberté"_qs, u"li-ber-té"_qs}, {u"l'amour"_qs, u"l'a-mour"_qs}, {u"cœur"_qs, u"cœur"_qs}}},
      {THyphenLanguage::Italian,
       {{u"amore"_qs, u"a-mo-re"_qs}, {u"cantare"_qs, u"can-ta-re"_qs}, {u"bellissima"_qs, u"bel-lis-si-ma"_qs},
        {u"automobile"_qs, u"au-to-mo-bi-le"_qs}, {u"Italia"_qs, u"I-ta-lia"_qs}, {u"perché"_qs, u"per-ché"_qs},
        {u"felicità"_qs, u"fe-li-ci-tà"_qs}}},
      {THyphenLanguage::Spanish,
       {{u"corazón"_qs, u"co-ra-zón"_qs}, {u"canción"_qs, u"can-ción"_qs}, {u"mañana"_qs, u"ma-ña-na"_qs},
        {u"España"_qs, u"Es-pa-ña"_qs}, {u"guitarra"_qs, u"gui-ta-rra"_qs}, {u"Bésame"_qs, u"Bé-sa-me"_qs},
        {u"niño"_qs, u"ni-ño"_qs}}},
  };
  // The file is read once per language and reused for all of its words. Streaming the file name
  // into each failure shows which language split a word wrongly.
  for (const Case& c : cases) {
    const THyphenPatterns patterns = PatternsOf(c.Language);
    for (const auto& [word, hyphenated] : c.Words)
      EXPECT_EQ(patterns.HyphenateWord(word), hyphenated) << PatternFileName(c.Language).toStdString();
  }
}

// HyphenateLyricLines treats the lines as a lyric text. The first two lines only lose their
// trailing blanks: Sängerin stays whole. In the third line the leading and double inner blanks are
// kept, and the underscore separates im from Frühling, which is split on its own. The fourth line
// comes back unchanged.
TEST(PatternFiles, GermanLinesOfTheLyricEditor) {
  const THyphenPatterns german = PatternsOf(THyphenLanguage::German);
  const QStringList lines = {u"Mein Lied"_qs, u"Die Sängerin  "_qs, u"  Sonnenschein  im_Frühling a"_qs,
                             u"4_Takte  zusammen"_qs};
  EXPECT_EQ(HyphenateLyricLines(lines, german, false),
            (QStringList{u"Mein Lied"_qs, u"Die Sängerin"_qs, u"  Son-nen-schein  im_Früh-ling a"_qs,
                         u"4_Takte  zusammen"_qs}));
  // With the third argument true, the underscore in the third line becomes a blank. The splits
  // stay the same as with false.
  EXPECT_EQ(HyphenateLyricLines(lines, german, true)[2], u"  Son-nen-schein  im Früh-ling a"_qs);
  // For a Polish word and a word holding an emoji, which is a surrogate pair, removing every
  // hyphen must give back the input: breaks may be added, but no character may be lost or changed.
  for (const QString& word : {u"Łódź"_qs, u"Sonnen😀schein"_qs})
    EXPECT_EQ(german.HyphenateWord(word).remove(u'-'), word);
}
