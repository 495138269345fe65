/*
 * Tests how the main window closes and how the help menu reacts. They use the fixture's recorded
 * notifier messages (notes_) and the settings names written since the last TakeWrittenNames call.
 * The Closing fixture starts the program in SetUp; tests that need another language end the
 * program, store "Lang" and start it again. A close is refused while the player is playing, asks a
 * yes/no question when a song is loaded, and otherwise goes ahead. A completed close writes the
 * eight names in kGeometryNames. The help tests check the missing-manual message and the about
 * box's title, tooltip and product text.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "base/Notifier.h"
#include "chords/xf/forms/LRB_XFChords.h"
#include "playback/forms/LRB_MidiPlayer.h"
#include "shell/forms/LRB_Info.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/TestFiles.h"

namespace {

// The settings names a completed close writes, in the order TakeWrittenNames returns them: the
// main window's four first, then the chord editor's four.
const QStringList kGeometryNames{"MainFormLeft",     "MainFormTop",        "MainFormHeight",
                                 "MainFormWidth",    "XFChordsFormLeft",   "XFChordsFormTop",
                                 "XFChordsFormHeight", "XFChordsFormWidth"};

}  // namespace

class Closing : public MainWindowTest {
 protected:
  void SetUp() override { StartProgram(); }

  // Closes the main window as the title bar does; true when it closed.
  bool CloseMainWindow() {
    bool closed = false;
    QObject::connect(&Main(), &TLRB_MainForm::Closed, [&] { closed = true; });
    Main().close();
    // Ties the Closed signal to visibility: a close that emits Closed must also hide the window,
    // and a refused one must leave it shown.
    EXPECT_EQ(closed, !Main().isVisible());
    return closed;
  }
};

TEST_F(Closing, DuringPlaybackTheCloseIsRefused) {
  // One pass per language, each restarting the program after storing Lang, so the refusal text is
  // checked in both languages.
  for (const auto& [lang, text] : {std::pair{"en", "Please not during playback or record!"},
                                   std::pair{"de", "Bitte nicht während der Wiedergabe oder Aufnahme!"}}) {
    EndProgram();
    Stored().Set("Lang", TSettingsValue::String(lang));
    StartProgram();
    // Marking the player as playing is what makes the close refuse; it is set back to false at the
    // end of each pass.
    Windows().MidiPlayer->Playing = true;
    // Drops the names written by start-up, so the later emptiness check sees only writes made
    // during the refused close.
    TakeWrittenNames();
    notes_.Messages.clear();
    EXPECT_FALSE(CloseMainWindow());
    ASSERT_EQ(notes_.Texts(), QStringList{QString::fromUtf8(text)});
    // The caption begins with a space and is the same in both languages.
    EXPECT_EQ(notes_.Messages[0].Caption, " Lyrabel 3 x64");
    // A refused close must not leave the window ignoring player commands.
    EXPECT_FALSE(Main().IgnorePlayerCommands);
    EXPECT_TRUE(TakeWrittenNames().isEmpty());
    Windows().MidiPlayer->Playing = false;
  }
}

// A No answer keeps the window open and writes nothing; the Yes that follows closes it and writes
// exactly the geometry names.
TEST_F(Closing, WithASongTheProgramAsksAndNoWritesNothing) {
  Main().DateiOeffnen(WriteSong("a.mid", SongWithXFChord()));
  // Clears what the song load wrote, so only the close's writes are compared.
  TakeWrittenNames();
  notes_.YesNoAnswer = TMsgResult::No;
  EXPECT_FALSE(CloseMainWindow());
  ASSERT_EQ(notes_.Messages.size(), 1u);
  EXPECT_EQ(notes_.Messages[0].Text, "Do you want to exit Lyrabel 3 x64?");
  EXPECT_EQ(notes_.Messages[0].Buttons, TMsgButtons::YesNo);
  EXPECT_EQ(notes_.Messages[0].Caption, " Lyrabel 3 x64");
  EXPECT_FALSE(Main().IgnorePlayerCommands);
  EXPECT_TRUE(TakeWrittenNames().isEmpty());

  notes_.YesNoAnswer = TMsgResult::Yes;
  EXPECT_TRUE(CloseMainWindow());
  EXPECT_EQ(TakeWrittenNames(), kGeometryNames);
}

// Asks through the File > Exit handler rather than close(); No keeps the program running for
// TearDown.
TEST_F(Closing, GermanQuestion) {
  EndProgram();
  Stored().Set("Lang", TSettingsValue::String("de"));
  StartProgram();
  Main().DateiOeffnen(WriteSong("a.mid", SongWithXFChord()));
  notes_.YesNoAnswer = TMsgResult::No;
  Main().PM_FileExitClick();
  EXPECT_EQ(notes_.Texts(), QStringList{"Wollen Sie den Lyrabel 3 x64 beenden?"});
}

TEST_F(Closing, WithNoSongTheGeometryIsStoredWithoutAQuestion) {
  // The window is moved and grown by 60×40, so the stored width and height below are 700 and 520,
  // from a start size of 640×480.
  Main().move(20, 10);
  Main().resize(Main().width() + 60, Main().height() + 40);
  // Lets the move and resize events be handled before the close reads the geometry.
  QCoreApplication::processEvents();
  TakeWrittenNames();
  EXPECT_TRUE(CloseMainWindow());
  EXPECT_TRUE(notes_.Messages.empty());
  EXPECT_EQ(TakeWrittenNames(), kGeometryNames);
  EXPECT_EQ(StoredString("MainFormLeft"), QString::number(Main().x()));
  EXPECT_EQ(StoredString("MainFormTop"), QString::number(Main().y()));
  EXPECT_EQ(StoredString("MainFormWidth"), "700");
  EXPECT_EQ(StoredString("MainFormHeight"), "520");
  // The chord editor was never shown: it writes back what start-up read.
  EXPECT_EQ(StoredString("XFChordsFormLeft"), "100");
  EXPECT_EQ(StoredString("XFChordsFormTop"), "50");
  EXPECT_EQ(StoredString("XFChordsFormHeight"), "500");
  EXPECT_EQ(StoredString("XFChordsFormWidth"), "600");
  // The lyrics offset strip stores its own place when it goes.
  EndProgram();
  // Ending the program writes the offset strip's left, top and width, and no height.
  EXPECT_EQ(TakeWrittenNames(),
            QStringList({"LyricsOffsetFormLeft", "LyricsOffsetFormTop", "LyricsOffsetFormWidth"}));
  EXPECT_EQ(StoredString("LyricsOffsetFormWidth"), "720");
}

// A stored MainFormLeft of 30 is read at restart. After a move to 200,150, UpdateConfiguration
// still writes 30 as the left. The width becomes 640 + 100 = 740 and the height stays 480.
TEST_F(Closing, UpdateConfigurationWritesTheHeldPositionAndTheCurrentSizes) {
  Stored().Set("MainFormLeft", TSettingsValue::Dword(30));
  // The restart is needed so start-up reads the stored left of 30.
  EndProgram();
  StartProgram();
  Main().move(200, 150);
  Main().resize(Main().width() + 100, Main().height());
  QCoreApplication::processEvents();
  Main().UpdateConfiguration();
  EXPECT_EQ(StoredString("MainFormLeft"), "30");
  EXPECT_EQ(StoredString("MainFormWidth"), "740");
  EXPECT_EQ(StoredString("MainFormHeight"), "480");
  EXPECT_EQ(StoredString("XFChordsFormWidth"), "600");
  EXPECT_EQ(StoredString("FontName"), "Courier New");
  EXPECT_EQ(StoredString("VSTiEnabled"), "0");  // no sound device: the instrument is off
}

// The manual is looked up in ProgramFolder. ManualOpener is replaced by a recorder, so nothing is
// launched and the opened path can be checked.
TEST_F(MainWindowTest, TheManualNamesItsFullPathWhenItIsMissing) {
  StartProgram();
  QTemporaryDir folder;
  ProgramFolder = folder.path();
  QStringList opened;
  Main().ManualOpener = [&](const QUrl& url) {
    opened << url.toLocalFile();
    return true;
  };
  Main().Item("PM_HelpManual")->trigger();
  const QString manual = folder.path() + "/Bedienungsanleitung.pdf";
  ASSERT_EQ(notes_.Messages.size(), 1u);
  EXPECT_EQ(notes_.Messages[0].Text, "File \"" + manual + "\" not found!");
  EXPECT_EQ(notes_.Messages[0].Caption, "Error");
  EXPECT_TRUE(opened.isEmpty());

  // Once the file exists, the second trigger opens it and adds no message: the count stays at the
  // one from the first trigger.
  WriteTestFile(manual, "%PDF");
  Main().Item("PM_HelpManual")->trigger();
  EXPECT_EQ(opened, QStringList{manual});
  EXPECT_EQ(notes_.Messages.size(), 1u);
}

// The about box is modal, so trigger() blocks. A zero timer runs inside the dialog's event loop,
// reads the fields and clicks OK to end it.
TEST_F(MainWindowTest, TheAboutBoxIsTitledLikeItsMenuItem) {
  StartProgram();
  QString title, tooltip, product;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<TAboutForm*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    tooltip = box->L_Version->toolTip();
    product = box->L_ProductName->text();
    box->Btn_OK->click();
  });
  Main().PM_HelpInfo->trigger();
  EXPECT_EQ(title, "About Lyrabel 3 x64");
  EXPECT_EQ(tooltip, Main().WindowsVersion);
  // The version tooltip is Main().WindowsVersion, which on this platform contains "Linux ".
  EXPECT_TRUE(tooltip.contains("Linux "));
  EXPECT_EQ(product, "Lyrabel 3 x64");
}
