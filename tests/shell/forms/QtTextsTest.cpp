// Qt's own texts in the program's dialogs follow the interface language, and
// the file dialog shows its columns whole.
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "platform/widgets/AppMessageBox.h"
#include "shell/forms/MainWindowFixture.h"

namespace {

class QtTextsTest : public MainWindowTest {
 protected:
  void StartIn(const char* lang) {
    Stored().Set("Lang", TSettingsValue::String(lang));
    StartProgram();
  }
  // The labels and buttons of the song open dialog, as File - Open shows it.
  QStringList OpenDialogTexts() {
    QStringList texts;
    LookAtModalDialog<QFileDialog>([this] { Main().PM_FileOpenClick(); }, [&](QFileDialog& dialog) {
      texts << dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
      for (const QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
        texts << button->text();
    });
    return texts;
  }
  // The title and the check boxes of Text - Select font.
  QStringList FontDialogTexts() {
    QStringList texts;
    LookAtModalDialog<QFontDialog>([this] { Main().PM_TextSelectFontClick(); }, [&](QFontDialog& dialog) {
      texts << dialog.windowTitle();
      for (const QCheckBox* box : dialog.findChildren<QCheckBox*>()) texts << box->text();
    });
    return texts;
  }
};

QStringList YesNoButtonTexts() {
  QStringList texts;
  TAppMessageBox messageBox;
  LookAtModalDialog<QMessageBox>(
      [&] { messageBox.Show({QStringLiteral("Weiter?"), QString(), TMsgButtons::YesNo}); },
      [&](QMessageBox& box) {
        texts << box.button(QMessageBox::Yes)->text() << box.button(QMessageBox::No)->text();
      });
  return texts;
}

// The widest text of a column among the rows shown, as the view measures it.
int WidestText(QTreeView& view, int column) {
  return static_cast<QAbstractItemView&>(view).sizeHintForColumn(column);
}

}  // namespace

TEST_F(QtTextsTest, QtsOwnTextsAreGermanInTheGermanInterfaceAndEnglishInTheEnglishOne) {
  ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
      << "Qt's German translation is missing: scripts/setup installs qt6-translations-l10n";
  struct TCase {
    const char* Lang;
    QStringList YesNo, Font, Open;
  };
  // German first: English must come back when the next start is English.
  const TCase cases[] = {
      {"de", {"&Ja", "&Nein"}, {"Schriftart auswählen", "Durch&gestrichen", "&Unterstrichen"},
       {"Suchen in:", "&Öffnen", "Abbrechen"}},
      {"en", {"&Yes", "&No"}, {"Select Font", "Stri&keout", "&Underline"}, {"Look in:", "&Open", "Cancel"}},
  };
  for (const TCase& c : cases) {
    StartIn(c.Lang);
    EXPECT_EQ(YesNoButtonTexts(), c.YesNo) << c.Lang;
    EXPECT_EQ(FontDialogTexts(), c.Font) << c.Lang;
    EXPECT_EQ(OpenDialogTexts(), c.Open) << c.Lang;
    EndProgram();
  }
}

TEST_F(QtTextsTest, TheFileDialogShowsSizeTypeAndDateWholeAtItsDefaultSize) {
  WriteSong("Halleluja.mid", QByteArray(161, 'x'));
  WriteSong("Ein sehr langer Liedname mit vielen Worten und noch mehr Worten.mid", QByteArray(48213, 'x'));
  QFile big(SongFolder() + "/big.mid");
  ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(123456789));
  big.close();
  for (const char* lang : {"de", "en"}) {
    StartIn(lang);
    Main().Configuration.LastMidiPathSource = SongFolder();
    LookAtModalDialog<QFileDialog>([this] { Main().PM_FileOpenClick(); }, [&](QFileDialog& dialog) {
      auto* view = dialog.findChild<QTreeView*>();
      ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 3; }, 5000));
      QCoreApplication::processEvents();
      const QHeaderView* header = view->header();
      int total = 0;
      for (int column = 0; column < header->count(); ++column) {
        total += header->sectionSize(column);
        if (column == 0) continue;  // the name takes what is left
        EXPECT_GE(header->sectionSize(column), WidestText(*view, column)) << lang << " column " << column;
      }
      EXPECT_LE(total, view->viewport()->width()) << lang;  // nothing hidden to the right
    });
    EndProgram();
  }
}
