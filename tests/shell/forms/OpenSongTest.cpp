/*
 * Tests what DateiOeffnen leaves after a load: which song commands are enabled, the lines in the
 * view, the position label, the recent files list, and the import window's state. A failed read or
 * a failed later step must leave no song, with one message naming the file. A final test opens
 * every file in the test data folder and checks that none of them was changed.
 */
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include "base/Notifier.h"
#include "chords/xf/forms/LRB_ImportChords.h"
#include "components/NewTrackBar.h"
#include "platform/widgets/PlusMemo.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/SmfBuilder.h"

namespace {

// The song commands whose enabling a load decides, by whether the song has syllables.
const std::vector<const char*> kSyllableCommands{
    "PM_TextAssign", "PM_TextDelete", "PM_TextEditMTC", "PM_TextRemovePunctuation",
    "PM_TextHideNote", "PM_TextMove", "PM_TextQuantize", "PM_TextSave", "PM_TextSaveAs",
    "PopupMenu_TextAssign", "PopupMenu_TextEdit", "PopupMenu_TextEditMTC",
    "PopupMenu_TextHideNote"};
// Enabled after any successful load, whether or not the song has syllables.
const std::vector<const char*> kAlwaysAfterLoad{
    "MainMenu_Text", "MainMenu_Edit", "MainMenu_XFChords", "PM_FileSave", "PM_FileSaveAs",
    "PM_TextLoad", "PM_TextSelectFont", "PM_TextEdit"};
// The undo commands stay disabled after a load.
const std::vector<const char*> kNeverAfterLoad{"PM_TextUndoQuantize", "PM_TextUndoHideNote",
                                               "PopupMenu_TextUndoHideNote"};

}  // namespace

class OpenSong : public MainWindowTest {
 protected:
  void SetUp() override { StartProgram(); }

  void ExpectEnabled(const std::vector<const char*>& names, bool enabled) {
    for (const char* name : names) EXPECT_EQ(Main().Item(name)->isEnabled(), enabled) << name;
  }

  // The state a failed load leaves, whatever was loaded before.
  void ExpectNoSong() {
    EXPECT_FALSE(Main().MidiFileLoaded);
    for (const char* name : {"MainMenu_Text", "MainMenu_Edit", "MainMenu_XFChords", "PM_FileSave",
                             "PM_FileSaveAs"})
      EXPECT_FALSE(Main().Item(name)->isEnabled()) << name;
    EXPECT_EQ(Main().XF_Counter, 0);
    EXPECT_TRUE(Main().XF_ChordsArray.empty());
    EXPECT_EQ(Main().dHyphenArrayElements, 0);
    EXPECT_TRUE(Main().HyphensOnlyMemo.isEmpty());
    EXPECT_TRUE(Main().DisplayMemo->Text().isEmpty());
    EXPECT_EQ(Main().DisplayMemo->PopupMenu(), nullptr);
    EXPECT_EQ(Main().windowTitle(), " Lyrabel 3 x64");
    EXPECT_EQ(Windows().ImportChordsForm->Tag, 0);
    EXPECT_EQ(Windows().ImportChordsForm->XFNewArrayElements, 0);
    for (const TMyTrack& track : Main().MidiTrack) EXPECT_EQ(track.TrkFirstEvent, nullptr);
  }

  // The view shows the plain lines, or a chord line over each of them, and
  // every display entry names a syllable or none.
  void ExpectViewOfTheSong(const QString& name) {
    // When chords are shown, the plain lines sit at the odd rows 2i+1 below their chord lines;
    // each display entry must point at no syllable (-1) or at a valid syllable index.
    const QStringList& plain = Main().HyphensOnlyMemo;
    const QStringList shown = Main().DisplayMemo->Lines();
    EXPECT_EQ(shown, Main().LyricsViewLines) << name.toStdString();
    if (shown != plain) {
      ASSERT_TRUE(Main().ChordLinesShown()) << name.toStdString();
      for (qsizetype i = 0; i < plain.size() && 2 * i + 1 < shown.size(); ++i)
        EXPECT_EQ(shown[2 * i + 1], plain[i]) << name.toStdString();
    }
    for (std::int32_t i = 0; i < Main().dHyphenArrayElements; ++i) {
      const std::int32_t org = Main().dHyphenArray.at(std::size_t(i)).OrgIndex;
      EXPECT_TRUE(org == -1 || (org >= 0 && org < Main().HyphenArrayElements)) << name.toStdString() << " " << i;
    }
  }

  // The import window as an analysis of the previous song leaves it.
  void AnalyseForImport() {
    // Sets the import window to the state an earlier analysis leaves; a load must reset both
    // values to 0.
    Windows().ImportChordsForm->Tag = 1;
    Windows().ImportChordsForm->XFNewArrayElements = 12;
  }
};

// The chord song has no tempo event, so the label shows tempo 120, the MIDI default. The title
// adds the path, the slider runs from 0 to the song length, and the file becomes the only recent
// file, stored as well.
TEST_F(OpenSong, ASongWithoutSyllablesShowsItsPositionAndEnablesTheSongMenus) {
  const QString path = WriteSong("chords.mid", SongWithXFChord());
  AnalyseForImport();
  Main().DateiOeffnen(path);

  EXPECT_TRUE(notes_.Messages.empty());
  EXPECT_TRUE(Main().MidiFileLoaded);
  EXPECT_EQ(Main().windowTitle(), " Lyrabel 3 x64 - " + path);
  EXPECT_EQ(Main().L_SongPosition->text(), "1:01");
  EXPECT_EQ(Main().L_SongPosition->toolTip(), "Tempo: 120");
  EXPECT_EQ(Main().PosSlider->maximum(), Main().SongLength);
  EXPECT_GT(Main().SongLength, 0);
  EXPECT_EQ(Main().PosSlider->value(), 0);
  EXPECT_EQ(Main().PosSlider->toolTip(), "0 ms");
  ExpectEnabled(kAlwaysAfterLoad, true);
  ExpectEnabled(kSyllableCommands, false);
  ExpectEnabled(kNeverAfterLoad, false);
  EXPECT_EQ(Main().Item("PM_TextEdit")->text(), "Edit text");
  EXPECT_EQ(Main().Item("PM_TextEditMTC")->text(), "Edit hyphens with MTC");
  EXPECT_EQ(Main().Item("PopupMenu_TextEdit")->text(), "Edit text");
  EXPECT_EQ(Main().DisplayMemo->PopupMenu(), Main().PopupMenu_Text);
  EXPECT_EQ(Main().XF_Counter, 1);
  EXPECT_EQ(Windows().ImportChordsForm->Tag, 0);
  EXPECT_EQ(Windows().ImportChordsForm->XFNewArrayElements, 0);
  EXPECT_EQ(Main().RecentFiles(), QStringList{path});
  EXPECT_EQ(StoredString("LastMidifilesList"), path);
  EXPECT_TRUE(Main().Item("PM_FileHistory")->isVisible());
  for (const TMyTrack& track : Main().MidiTrack) EXPECT_EQ(track.TrkPlayEvent, track.TrkFirstEvent);
}

// The 13 syllables are the title, its line break and the 11 syllables of SongWithLyrics. The
// display array holds one more element than its count, and that last element has empty text; entry
// i maps back to syllable i.
TEST_F(OpenSong, ASongWithSyllablesShowsThemLineByLineAndEnablesTheSyllableCommands) {
  Main().DateiOeffnen(WriteSong("lyrics.mid", SongWithLyrics()));
  ASSERT_TRUE(Main().MidiFileLoaded);
  ASSERT_EQ(Main().HyphenArrayElements, 13);
  const QStringList lines{"Song", "Hello this is a song", "with words to sing "};
  EXPECT_EQ(Main().DisplayMemo->Lines(), lines);
  EXPECT_EQ(Main().HyphensOnlyMemo, lines);
  ASSERT_EQ(Main().dHyphenArrayElements, 13);
  ASSERT_EQ(Main().dHyphenArray.size(), 14u);
  for (int i = 0; i < 13; ++i) {
    const THyphens& shown = Main().dHyphenArray[std::size_t(i)];
    const THyphens& syllable = Main().HyphenArray[std::size_t(i)];
    EXPECT_EQ(shown.Text, syllable.Text) << i;
    EXPECT_EQ(shown.SongPosition, syllable.SongPosition) << i;
    EXPECT_EQ(shown.TimePosition, syllable.TimePosition) << i;
    EXPECT_EQ(shown.MTC, syllable.MTC) << i;
    EXPECT_EQ(shown.OrgIndex, i);
  }
  EXPECT_TRUE(Main().dHyphenArray[13].Text.isEmpty());
  EXPECT_EQ(Main().HyphenArray[0].SongPosition, 108);  // the title block
  EXPECT_EQ(Main().HyphenArray[1].SongPosition, 112);
  // 600000 microseconds per quarter note shows as tempo 100.
  EXPECT_EQ(Main().L_SongPosition->toolTip(), "Tempo: 100");
  ExpectEnabled(kAlwaysAfterLoad, true);
  ExpectEnabled(kSyllableCommands, true);
  ExpectEnabled(kNeverAfterLoad, false);

  // A song without syllables after it disables them again and empties the view.
  Main().DateiOeffnen(WriteSong("chords.mid", SongWithXFChord()));
  ExpectEnabled(kSyllableCommands, false);
  EXPECT_TRUE(Main().DisplayMemo->Lines().isEmpty());
  EXPECT_EQ(Main().dHyphenArrayElements, 0);
}

// The captions of the edit commands are set at load time, here in German.
TEST_F(OpenSong, GermanCaptionsOfTheEditCommandsAfterALoad) {
  EndProgram();
  Stored().Set("Lang", TSettingsValue::String("de"));
  StartProgram();
  Main().DateiOeffnen(WriteSong("chords.mid", SongWithXFChord()));
  EXPECT_EQ(Main().Item("PM_TextEdit")->text(), "Bearbeiten");
  EXPECT_EQ(Main().Item("PopupMenu_TextEditMTC")->text(), "Bearbeiten mit MTC");
  EXPECT_EQ(Main().windowTitle(), " Lyrabel 3 x64 - " + Main().MidiFileName);
}

// A good song is loaded, then only its first 23 bytes. For both languages and both kinds of song
// this gives one message with the file name after "\r", no song left behind, and the good file
// still the only recent file.
TEST_F(OpenSong, AFailedLoadAfterAGoodOneLeavesNoSongAndSaysWhich) {
  struct TCase {
    const char* Lang;
    const char* Message;
  };
  for (const TCase& c : {TCase{"en", "Error opening midi file\rshort.mid"},
                         TCase{"de", "Fehler beim Öffnen des Midifiles\rshort.mid"}}) {
    EndProgram();
    Stored().Set("Lang", TSettingsValue::String(c.Lang));
    StartProgram();
    // One song leaves chords behind, the other syllables.
    for (const QByteArray& bytes : {SongWithXFChord(), SongWithLyrics()}) {
      const QString good = WriteSong("good.mid", bytes);
      Main().DateiOeffnen(good);
      ASSERT_TRUE(Main().MidiFileLoaded);
      ASSERT_TRUE(Main().XF_Counter > 0 || Main().dHyphenArrayElements > 0);
      AnalyseForImport();
      notes_.Messages.clear();

      Main().DateiOeffnen(WriteSong("short.mid", bytes.left(23)));
      ASSERT_EQ(notes_.Messages.size(), 1u) << c.Lang;
      EXPECT_EQ(notes_.Messages[0].Text, QString::fromUtf8(c.Message));
      EXPECT_EQ(notes_.Messages[0].Caption, " Lyrabel 3 x64");
      ExpectNoSong();
      EXPECT_EQ(Main().RecentFiles(), QStringList{good});
    }
  }
}

// FailInWindowStep makes SelectHyphenAtPosition throw while the file is read, so the load still
// fails with the same message and the file is not added to the recent list.
TEST_F(OpenSong, AFailureInAStepAfterReadingLeavesNoSongEither) {
  const QString path = WriteSong("chords.mid", SongWithXFChord());
  AnalyseForImport();
  Main().FailInWindowStep = true;
  Main().DateiOeffnen(path);
  ASSERT_EQ(notes_.Texts(), QStringList{"Error opening midi file\rchords.mid"});
  ExpectNoSong();
  EXPECT_TRUE(Main().RecentFiles().isEmpty());
  EXPECT_EQ(StoredString("LastMidifilesList"), "");
}

// Both counts must end above zero, so the folder has to hold files that load and files that do
// not. The listing is compared before and after, name by name, on size and modification time.
TEST_F(OpenSong, EveryTestFileLoadsOrGivesTheLoadMessageAndStaysUntouched) {
  const QDir folder(QStringLiteral(LRB_TESTDATA_DIR));
  const QFileInfoList before = folder.entryInfoList(QDir::Files, QDir::Name);
  ASSERT_FALSE(before.isEmpty());
  int loaded = 0, failed = 0;
  for (const QFileInfo& file : before) {
    notes_.Messages.clear();
    Main().DateiOeffnen(file.absoluteFilePath());
    if (Main().MidiFileLoaded) {
      ++loaded;
      EXPECT_TRUE(notes_.Messages.empty()) << file.fileName().toStdString();
      ExpectViewOfTheSong(file.fileName());
      continue;
    }
    ++failed;
    ASSERT_EQ(notes_.Messages.size(), 1u) << file.fileName().toStdString();
    EXPECT_EQ(notes_.Messages[0].Text, "Error opening midi file\r" + file.fileName());
    EXPECT_EQ(notes_.Messages[0].Caption, " Lyrabel 3 x64");
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(failed, 0);
  const QFileInfoList after = folder.entryInfoList(QDir::Files, QDir::Name);
  ASSERT_EQ(after.size(), before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].fileName(), before[i].fileName());
    EXPECT_EQ(after[i].size(), before[i].size());
    EXPECT_EQ(after[i].lastModified(), before[i].lastModified());
  }
}
