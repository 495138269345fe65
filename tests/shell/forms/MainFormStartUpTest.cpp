/*
 * Checks what a start of the program builds and reads: the windows and the order they are made in,
 * the title, the menu captions in each language, the values taken from the settings store, the
 * size limits of the main window, and the chosen style across two starts. Each test fills Stored()
 * before StartProgram, and TakeWrittenNames shows what the program wrote back. Tests that change
 * the style set it back to "Sapphire Kamri" at the end, the style the fixture starts with.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "base/Language.h"
#include "base/Notifier.h"
#include "components/NewTrackBar.h"
#include "model/Patches.h"
#include "platform/widgets/PlusMemo.h"
#include "platform/widgets/StyleManager.h"
#include "shell/forms/LRB_Main.h"
#include "shell/forms/MainWindowFixture.h"
#include "shell/forms/StyleMenus.h"
#include "support/TestFiles.h"

namespace {

// The captions of the menu bar's top-level items, in the order they appear.
QStringList MenuBarTexts(QMainWindow& window) {
  QStringList texts;
  for (const QAction* item : window.menuBar()->actions()) texts << item->text();
  return texts;
}

// The main window's name, then its top-level child widgets in the order of children(), which
// follows the order they were added. Menus are skipped because a QMenu is a window of its own.
QStringList WindowsInCreationOrder(const QWidget& main) {
  QStringList names{main.objectName()};
  for (const QObject* child : main.children())
    if (const auto* widget = qobject_cast<const QWidget*>(child);
        widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget))
      names << widget->objectName();
  return names;
}

}  // namespace

// Thirteen windows are expected, the main window first, and the patch name lookup must point at
// the windows' Patches object.
TEST_F(MainWindowTest, StartUpCreatesTheWindowsInOrderAndTitlesTheMainWindow) {
  StartProgram();
  EXPECT_EQ(WindowsInCreationOrder(Main()),
            QStringList({"LRB_MainForm", "OptionsForm", "HyphenationForm", "MidiPlayer",
                         "EditTransposeForm", "EditTempoForm", "XFChordsForm", "ImportChordsForm", "TextEditForm", "WaitForm", "VSTiForm",
                         "LyricsOffsetForm", "XFInfoForm"}));
  EXPECT_EQ(PatchNameLookup(), Windows().Patches.get());
  EXPECT_EQ(PatchNameLookup()->PatchName(0, 0, 0), "Piano 1");
  // The title has a leading blank, and ApplicationTitle holds the same text.
  EXPECT_EQ(Main().windowTitle(), " Lyrabel 3 x64");
  EXPECT_EQ(ApplicationTitle, " Lyrabel 3 x64");
  EXPECT_EQ(MenuBarTexts(Main()),
            QStringList({" Datei ", " Text ", " Bearbeiten ", " XF-Akkorde ", " Einstellungen ",
                         " Styles ", " Hilfe "}));
  EXPECT_FALSE(Main().MidiFileLoaded);
  // The start changes the working folder to ProgramFolder; the fixture's destructor sets it back.
  EXPECT_EQ(QDir::currentPath(), QDir(ProgramFolder).absolutePath());
  // The song menus wait for a song.
  for (const char* name : {"MainMenu_Text", "MainMenu_Edit", "MainMenu_XFChords", "PM_FileSave", "PM_FileSaveAs"})
    EXPECT_FALSE(Main().Item(name)->isEnabled()) << name;
  EXPECT_TRUE(Main().Item("MainMenu_File")->isEnabled());
  EXPECT_TRUE(Main().Item("MainMenu_Options")->isEnabled());
  EXPECT_EQ(Main().ChordTextArray,
            TKeywordList({"*", "Instrumental:", "Intro:", "Refrain:", "Solo:"}));
  EXPECT_EQ(Main().InfoTextArray,
            TKeywordList({"Bridge:", "Intro:", "Refrain:", "Solo:", "Strophe:"}));
  EXPECT_EQ(Main().ChordTextArrayElm, 5);
  EXPECT_EQ(Main().InfoTextArrayElm, 5);
  EXPECT_EQ(Main().XFChordHelperString, "**** ");
  EXPECT_EQ(Main().WindowsMajorVersion, 10);
  EXPECT_EQ(Main().LyricsSpotLine, 4);
}

// The fixture stores "en", so the language is "Englisch"; 29 menu items take English captions, and
// the germanOnly items keep their German text in English mode.
TEST_F(MainWindowTest, EnglishModeSetsTheTwentyNineCaptionsAndKeepsTheGermanOnes) {
  StartProgram();
  EXPECT_EQ(CurrLanguage, "Englisch");
  const std::vector<std::pair<const char*, const char*>> english{
      {"PM_FileOpen", "Open"},
      {"PM_FileSave", "Save"},
      {"PM_FileSaveAs", "Save as"},
      {"PM_FileMulti", "Multi mode"},
      {"PM_FileExit", "Exit"},
      {"PM_TextLoad", "Load"},
      {"PM_TextSave", "Save"},
      {"PM_TextSaveAs", "Save as ..."},
      {"PM_TextEdit", "Edit"},
      {"PM_TextEditMTC", "Edit with MTC"},
      {"PM_TextRemovePunctuation", "Remove punctuation"},
      {"PM_TextHideNote", "Hide note"},
      {"PM_TextUndoHideNote", "Undo - Hide note"},
      {"PM_TextAssign", "Assign hyphens to notes"},
      {"PM_TextQuantize", "Quantize lyrics"},
      {"PM_TextUndoQuantize", "Undo - Quantize lyrics"},
      {"PM_TextMove", "Move lyrics"},
      {"PM_TextDelete", "Delete lyrics"},
      {"PM_TextSelectFont", "Select font"},
      {"PM_EditTempo", "Tempo"},
      {"PM_EditTranspose", "Transpose"},
      {"PM_XFChordsEdit", "Edit"},
      {"PM_XFChordsEditMTC", "Edit with MTC"},
      {"PM_XFChordsConvert", "Convert b/#"},
      {"PM_XFChordsInsert", "Recognize and insert chords"},
      {"PM_HelpManual", "Operating manual"},
      {"PopupMenu_TextHideNote", "Hide note"},
      {"PopupMenu_TextUndoHideNote", "Undo - Hide note"},
      {"PopupMenu_TextAssign", "Assign hyphens to notes"},
  };
  for (const auto& [name, caption] : english) EXPECT_EQ(Main().Item(name)->text(), caption) << name;
  const std::vector<std::pair<const char*, const char*>> germanOnly{
      {"PM_FileHistory", "Zuletzt verwendet"},
      {"PM_XFChordsShow", "Akkorde im Hauptfenster zeigen"},
      {"PM_XFInfoHeader", "XF Information Header"},
      {"MainMenu_StylesDark", "Dunkel"},
      {"MainMenu_StylesLight", "Hell"},
      {"PM_XFChordsConvertBH", "b -> #"},
      {"PopupMenu_TextEdit", "&Bearbeiten"},
      {"PopupMenu_TextEditMTC", "Bearbeiten mit &MTC"},
  };
  for (const auto& [name, caption] : germanOnly)
    EXPECT_EQ(Main().Item(name)->text(), caption) << name;
  // The about item's caption is set apart from the menu table and carries the full title.
  EXPECT_EQ(Main().PM_HelpInfo->text(), "About Lyrabel 3 x64");
}

// "de" gives German and "en" English; a stored "Deutsch", which is not one of the two codes, also
// gives English. EndProgram at the end of each case makes the next start read the new value.
TEST_F(MainWindowTest, StoredLanguageDecidesTheCaptions) {
  struct TCase {
    const char* Lang;
    const char* Language;
    const char* Open;
    const char* About;
  };
  for (const TCase& c : {TCase{"de", "Deutsch", "Öffnen", "Info über Lyrabel 3 x64"},
                         TCase{"en", "Englisch", "Open", "About Lyrabel 3 x64"},
                         TCase{"Deutsch", "Englisch", "Open", "About Lyrabel 3 x64"}}) {
    Stored().Set("Lang", TSettingsValue::String(c.Lang));
    StartProgram();
    EXPECT_EQ(CurrLanguage, c.Language) << c.Lang;
    EXPECT_EQ(Main().Item("PM_FileOpen")->text(), QString::fromUtf8(c.Open)) << c.Lang;
    EXPECT_EQ(Main().PM_HelpInfo->text(), QString::fromUtf8(c.About)) << c.Lang;
    EndProgram();
  }
}

// With an empty store the program uses its start values (640 by 480, volume 30, Courier New 12
// bold) and writes nothing back.
TEST_F(MainWindowTest, AFirstStartTakesTheStartValuesAndWritesNothing) {
  StartProgram();
  EXPECT_EQ(TakeWrittenNames(), QStringList());
  EXPECT_EQ(Main().ClientSize(), QSize(640, 480));
  EXPECT_EQ(Main().VolSlider->value(), 30);
  EXPECT_EQ(Main().Configuration.FontName, "Courier New");
  const QFont font = Main().DisplayMemo->font();
  EXPECT_EQ(font.pointSize(), 12);
  EXPECT_TRUE(font.bold());
  EXPECT_FALSE(font.italic());
  EXPECT_TRUE(QFontInfo(font).fixedPitch());
  EXPECT_FALSE(Main().Item("PM_FileHistory")->isVisible());
  EXPECT_TRUE(Main().Item("PM_XFChordsShow")->isChecked());
  EXPECT_EQ(ActiveStyleName(), "Sapphire Kamri");
}

// Two of the five recent files are deleted, so files 0, 2 and 4 are left. The width is stored as
// the text "700" and the height as "400,5", which comes back as 400. A stored volume of 80 shows
// as 50 on the slider.
TEST_F(MainWindowTest, StartUpRestoresGeometryFontStyleAndTheRecentFilesThatStillExist) {
  QStringList files;
  for (int k = 1; k <= 5; ++k) files << WriteSong(QStringLiteral("song%1.mid").arg(k), "x");
  QFile::remove(files[1]);
  QFile::remove(files[3]);
  TSettingsValues& stored = Stored();
  stored.Set("LastMidifilesList", TSettingsValue::String(files.join('\t')));
  stored.Set("MainFormLeft", TSettingsValue::Dword(40));
  stored.Set("MainFormTop", TSettingsValue::Dword(30));
  stored.Set("MainFormWidth", TSettingsValue::String("700"));
  stored.Set("MainFormHeight", TSettingsValue::String("400,5"));
  stored.Set("FontName", TSettingsValue::String("Liberation Mono"));
  stored.Set("FontSize", TSettingsValue::Dword(15));
  stored.Set("FontBold", TSettingsValue::Dword(0));
  stored.Set("FontUnderline", TSettingsValue::Dword(1));
  stored.Set("VolumeValue", TSettingsValue::Dword(100 - 20));
  stored.Set("ShowXFChords", TSettingsValue::Dword(0));
  stored.Set("StyleDarkToLoad", TSettingsValue::String("Windows10 Dark"));
  StartProgram();

  EXPECT_EQ(Main().pos(), QPoint(40, 30));
  EXPECT_EQ(Main().ClientSize(), QSize(700, 400));
  const QFont font = Main().DisplayMemo->font();
  EXPECT_EQ(font.family(), "Liberation Mono");
  EXPECT_EQ(font.pointSize(), 15);
  EXPECT_FALSE(font.bold());
  EXPECT_TRUE(font.underline());
  EXPECT_EQ(Main().VolSlider->value(), 50);
  EXPECT_FALSE(Main().Item("PM_XFChordsShow")->isChecked());
  EXPECT_EQ(ActiveStyleName(), "Windows10 Dark");
  QStringList checked;
  for (QAction* item : Main().StyleMenus->DarkItems() + Main().StyleMenus->LightItems())
    if (item->isChecked()) checked << StyleNameOf(item);
  EXPECT_EQ(checked, QStringList{"Windows10 Dark"});

  EXPECT_EQ(Main().RecentFiles(), QStringList({files[0], files[2], files[4]}));
  EXPECT_TRUE(Main().Item("PM_FileHistory")->isVisible());
  // Only the first three of the nine history items are visible, and item k shows file (k - 1) * 2:
  // items 1, 2 and 3 show files 0, 2 and 4.
  for (int k = 1; k <= 9; ++k) {
    QAction* item = Main().Item(QStringLiteral("MMF_Midifile%1").arg(k));
    EXPECT_EQ(item->isVisible(), k <= 3) << k;
    if (k <= 3) {
      EXPECT_EQ(item->text(), files[(k - 1) * 2]) << k;
    }
  }
  // Restoring the settings writes nothing back.
  EXPECT_EQ(TakeWrittenNames(), QStringList());
  SetStyle("Sapphire Kamri");
}

// Sizes no screen can hold, such as 1e30, give the design client size of 730 by 460.
TEST_F(MainWindowTest, AStoredSizeNoScreenCanHaveGivesTheDesignSize) {
  Stored().Set("MainFormLeft", TSettingsValue::Dword(-9999));  // not checked against the desktop
  Stored().Set("MainFormWidth", TSettingsValue::String("1e30"));
  Stored().Set("XFChordsFormLeft", TSettingsValue::Dword(-9999));
  Stored().Set("XFChordsFormHeight", TSettingsValue::String("3e38"));
  StartProgram();
  EXPECT_EQ(Main().ClientSize(), QSize(730, 460));
}

// Shrinking to 200 by 100 stops at 580 by 300. At 900 by 600 the slider panel is 16 times the
// monitor factor narrower than the top panel, and the position slider fills it.
TEST_F(MainWindowTest, ClientAreaHoldsItsMinimumAndTheSliderFillsItsPanel) {
  StartProgram();
  Main().resize(200, 100);
  QCoreApplication::processEvents();
  EXPECT_GE(Main().ClientSize().width(), 580);
  EXPECT_GE(Main().ClientSize().height(), 300);
  Main().resize(900, 600);
  QCoreApplication::processEvents();
  const double f = Main().MonitorFactor();
  EXPECT_EQ(Main().PanelSlider->width(), Main().PanelTop->width() - int(16 * f));
  EXPECT_EQ(Main().PosSlider->geometry(), Main().PanelSlider->rect());
  // A double click on the top panel maximises, a second one restores.
  QTest::mouseDClick(Main().PanelTop, Qt::LeftButton);
  EXPECT_TRUE(Main().isMaximized());
  QTest::mouseDClick(Main().PanelTop, Qt::LeftButton);
  EXPECT_FALSE(Main().isMaximized());
}

TEST_F(MainWindowTest, AChosenStyleIsStoredAndComesBackAtTheNextStart) {
  StartProgram();
  QAction* dark = Main().StyleMenus->DarkItems().at(DarkStyleNames().indexOf("Windows10 Dark"));
  dark->trigger();
  // Choosing a dark style writes both style names; the light one is stored empty.
  EXPECT_EQ(TakeWrittenNames(), QStringList({"StyleDarkToLoad", "StyleLightToLoad"}));
  EXPECT_EQ(StoredString("StyleDarkToLoad"), "Windows10 Dark");
  EXPECT_EQ(StoredString("StyleLightToLoad"), "");
  EndProgram();
  // The style is set back in the process first, so the dark style seen after the restart can only
  // come from the store.
  SetStyle("Sapphire Kamri");
  StartProgram();
  EXPECT_EQ(ActiveStyleName(), "Windows10 Dark");
  EXPECT_TRUE(Main().StyleMenus->DarkItems().at(DarkStyleNames().indexOf("Windows10 Dark"))->isChecked());
  for (const QAction* item : Main().StyleMenus->LightItems()) EXPECT_FALSE(item->isChecked());
  SetStyle("Sapphire Kamri");
}
