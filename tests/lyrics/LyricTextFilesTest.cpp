// Lyrics documents read for the text editor, and the plain text written back.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "base/Language.h"
#include "lyrics/LyricTextFiles.h"
#include "lyrics/LyricTextForms.h"
#include "support/NotifyRecorder.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"
#include "support/TextEditorSong.h"

// Tabs advance to the next multiple of eight, so "abc" at column 3 gets 5 blanks; any run of blank
// lines shrinks to one, and leading and trailing blank lines go.
TEST(TidiedLyricsText, RemovesBlankRunsExpandsTabsAndPlainsApostrophes) {
  const struct {
    const char* Why;
    QStringList In;
    QStringList Out;
  } cases[] = {
      {"blank lines before and after go", {"", "  ", "Title", "Artist", "a", "", " "}, {"Title", "Artist", "a"}},
      {"three blank lines become one", {"T", "A", "one", "", "", "", "two"}, {"T", "A", "one", "", "two"}},
      {"a blank second line stays", {"T", "", "", "verse"}, {"T", "", "verse"}},
      {"a TAB at column 3 gives 5 blanks", {"abc\tdef"}, {"abc     def"}},
      {"a TAB at column 8 gives 8 blanks", {"12345678\tx"}, {"12345678        x"}},
      {"a line of TABs is not blank", {"T", "A", "", "\t"}, {"T", "A", "", "        "}},
      {"the five quotes", {u"\u00B4a`b\u201Ac\u2018d\u2019e"_qs}, {"'a'b'c'd'e"}},
      {"one line", {"only"}, {"only"}},
  };
  for (const auto& c : cases) {
    const TImportedLyrics tidied = TidiedLyricsText(c.In);
    EXPECT_EQ(tidied.Outcome, TImportOutcome::Lines) << c.Why;
    EXPECT_EQ(tidied.Lines, c.Out) << c.Why;
  }
  // No lines, or only blank ones, give the Empty outcome instead of an empty line list.
  for (const QStringList& blank : {QStringList(), QStringList{"", "   ", ""}})
    EXPECT_EQ(TidiedLyricsText(blank).Outcome, TImportOutcome::Empty);
}

TEST(ImportLyricsDocument, EveryCommittedDocumentGivesTheSameSixLines) {
  const QStringList expected = {u"Mein Lied"_qs,
                                u"Die Sängerin"_qs,
                                QString(),
                                u"Heut' ist ein schöner Tag,      über Straßen – 'Ja' 's '€"_qs,
                                QString(),
                                u"Zweite Strophe: ça va, niño, œuvre"_qs};
  const QDir data(QStringLiteral(LRB_LYRICS_DATA_DIR));
  // The same lyrics saved as text, Word, OpenDocument and RTF must each read as the same six
  // lines.
  for (const char* name : {"lyrics.txt", "lyrics.doc", "lyrics.docx", "lyrics.odt", "lyrics.rtf"}) {
    const TImportedLyrics imported = ImportLyricsDocument(data.filePath(QLatin1String(name)));
    EXPECT_EQ(imported.Outcome, TImportOutcome::Lines) << name;
    EXPECT_EQ(imported.Lines, expected) << name;
  }
}

TEST(ImportLyricsDocument, EmptyForeignAndDamagedFilesGiveNoLines) {
  QTemporaryDir dir;
  const struct {
    const char* Name;
    QByteArray Bytes;
    TImportOutcome Outcome;
  } cases[] = {
      {"empty.txt", "", TImportOutcome::Empty},
      {"blanks.txt", "  \r\n\r\n   \n", TImportOutcome::Empty},
      {"lyrics.pdf", "Mein Lied\n", TImportOutcome::Empty},
      {"broken.docx", "PK\x03\x04 not a zip", TImportOutcome::Unreadable},
      {"broken.doc", "not a compound file", TImportOutcome::Unreadable},
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath(QLatin1String(c.Name));
    WriteTestFile(path, c.Bytes);
    EXPECT_EQ(ImportLyricsDocument(path).Outcome, c.Outcome) << c.Name;
  }
}

TEST(ImportFailureMessage, NamesTheFullPathInBothLanguages) {
  // The message names the path made absolute against the current folder, and "\r" separates it
  // from the reason.
  const QString path = QDir::current().absoluteFilePath(QStringLiteral("a.txt"));
  const struct {
    const char* Language;
    TImportOutcome Outcome;
    QString Text;
  } cases[] = {
      {"Deutsch", TImportOutcome::Empty, "Die Datei \"" + path + "\"\rist leer - Vorgang wird abgebrochen!"},
      {"Englisch", TImportOutcome::Empty, "The file \"" + path + "\"\ris empty - converting aborted!"},
      {"Deutsch", TImportOutcome::Unreadable,
       "Die Datei \"" + path + "\"\rkann nicht gelesen werden - Vorgang wird abgebrochen!"},
      {"Englisch", TImportOutcome::Unreadable, "The file \"" + path + "\"\rcannot be read - converting aborted!"},
  };
  for (const auto& c : cases) {
    const TLanguageScope language(QString::fromLatin1(c.Language));
    EXPECT_EQ(ImportFailureMessage(c.Outcome, QStringLiteral("a.txt")), c.Text);
  }
}

TEST(PlainLyricsFile, IsTheEditTextAsUtf8WithLineFeedsAndReadsBackTheSame) {
  TSongModel song;
  // Each pair is a tick and a syllable text; "\r" ends a lyric line, and the text bytes are
  // Windows-1252, so 0xE4 must come out in the file as UTF-8 C3 A4.
  LoadTextEditorSong(song, {{0, "Mein Lied\r"}, {1920, "S\xe4ngerin\r"}, {3840, "Hel"}, {4080, "lo "},
                            {4320, "Stra\xdf" "e\r"}, {5760, "zwei "}, {6000, "Zei"}, {6240, "len\r"}});
  const QByteArray file = PlainLyricsFile(song.HyphenArray, song.HyphenArrayElements);
  // A blank inside a syllable is written "_", as the editor shows it.
  EXPECT_EQ(file, QByteArray("Mein_Lied\nS\xc3\xa4ngerin\nHel-lo Stra\xc3\x9f" "e\nzwei Zei-len\n"));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("saved.txt"));
  WriteTestFile(path, file);
  const TImportedLyrics back = ImportLyricsDocument(path);
  // Reading the saved file back must give the lines of the plain form with no caret entry.
  EXPECT_EQ(back.Lines, PlainLyricsText(song.HyphenArray, song.HyphenArrayElements, -1).Lines);
}
