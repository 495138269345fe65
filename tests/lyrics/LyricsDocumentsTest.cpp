// The committed lyrics documents, made by a word processor from lyrics.txt,
// give the same lines through each format's reader.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/DocumentText.h"
#include "support/QtPrinters.h"

TEST(LyricsDocuments, EveryFormatGivesTheLinesOfTheText) {
  // Blank lines of lyrics.txt come back as empty entries, so every reader must keep them; the
  // fifth entry mixes a tab with accented letters, typographic quotes, a dash and the euro sign,
  // which each format stores in its own way.
  const QStringList expected = {QString(),
                                u"Mein Lied"_qs,
                                u"Die Sängerin"_qs,
                                QString(),
                                u"Heut’ ist ein schöner Tag,\tüber Straßen – ‚Ja‘ ´s `€"_qs,
                                QString(),
                                QString(),
                                QString(),
                                u"Zweite Strophe: ça va, niño, œuvre"_qs,
                                QString()};
  const QDir data(QStringLiteral(LRB_LYRICS_DATA_DIR));
  // The plain text goes through the same reader, so the four word-processor formats are compared
  // with the text they were made from.
  for (const char* name : {"lyrics.txt", "lyrics.doc", "lyrics.docx", "lyrics.odt", "lyrics.rtf"}) {
    const TDocumentText text = ReadDocumentText(data.filePath(QLatin1String(name)));
    // Each expectation names the file, so a failure tells which format's reader broke.
    EXPECT_EQ(text.Outcome, TDocumentOutcome::Lines) << name;
    EXPECT_EQ(text.Lines, expected) << name;
  }
}
