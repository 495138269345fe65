/*
 * Tests the Save and Save as commands of the main window on a song with one XF chord, loaded in
 * SetUp. Each Save as test queues a zero-delay timer before calling PM_FileSaveAsClick. The timer
 * fires inside the dialog's modal loop, records what the dialog shows, and then accepts or rejects
 * it. A written file is checked two ways: by the format word in its header, and by reopening it
 * and comparing its sorted channel messages and XF chord count with those recorded at load. Writer
 * faults are injected with SetReplaceFaultsForTests and cleared in TearDown.
 */
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <tuple>

#include "base/Notifier.h"
#include "platform/FileReplace.h"
#include "shell/forms/MainWindowFixture.h"
#include "shell/forms/SongFileDialogs.h"
#include "support/SmfBuilder.h"
#include "support/TestFiles.h"

namespace {

// The channel messages of a song, by tick, whatever track they are in.
using TMusic = std::vector<std::tuple<std::int32_t, int, int, int>>;
// Walks each track's event list and keeps the DType 1 events as (position, command, first value,
// second value) tuples. Sorting them makes the result independent of the track layout, so a format
// 0 file with everything merged into one track compares equal to a format 1 file with the same
// messages spread over several tracks.
TMusic MusicOf(const TSongModel& song) {
  TMusic music;
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent)
      if (e->DType == 1) music.emplace_back(e->Position, e->Command, e->Value[0], e->Value[1]);
  // Tuples sort by tick first, then by command and values, so identical messages from different
  // tracks land in the same order whichever track held them.
  std::sort(music.begin(), music.end());
  return music;
}

// Reads bytes 8 and 9, the big-endian format word of a Standard MIDI File header, which follows
// "MThd" and its 4-byte length; bytes 00 01 give 1. A file shorter than 10 bytes yields -1, a
// value no two-byte header word can produce.
int HeaderFormat(const QString& path) {
  const QByteArray bytes = ReadTestFile(path);
  return bytes.size() >= 10 ? (std::uint8_t(bytes[8]) << 8) | std::uint8_t(bytes[9]) : -1;
}

// What the save dialog showed when it came up, captured before the test answers it.
struct TSaveDialogSeen {
  QString Title, SelectedFilter, PresetFile, Suffix, Folder;
  QStringList Filters;
};

}  // namespace

class SaveSong : public MainWindowTest {
 protected:
  void SetUp() override {
    StartProgram();
    // The song lies in the source subfolder, so the top of SongFolder holds no files;
    // CancellingWritesNothing relies on this when it lists QDir::Files.
    source_ = WriteSong("source/chords.mid", SongWithXFChord());
    Main().DateiOeffnen(source_);
    ASSERT_TRUE(Main().MidiFileLoaded);
    // The reference that every reload in ExpectReloadsTheSameSong is compared against.
    music_ = MusicOf(Main());
  }
  // Clears any injected rename fault so that later tests' writes succeed.
  void TearDown() override { SetReplaceFaultsForTests({}); }

  // Runs Save as; the dialog is answered with the filter and file, or cancelled
  // when the file is empty.
  TSaveDialogSeen SaveAs(const QString& filter, const QString& file) {
    TSaveDialogSeen seen;
    // A zero-delay timer only fires once an event loop runs, and that loop is the modal one
    // PM_FileSaveAsClick starts, so the timer must be queued before the click. An ASSERT inside
    // the lambda only leaves the lambda, not SaveAs.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // Captured before selectNameFilter and selectFile change anything, so these are the preset
      // values.
      seen = {dialog->windowTitle(), dialog->selectedNameFilter(),
              dialog->selectedFiles().value(0), dialog->defaultSuffix(),
              dialog->directory().absolutePath(), dialog->nameFilters()};
      EXPECT_TRUE(Main().IgnorePlayerCommands);
      if (file.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->selectNameFilter(filter);
      dialog->selectFile(file);
      // accept is virtual, so calling it through QDialog still runs the file dialog's own accept
      // and its checks on the chosen name.
      static_cast<QDialog*>(dialog)->accept();  // as the dialog's Save button
    });
    // Blocks until the dialog closes; IgnorePlayerCommands must be true while it is open and false
    // again afterwards.
    Main().PM_FileSaveAsClick();
    EXPECT_FALSE(Main().IgnorePlayerCommands);
    return seen;
  }

  // The saved file opened again has the music of the song as loaded.
  void ExpectReloadsTheSameSong(const QString& path, int format) {
    // The header is read before reopening, because reopening replaces the current song; XF_Counter
    // 1 shows that the song's single XF chord survived the save.
    EXPECT_EQ(HeaderFormat(path), format);
    Main().DateiOeffnen(path);
    ASSERT_TRUE(Main().MidiFileLoaded);
    EXPECT_EQ(MusicOf(Main()), music_);
    EXPECT_EQ(Main().XF_Counter, 1);
  }

  QString source_;
  TMusic music_;
};

// The dialog is preset from the loaded song: the format 1 filter because the song was read as
// format 1, the loaded file's name, and the folder stored in LastMidiPathSource.
TEST_F(SaveSong, SaveAsIsPresetToTheLoadedFileAndWritesTheChosenFormat) {
  const QString lastFolder = Main().Configuration.LastMidiPathSource;
  const TSaveDialogSeen seen = SaveAs("Midi Format 0 (*.mid)", SongFolder() + "/zero.mid");
  EXPECT_EQ(seen.Title, " Datei speichern");
  EXPECT_EQ(seen.Filters, QStringList({"Midi Format 0 (*.mid)", "Midi Format 1 (*.mid)"}));
  EXPECT_EQ(seen.SelectedFilter, "Midi Format 1 (*.mid)");
  EXPECT_EQ(QFileInfo(seen.PresetFile).fileName(), "chords.mid");
  EXPECT_EQ(seen.Suffix, "mid");
  EXPECT_EQ(QDir(seen.Folder), QDir(lastFolder));

  const QString zero = SongFolder() + "/zero.mid";
  EXPECT_TRUE(notes_.Messages.empty());
  EXPECT_EQ(Main().MidiFileName, zero);
  EXPECT_EQ(Main().windowTitle(), " Lyrabel 3 x64 - " + zero);
  // The saved file goes to the front of the recent list, ahead of the source.
  EXPECT_EQ(Main().RecentFiles(), QStringList({zero, source_}));
  // SaveFormat follows the chosen filter, while MidiFileFormat keeps the format the song was read
  // in.
  EXPECT_EQ(Main().SaveFormat, 0);
  EXPECT_EQ(Main().MidiFileFormat, 1);  // the format the song was read in
  // Saving into a different folder does not move the open dialog's folder.
  EXPECT_EQ(Main().Configuration.LastMidiPathSource, lastFolder);
  ExpectReloadsTheSameSong(zero, 0);

  // The name has no suffix, so the dialog's default suffix "mid" is appended, giving one.mid.
  SaveAs("Midi Format 1 (*.mid)", SongFolder() + "/one");  // the suffix is added
  ExpectReloadsTheSameSong(SongFolder() + "/one.mid", 1);
}

TEST_F(SaveSong, CancellingWritesNothing) {
  // An empty file name makes SaveAs reject the dialog.
  SaveAs({}, {});
  EXPECT_EQ(Main().MidiFileName, source_);
  EXPECT_EQ(QDir(SongFolder()).entryList(QDir::Files), QStringList());
  EXPECT_EQ(Main().RecentFiles(), QStringList{source_});
}

// A rename fault makes the write fail at its final step. The test expects one message naming the
// target, no file created, and the name, title, recent list and SaveFormat (still 1 although
// format 0 was chosen) unchanged.
TEST_F(SaveSong, AFailedWriteShowsTheWritersMessageAndChangesNothing) {
  const QString target = SongFolder() + "/failing.mid";
  TReplaceFaults faults;
  faults.FailRename = true;
  SetReplaceFaultsForTests(faults);
  // Drains earlier settings writes, so the empty check at the end shows that the failed save
  // stored no settings.
  TakeWrittenNames();
  SaveAs("Midi Format 0 (*.mid)", target);
  ASSERT_EQ(notes_.Messages.size(), 1u);
  EXPECT_TRUE(notes_.Messages[0].Text.contains(target)) << notes_.Messages[0].Text.toStdString();
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_EQ(Main().MidiFileName, source_);
  EXPECT_EQ(Main().windowTitle(), " Lyrabel 3 x64 - " + source_);
  EXPECT_EQ(Main().RecentFiles(), QStringList{source_});
  EXPECT_EQ(Main().SaveFormat, 1);
  EXPECT_TRUE(TakeWrittenNames().isEmpty());
}

// One modal run goes through two refusals before a valid choice. After each refused accept, the
// dialog must still be visible without an Accepted result, and a warning must have gone through
// the notifier.
TEST_F(SaveSong, TheDialogRefusesAMissingFolderAndAReadOnlyFileAndStaysOpenForAnotherChoice) {
  const QString locked = WriteSong("locked.mid", "old");
  ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup));
  const QString missing = SongFolder() + "/gone/new.mid";
  const QString chosen = SongFolder() + "/chosen.mid";
  std::vector<bool> openAfterRefusal;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    const auto refuse = [&] {
      static_cast<QDialog*>(dialog)->accept();  // as the dialog's Save button
      openAfterRefusal.push_back(dialog->isVisible() && dialog->result() != QDialog::Accepted);
    };
    auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(nameEdit, nullptr);
    nameEdit->setText(missing);  // as typed
    refuse();
    dialog->selectFile(locked);
    refuse();
    dialog->selectFile(chosen);
    static_cast<QDialog*>(dialog)->accept();
    // If the last choice was also refused, reject so the modal loop ends instead of hanging the
    // test.
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the dialog refused " << dialog->selectedFiles().value(0).toStdString();
      dialog->reject();
    }
  });
  // Returns true because a file was finally chosen and written.
  EXPECT_TRUE(Main().PM_FileSaveAsClick());

  EXPECT_EQ(openAfterRefusal, std::vector<bool>({true, true}));
  ASSERT_EQ(notes_.Messages.size(), 2u);
  EXPECT_EQ(notes_.Messages[0].Text, SaveTargetRefusal(missing));
  EXPECT_EQ(notes_.Messages[1].Text, SaveTargetRefusal(locked));
  for (const TMessage& message : notes_.Messages) {
    EXPECT_EQ(message.Caption, " Datei speichern");
    EXPECT_EQ(message.Icon, TMsgIcon::Warning);
  }
  // Refusing the path must not create the missing folder.
  EXPECT_FALSE(QFileInfo::exists(SongFolder() + "/gone"));
  EXPECT_EQ(ReadTestFile(locked), "old");
  EXPECT_EQ(ModeOf(locked), mode_t(0440));
  EXPECT_EQ(Main().MidiFileName, chosen);
  ExpectReloadsTheSameSong(chosen, 1);
}

TEST_F(SaveSong, SaveWritesTheLoadedFileInItsFormatWithoutADialog) {
  // Overwriting the source with junk means a successful reopen proves that Save wrote the song
  // again, in its read format 1.
  WriteTestFile(source_, "replaced");
  Main().Item("PM_FileSave")->trigger();
  EXPECT_TRUE(notes_.Messages.empty());
  ExpectReloadsTheSameSong(source_, 1);
}

// Save on this file does not write it; it opens the dialog preset to the format 1 filter. The test
// cancels, and the file must stay byte for byte as built.
TEST_F(SaveSong, AFormatThatCannotBeWrittenMakesSaveAskForTheFile) {
  TSmfFile file(2, 96);
  file.AddTrack().At(0).NoteOn(0, 60, 90).At(96).NoteOff(0, 60).End();
  const QString path = WriteSong("two.mid", file.Bytes());
  Main().DateiOeffnen(path);
  ASSERT_TRUE(Main().MidiFileLoaded);
  QString filter;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    filter = dialog->selectedNameFilter();
    dialog->reject();
  });
  Main().PM_FileSaveClick();
  EXPECT_EQ(filter, "Midi Format 1 (*.mid)");
  EXPECT_EQ(ReadTestFile(path), file.Bytes());
}

TEST_F(SaveSong, AnEventTheWriterCannotEncodeIsShownAndNothingChanges) {
  // Setting every DType 1 event to 0 gives the writer events it cannot encode. Save must show the
  // coding error, keep the file, name and recent list, and store no settings.
  for (const TMyTrack& track : Main().MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent)
      if (e->DType == 1) e->DType = 0;
  const QByteArray before = ReadTestFile(source_);
  TakeWrittenNames();
  Main().Item("PM_FileSave")->trigger();
  EXPECT_EQ(notes_.Texts(), QStringList{"Error coding the midi file!"});
  EXPECT_EQ(ReadTestFile(source_), before);
  EXPECT_EQ(Main().MidiFileName, source_);
  EXPECT_EQ(Main().RecentFiles(), QStringList{source_});
  EXPECT_TRUE(TakeWrittenNames().isEmpty());
}
