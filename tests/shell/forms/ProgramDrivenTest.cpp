// The program driven as a user drives it: the real file dialogs, a drop and a
// second start of the real program.
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/forms/LRB_InstanceManager.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/TestFiles.h"

namespace {

// Null when no modal widget is up or it is not a file dialog.
QFileDialog* ModalFileDialog() {
  return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

// The names the dialog lists in its folder, once it has read it.
QStringList ListedNames(QFileDialog& dialog) {
  // A dialog without a QFileSystemModel yields an empty list and the read check is skipped.
  auto* model = dialog.findChild<QFileSystemModel*>();
  QStringList names;
  if (!model) return names;
  // The model reads the folder in the background, so this retries for up to five seconds until the
  // folder has rows. The names are cleared on each try so earlier partial reads are not kept.
  const bool read = QTest::qWaitFor([&] {
    const QModelIndex folder = model->index(dialog.directory().absolutePath());
    names.clear();
    for (int row = 0; row < model->rowCount(folder); ++row)
      names << model->index(row, 0, folder).data().toString();
    return !names.isEmpty();
  }, 5000);
  EXPECT_TRUE(read) << "the dialog lists nothing";
  return names;
}

}  // namespace

class ProgramDriven : public MainWindowTest {
 protected:
  void SetUp() override { StartProgram(); }
  // Ends the instance manager started by InitInstanceManager, after every test.
  void TearDown() override { DoneInstanceManager(); }

  // Answers the next modal file dialog with `answer` once it is up.
  void WhenDialogOpens(std::function<void(QFileDialog&)> answer) {
    // A zero-delay timer fires once the dialog's own event loop runs, that is, after the
    // triggering call has opened it. A failed ASSERT only leaves this lambda.
    QTimer::singleShot(0, [answer] {
      QFileDialog* dialog = ModalFileDialog();
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
      if (dialog->isVisible()) {  // never leave the test waiting on a dialog
        ADD_FAILURE() << "the dialog did not take the answer";
        dialog->reject();
      }
    });
  }
  static void Choose(QFileDialog& dialog, const QString& file, const QString& filter = {}) {
    if (!filter.isEmpty()) dialog.selectNameFilter(filter);
    dialog.selectFile(file);
    static_cast<QDialog&>(dialog).accept();
  }
};

// One run covers the open dialog, saving in both formats, a drop and a second program handing its
// file over.
TEST_F(ProgramDriven, OpenSaveInBothFormatsDropAndHandOver) {
  const QString song = WriteSong("library/X.MID", SongWithXFChord());
  WriteSong("library/notes.txt", "la");
  Main().Configuration.LastMidiPathSource = SongFolder() + "/library/";

  QStringList listed;
  QString title, suffix;
  QStringList filters;
  WhenDialogOpens([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    suffix = dialog.defaultSuffix();
    filters = dialog.nameFilters();
    dialog.selectFile(song);  // chosen while the folder is still being read, as a quick user does
    listed = ListedNames(dialog);
    static_cast<QDialog&>(dialog).accept();
  });
  Main().Item("PM_FileOpen")->trigger();
  EXPECT_EQ(title, " Datei laden");
  EXPECT_EQ(suffix, "mid");
  EXPECT_EQ(filters, QStringList({"Midi Dateien (*.mid)", "Alle Dateien (*.*)"}));
  // "X.MID" is listed despite its upper-case suffix, while "notes.txt" is filtered out.
  EXPECT_EQ(listed, QStringList{"X.MID"});  // songs in any case, nothing else
  ASSERT_TRUE(Main().MidiFileLoaded);
  EXPECT_EQ(Main().MidiFileName, song);

  for (const auto& [filter, name, format] :
       {std::tuple{"Midi Format 0 (*.mid)", "zero.mid", 0}, std::tuple{"Midi Format 1 (*.mid)", "one.mid", 1}}) {
    const QString saved = SongFolder() + "/" + name;
    WhenDialogOpens([&](QFileDialog& dialog) { Choose(dialog, saved, filter); });
    Main().Item("PM_FileSaveAs")->trigger();
    const QByteArray bytes = ReadTestFile(saved);
    ASSERT_GE(bytes.size(), 10) << name;
    // Byte 9 is the low byte of the format field in a MIDI header: four bytes "MThd", a four-byte
    // length, then the format as two big-endian bytes.
    EXPECT_EQ(bytes[9], char(format)) << name;
    Main().DateiOeffnen(saved);
    EXPECT_TRUE(Main().MidiFileLoaded) << name;
    EXPECT_EQ(Main().XF_Counter, 1) << name;
  }

  ASSERT_TRUE(Drop({QUrl::fromLocalFile(song)}));
  EXPECT_EQ(Main().MidiFileName, song);
  EXPECT_EQ(Main().Calls.last(), "play " + song);

  int exitCode = -1;
  // The second process passes "zero.mid" to this instance and exits with 0. The recent list then
  // reads newest first: zero.mid, the dropped song, then one.mid.
  ASSERT_TRUE(InitInstanceManager({}, exitCode));
  QProcess second;
  second.setWorkingDirectory(SongFolder());
  second.start(QStringLiteral(LRB_PROGRAM), {"zero.mid"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Main().MidiFileName == SongFolder() + "/zero.mid"; }, 5000));
  EXPECT_TRUE(notes_.Messages.empty());
  EXPECT_EQ(Main().RecentFiles(),
            QStringList({SongFolder() + "/zero.mid", song, SongFolder() + "/one.mid"}));
}

TEST_F(ProgramDriven, OpenAndSaveAtOnceEndsWhenEitherDialogIsCancelled) {
  const QString song = WriteSong("a.mid", SongWithXFChord());
  const QString copy = SongFolder() + "/copy.mid";
  QStringList seenTitles;
  std::vector<bool> ignoring;
  const auto note = [&](QFileDialog& dialog) {
    seenTitles << dialog.windowTitle();
    ignoring.push_back(Main().IgnorePlayerCommands);
  };
  WhenDialogOpens([&](QFileDialog& dialog) {
    note(dialog);
    Choose(dialog, song);
    // Scheduled from inside the open dialog's answer, so it fires once the save dialog that
    // follows is up.
    WhenDialogOpens([&](QFileDialog& save) {
      note(save);
      Choose(save, copy, "Midi Format 0 (*.mid)");
    });
  });
  Main().Item("PM_FileMulti")->trigger();
  EXPECT_EQ(seenTitles, QStringList({" Datei laden", " Datei speichern"}));
  // Player commands are ignored while each of the two dialogs is shown, and no longer once both
  // are done.
  EXPECT_EQ(ignoring, std::vector<bool>({true, true}));
  EXPECT_FALSE(Main().IgnorePlayerCommands);
  EXPECT_EQ(ReadTestFile(copy)[9], char(0));

  seenTitles.clear();
  WhenDialogOpens([&](QFileDialog& dialog) {
    note(dialog);
    // Rejecting the open dialog ends the sequence: no save dialog follows and player commands work
    // again.
    dialog.reject();
  });
  Main().Item("PM_FileMulti")->trigger();
  EXPECT_EQ(seenTitles, QStringList{" Datei laden"});
  EXPECT_FALSE(Main().IgnorePlayerCommands);
}
