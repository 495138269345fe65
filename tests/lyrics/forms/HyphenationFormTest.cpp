/*
 * Checks the hyphenation dialog as it is shown over a lyric editor dialog. Show puts lines into
 * the editor's memo and opens the form for that editor; clicking OK splits the memo lines, and the
 * tests then check the memo, the form's visibility and the messages recorded. TProgramFolder
 * points the global ProgramFolder at the build folder for each test, or at a temporary folder
 * holding no file, a directory or an empty file, and restores the old value when it goes. A failed
 * read must show one error in the current language, leave the memo unchanged and keep the dialog
 * open. Other tests cover the file path for each language button, the window's size, flags and
 * centring, and the captions in both languages.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "lyrics/forms/LRB_Hyphenation.h"
#include "model/SongRecords.h"
#include "platform/widgets/PlusMemo.h"
#include "support/NotifyRecorder.h"
#include "support/QtPrinters.h"

namespace {

// The program folder for one test: the build's, where the pattern files lie, by default.
class TProgramFolder {
 public:
  // The previous value is saved before ProgramFolder is overwritten, so nested scopes unwind
  // correctly. A test-local TProgramFolder restores the fixture's folder, and the fixture member
  // then restores the original.
  explicit TProgramFolder(const QString& folder = QCoreApplication::applicationDirPath())
      : previous_(ProgramFolder) {
    ProgramFolder = folder;
  }
  ~TProgramFolder() { ProgramFolder = previous_; }

 private:
  QString previous_;
};

// The dialog shown over an editor whose memo holds `lines`.
class HyphenationFormTest : public ::testing::Test {
 protected:
  void Show(const QStringList& lines) {
    // The editor gets a fixed geometry before the form is shown, because the form is centred on
    // the editor's frame.
    editor_.setGeometry(200, 150, 584, 462);
    memo_->SetText(lines.join(QLatin1Char('\n')));
    form_->ShowForEditor(&editor_, memo_);
  }

  TProgramFolder folder_;
  TNotifyRecorder notes_;
  QWidget main_;
  QDialog editor_;
  // Both are raw pointers owned by their Qt parents. They are declared after editor_ and main_, so
  // the parents already exist when these initialisers run.
  TPlusMemo* memo_ = new TPlusMemo(&editor_);
  THyphenationForm* form_ = new THyphenationForm(&main_);
};

}  // namespace

TEST_F(HyphenationFormTest, OkSplitsTheWordsOfEveryLyricLineAndCloses) {
  const QStringList lines = {u"Mein Lied"_qs, u"Die Sängerin  "_qs, u"  Sonnenschein  im_Frühling a"_qs,
                             u"4_Takte  zusammen"_qs};
  // The same form is shown a second time after OK has hidden it, so this also checks that it can
  // be reopened.
  for (const bool removeUnderscores : {false, true}) {
    Show(lines);
    form_->CB_RemoveUnderscores->setChecked(removeUnderscores);
    form_->Btn_Ok->click();
    EXPECT_EQ(memo_->Lines(),
              QStringList({u"Mein Lied"_qs, u"Die Sängerin"_qs,
                           removeUnderscores ? u"  Son-nen-schein  im Früh-ling a"_qs
                                             : u"  Son-nen-schein  im_Früh-ling a"_qs,
                           u"4_Takte  zusammen"_qs}));
    EXPECT_FALSE(form_->isVisible());
  }
  // A successful run records no message at all.
  EXPECT_TRUE(notes_.Messages.empty());
}

// An empty memo stays empty. A lone first line is only trimmed. A word with characters beyond the
// code page is kept whole.
TEST_F(HyphenationFormTest, ShortMemosAndCharactersBeyondTheCodePageWork) {
  const struct {
    QStringList In;
    QStringList Out;
  } cases[] = {
      {{}, {}},
      {{u"Sonnenschein  "_qs}, {u"Sonnenschein"_qs}},
      {{u"T"_qs, u"A"_qs, u"Sonnenschein Łódź"_qs}, {u"T"_qs, u"A"_qs, u"Son-nen-schein Łódź"_qs}},
  };
  for (const auto& c : cases) {
    Show(c.In);
    form_->Btn_Ok->click();
    EXPECT_EQ(memo_->Lines(), c.Out);
    EXPECT_FALSE(form_->isVisible());
  }
  // Every character comes back, only breaks are added.
  Show({u"T"_qs, u"A"_qs, u"Sonnen😀schein Żółwiem"_qs});
  form_->Btn_Ok->click();
  // The line is copied into a QString first, because remove changes the string it is called on.
  EXPECT_EQ(QString(memo_->Lines().at(2)).remove(QLatin1Char('-')), u"Sonnen😀schein Żółwiem"_qs);
}

// The expected reason comes from a QFile opened on the same missing path, so it matches the
// platform's own error text.
TEST_F(HyphenationFormTest, AnUnreadablePatternFileIsShownAndChangesNothing) {
  QTemporaryDir empty;
  const TProgramFolder folder(empty.path());
  const TLanguageScope language(QStringLiteral("Englisch"));
  Show({u"T"_qs, u"A"_qs, u"Sonnenschein"_qs});
  form_->RB_Spanish->setChecked(true);
  form_->Btn_Ok->click();
  const QString path = empty.path() + QStringLiteral("/Lang_spa.hyp");
  ASSERT_EQ(notes_.Messages.size(), 1u);
  QFile missing(path);
  ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
  EXPECT_EQ(notes_.Messages[0].Text,
            "Error reading the hyphenation file \"" + path + "\":\r" + missing.errorString());
  EXPECT_EQ(notes_.Messages[0].Icon, TMsgIcon::Error);
  EXPECT_EQ(memo_->Lines(), QStringList({u"T"_qs, u"A"_qs, u"Sonnenschein"_qs}));
  EXPECT_TRUE(form_->isVisible());

  // With the dialog still open, switching the language to German and clicking OK again gives the
  // German text for the same path. The message is therefore built at the time of the click.
  const TLanguageScope german(QStringLiteral("Deutsch"));
  form_->Btn_Ok->click();
  EXPECT_EQ(notes_.Messages.at(1).Text,
            "Fehler beim Lesen der Trennmusterdatei \"" + path + "\":\r" + missing.errorString());
}

// A directory named like the German file must report strerror(EISDIR). An empty English file must
// report that it holds no patterns.
TEST_F(HyphenationFormTest, AFolderOrAnEmptyFileInPlaceOfThePatternFileIsShown) {
  QTemporaryDir folder;
  const TProgramFolder programFolder(folder.path());
  const TLanguageScope language(QStringLiteral("Englisch"));
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Lang_ger.hyp")));
  QFile empty(folder.filePath(QStringLiteral("Lang_eng.hyp")));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  const struct {
    // A pointer to member selects which radio button of the form each case checks.
    QRadioButton* THyphenationForm::*Radio;
    QString Reason;
  } cases[] = {{&THyphenationForm::RB_German, QString::fromLocal8Bit(std::strerror(EISDIR))},
               {&THyphenationForm::RB_English, QStringLiteral("The file holds no hyphenation patterns")}};
  for (const auto& c : cases) {
    // The messages are cleared on each pass, so Texts must hold exactly this one error.
    notes_.Messages.clear();
    Show({u"T"_qs, u"A"_qs, u"Sonnenschein"_qs});
    (form_->*c.Radio)->setChecked(true);
    form_->Btn_Ok->click();
    EXPECT_EQ(notes_.Texts(), QStringList{"Error reading the hyphenation file \"" + form_->PatternFilePath() +
                                          "\":\r" + c.Reason});
    EXPECT_EQ(memo_->Lines(), QStringList({u"T"_qs, u"A"_qs, u"Sonnenschein"_qs}));
    EXPECT_TRUE(form_->isVisible());
  }
}

// Each radio button maps to its own file name in the application folder. An Italian run then shows
// that the chosen file is the one used.
TEST_F(HyphenationFormTest, EachLanguageReadsItsOwnFile) {
  const struct {
    QRadioButton* THyphenationForm::*Radio;
    const char* File;
  } cases[] = {{&THyphenationForm::RB_German, "Lang_ger.hyp"}, {&THyphenationForm::RB_English, "Lang_eng.hyp"},
               {&THyphenationForm::RB_French, "Lang_fre.hyp"}, {&THyphenationForm::RB_Italien, "Lang_ita.hyp"},
               {&THyphenationForm::RB_Spanish, "Lang_spa.hyp"}};
  for (const auto& c : cases) {
    (form_->*c.Radio)->setChecked(true);
    EXPECT_EQ(form_->PatternFilePath(), QCoreApplication::applicationDirPath() + "/" + c.File);
  }
  Show({u"T"_qs, u"A"_qs, u"amore cantare"_qs});
  form_->RB_Italien->setChecked(true);
  form_->Btn_Ok->click();
  EXPECT_EQ(memo_->Lines().at(2), u"a-mo-re can-ta-re"_qs);
}

// The form takes the editor as its parent, is 229 by 132, has no close button or system menu, is
// not modal and is centred on the editor's frame. Cancel hides it and leaves the memo unchanged.
TEST_F(HyphenationFormTest, ShowsOverTheEditorWithoutTitleBarButtons) {
  Show({u"T"_qs});
  EXPECT_EQ(form_->parentWidget(), &editor_);
  EXPECT_EQ(form_->size(), QSize(229, 132));
  EXPECT_FALSE(form_->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form_->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(form_->isModal());
  EXPECT_EQ(form_->frameGeometry().center(), editor_.frameGeometry().center());
  form_->Btn_Cancel->click();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(memo_->Lines(), QStringList({u"T"_qs}));
}

// The check box text stays German in both languages. The English and German buttons swap rows: in
// German, German is at y 20 and English at 40, and in English the reverse. German is checked by
// default either way.
TEST(HyphenationForm, CaptionsAndRowsInBothLanguages) {
  const struct {
    const char* Language;
    QStringList Texts;  // caption, group, the five languages, check box, OK, Cancel
    int EnglishTop, GermanTop;
  } cases[] = {
      {"Deutsch",
       {" Silbentrennung", " Sprache ", "Deutsch", "Englisch", "Französisch", "Italienisch", "Spanisch",
        "'_' entfernen", "OK", "Abbrechen"},
       40, 20},
      {"Englisch",
       {"Hyphenate", "Language", "german", "english", "french", "italian", "spanish", "'_' entfernen", "OK",
        "Cancel"},
       20, 40},
  };
  for (const auto& c : cases) {
    const TLanguageScope language(QString::fromLatin1(c.Language));
    THyphenationForm form;
    EXPECT_EQ(QStringList({form.windowTitle(), form.GB_Language->title(), form.RB_German->text(),
                           form.RB_English->text(), form.RB_French->text(), form.RB_Italien->text(),
                           form.RB_Spanish->text(), form.CB_RemoveUnderscores->text(), form.Btn_Ok->text(),
                           form.Btn_Cancel->text()}),
              c.Texts);
    EXPECT_EQ(form.RB_English->y(), c.EnglishTop);
    EXPECT_EQ(form.RB_German->y(), c.GermanTop);
    EXPECT_TRUE(form.RB_German->isChecked());
  }
}
