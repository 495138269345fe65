// The Text menu of the main window: the lyric import into the editor, the
// plain text files, the syllable commands, the offset strip, Delete lyrics
// and the view's font.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <functional>

#include "chords/xf/forms/LRB_ImportChords.h"
#include "lyrics/forms/LRB_EditText.h"
#include "lyrics/forms/LRB_LyricsOffset.h"
#include "lyrics/LyricTextFiles.h"
#include "platform/FileReplace.h"
#include "platform/widgets/PlusMemo.h"
#include "playback/forms/LRB_MidiPlayer.h"
#include "shell/forms/MainWindowFixture.h"
#include "shell/forms/SongFileDialogs.h"
#include "support/QtPrinters.h"
#include "support/SmfBuilder.h"
#include "support/TestFiles.h"

namespace {

// The items an import into the editor disables.
const QStringList kDisabledByImport = {
    "PM_TextAssign",          "PM_TextDelete",          "PM_TextEdit",           "PM_TextEditMTC",
    "PM_TextRemovePunctuation", "PM_TextHideNote",      "PM_TextMove",           "PM_TextQuantize",
    "PM_TextSave",            "PM_TextSaveAs",          "PM_TextUndoHideNote",   "PopupMenu_TextAssign",
    "PopupMenu_TextEdit",     "PopupMenu_TextEditMTC",  "PopupMenu_TextHideNote", "PopupMenu_TextUndoHideNote"};

const QStringList kImportedLines = {u"Mein Lied"_qs,
                                    u"Die Sängerin"_qs,
                                    QString(),
                                    u"Heut' ist ein schöner Tag,      über Straßen – 'Ja' 's '€"_qs,
                                    QString(),
                                    u"Zweite Strophe: ça va, niño, œuvre"_qs};

// The texts and ticks of the syllable list.
std::vector<std::pair<QString, std::int32_t>> Entries(const TSongModel& song) {
  // Only the first HyphenArrayElements entries are copied, so the count bounds the loop and not
  // the container's size. Pairing each text with its SongPosition lets one equality catch both a
  // changed text and a moved tick.
  std::vector<std::pair<QString, std::int32_t>> entries;
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i)
    entries.emplace_back(song.HyphenArray[std::size_t(i)].Text, song.HyphenArray[std::size_t(i)].SongPosition);
  return entries;
}

// Format 0, TB 480, 120 BPM: a title and an artist, then eight syllables on
// notes 480 ticks apart from tick 1920.
QByteArray TitledSong() {
  // Format 0 with 480 ticks per quarter. The tempo of 500000 µs per quarter gives 120 BPM, so a
  // tick lasts about 1.04 ms.
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  // The title and the artist each end with "\r". PlainLyricsFile later writes them as the separate
  // lines "Song" and "Singer", as the Save test expects.
  track.Tempo(500000).At(0).Lyric("Song\r").At(960).Lyric("Singer\r");
  std::uint32_t tick = 1920;
  // "Hel" has no trailing space, so it joins "lo " as "Hel-lo" in the saved text and as "Hello" in
  // the display. The other syllables end with a space and so stay separate words.
  for (const char* syllable : {"Hel", "lo ", "this ", "is ", "a ", "song ", "to ", "sing"}) {
    // The syllables land at ticks 1920, 2400, … 5280, each on a 200-tick note. The song ends at
    // 5760. HyphenArray index 4 holds "Hel" at 1920, after the entries of the title block.
    track.At(tick).Lyric(syllable).NoteOn(0, 60, 100).At(tick + 200).NoteOff(0, 60);
    tick += 480;
  }
  track.At(tick).End();
  return file.Bytes();
}

}  // namespace

class TextMenu : public MainWindowTest {
 protected:
  void SetUp() override {
    StartProgram();
    // Set on every start, before the song is opened, so each test begins with ImportLyrics
    // switched on.
    Main().ImportLyrics = true;
  }
  // Clears any injected rename failure so that it cannot reach the tests that run after this one.
  void TearDown() override { SetReplaceFaultsForTests({}); }

  void OpenSong() {
    // The ASSERT only returns from OpenSong and not from the calling test, so a failed load is
    // reported and the test's later checks still run.
    Main().DateiOeffnen(WriteSong("songs/lyrics.mid", TitledSong()));
    ASSERT_TRUE(Main().MidiFileLoaded);
  }
  TTextEditForm& Editor() const { return *Windows().TextEditForm; }
  bool Enabled(const QString& name) const { return Main().Item(name)->isEnabled(); }
  // Sets the player's flag without starting any playback. Tests can then see, through
  // Main().Calls, whether a command issues "stop".
  void SetPlaying(bool playing) { Windows().MidiPlayer->Playing = playing; }

  // Answers the next modal dialog of type T once it is up.
  template <class T>
  void WhenDialogOpens(std::function<void(T&)> answer) {
    // The answer is queued with a zero delay, so it runs inside the event loop of the modal
    // dialog's exec. It must therefore be scheduled before the call that opens the dialog. The
    // locals it captures by reference stay alive because that call blocks until the dialog closes.
    QTimer::singleShot(0, [answer] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
      // Rejecting a dialog that is still open lets the modal loop return, so a wrong answer fails
      // the test instead of hanging it.
      if (dialog->isVisible()) {  // never leave the test waiting on a dialog
        ADD_FAILURE() << "the dialog did not take the answer";
        dialog->reject();
      }
    });
  }
  static void Choose(QFileDialog& dialog, const QString& file) {
    // The file is selected before accept, so the dialog returns it as the chosen file.
    dialog.selectFile(file);
    static_cast<QDialog&>(dialog).accept();
  }
  static QString Document(const char* name) {
    // LRB_LYRICS_DATA_DIR is a build-time macro. The same set of sample documents exists there in
    // each format.
    return QDir(QStringLiteral(LRB_LYRICS_DATA_DIR)).filePath(QLatin1String(name));
  }
};

TEST_F(TextMenu, AnImportOpensTheTidiedTextInThePlainEditor) {
  OpenSong();
  const auto entries = Entries(Main());
  const QString caption = Editor().windowTitle();
  const QFont font = Editor().Memo->font();
  // All five formats must yield exactly kImportedLines. The same editor instance is reused, so
  // each import has to replace the previous text.
  for (const char* name : {"lyrics.txt", "lyrics.doc", "lyrics.docx", "lyrics.odt", "lyrics.rtf"}) {
    // These flags and items are set to the opposite of what the import should leave. The checks
    // below then show that the import clears TextChanged, sets QuerryForRules, re-enables
    // PM_TextLoad and does not touch PM_FileSave.
    Main().TextChanged = true;
    Main().QuerryForRules = false;
    Main().Item("PM_FileSave")->setEnabled(false);
    Main().Item("PM_TextLoad")->setEnabled(false);
    Main().LoadLyricsText(Document(name));
    EXPECT_EQ(Editor().Memo->Lines(), kImportedLines) << name;
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_EQ(Editor().TextEditMode, 1);
    EXPECT_TRUE(Editor().Btn_Hyphenate->isVisibleTo(&Editor()));
    // The import changes neither the editor's caption nor its font.
    EXPECT_EQ(Editor().windowTitle(), caption);
    EXPECT_EQ(Editor().Memo->font(), font);
    EXPECT_TRUE(Main().EditingText);
    EXPECT_TRUE(Main().QuerryForRules);
    EXPECT_FALSE(Main().TextChanged);
    for (const QString& item : kDisabledByImport) EXPECT_FALSE(Enabled(item)) << item.toStdString();
    EXPECT_TRUE(Enabled("PM_TextLoad"));
    EXPECT_FALSE(Enabled("PM_FileSave"));  // left as it was
    // The syllable list is untouched: an import only fills the editor.
    EXPECT_EQ(Entries(Main()), entries);
  }
  EXPECT_TRUE(notes_.Messages.empty());
}

TEST_F(TextMenu, AnImportNeedsASongAndNeverReplacesAPositionedEdit) {
  const QString text = Document("lyrics.txt");
  // No song is loaded yet, so the import is refused with a message and the editor never opens.
  Main().LoadLyricsText(text);
  EXPECT_EQ(notes_.Texts(), QStringList({"Please open a midi file first!"}));
  EXPECT_FALSE(Editor().isVisible());

  OpenSong();
  Main().EditingText = true;
  // Mode 2 holds positioned lines such as "001.01.000 Song". That edit must survive, so the import
  // is refused and the memo keeps its single line.
  Editor().TextEditMode = 2;
  Editor().Memo->SetText("001.01.000 Song");
  Main().LoadLyricsText(text);
  EXPECT_EQ(notes_.Texts().last(), "Please exit edit mode first!");
  EXPECT_EQ(Editor().Memo->Lines(), QStringList({"001.01.000 Song"}));

  Editor().TextEditMode = 1;  // a plain edit: its text is replaced
  SetPlaying(true);
  // A dropped file goes through the same import. The call log shows that playback is stopped
  // before the "lyrics <path>" call.
  ASSERT_TRUE(Drop({QUrl::fromLocalFile(text)}));
  EXPECT_EQ(Main().Calls.mid(Main().Calls.size() - 2), QStringList({"stop", "lyrics " + text}));
  EXPECT_EQ(Editor().Memo->Lines(), kImportedLines);
  // Only the two earlier refusals were reported; the successful drop adds no message.
  EXPECT_EQ(notes_.Messages.size(), 2u);
}

TEST_F(TextMenu, BadDocumentsAreToldAndChangeNothing) {
  OpenSong();
  const struct {
    const char* Name;
    QByteArray Bytes;
    const char* Says;
  } cases[] = {{"empty.txt", "", "\ris empty - converting aborted!"},
               {"blanks.txt", " \n  \n", "\ris empty - converting aborted!"},
               {"lyrics.pdf", "Mein Lied", "\ris empty - converting aborted!"},
               {"broken.docx", "PK\x03\x04 truncated", "\rcannot be read - converting aborted!"}};
  // Every message is the quoted path, followed by "\r" and the reason. The .pdf holds readable
  // bytes but is still reported as empty. The docx with only a zip signature is reported as
  // unreadable.
  for (const auto& c : cases) {
    const QString path = WriteSong(QString::fromLatin1(c.Name), c.Bytes);
    notes_.Messages.clear();
    Main().LoadLyricsText(path);
    EXPECT_EQ(notes_.Texts(), QStringList({"The file \"" + path + "\"" + QString::fromLatin1(c.Says)})) << c.Name;
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_FALSE(Main().EditingText);
    // PM_TextAssign stays enabled, which shows that none of the import's menu disabling took
    // place.
    EXPECT_TRUE(Enabled("PM_TextAssign"));
  }
}

TEST_F(TextMenu, LoadAsksInTheLastTextFolderAndRemembersANewOne) {
  OpenSong();
  const QString first = WriteSong("texts/a.txt", "Title\nArtist\nla la\n");
  const QString second = WriteSong("texts/b.txt", "T\nA\nlo\n");
  // The stored folder keeps its trailing slash, and the dialog opens in that folder.
  Main().Configuration.LastTextPath = SongFolder() + "/";
  QString title, folder;
  QStringList filters;
  WhenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    folder = dialog.directory().absolutePath();
    filters = dialog.nameFilters();
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    // While the dialog is up, IgnorePlayerCommands is set so that transport keys are ignored. It
    // is cleared again once the file has loaded.
    EXPECT_TRUE(Main().IgnorePlayerCommands);
    Choose(dialog, first);
  });
  // Clears the record of settings writes, so that only the writes made by this load are seen.
  TakeWrittenNames();
  Main().PM_TextLoadClick();
  EXPECT_EQ(title, " Text laden");
  EXPECT_EQ(folder, SongFolder());
  EXPECT_EQ(filters, TextLoadFilters());
  // The new folder is the chosen file's directory plus "/": SongFolder()/texts/. It is stored
  // because it differs from the previous folder.
  EXPECT_EQ(Main().Configuration.LastTextPath, SongFolder() + "/texts/");
  EXPECT_EQ(StoredString("LastTextPath"), SongFolder() + "/texts/");
  EXPECT_EQ(Editor().Memo->Lines(), QStringList({"Title", "Artist", "la la"}));
  EXPECT_FALSE(Main().IgnorePlayerCommands);

  TakeWrittenNames();
  WhenDialogOpens<QFileDialog>([&](QFileDialog& dialog) { Choose(dialog, second); });
  Main().PM_TextLoadClick();
  // The second file is in the same folder, so LastTextPath is not written again.
  EXPECT_FALSE(TakeWrittenNames().contains("LastTextPath"));  // the same folder
  EXPECT_EQ(Editor().Memo->Lines(), QStringList({"T", "A", "lo"}));
}

TEST_F(TextMenu, SaveWritesThePlainTextAndAFailureKeepsTheOldFile) {
  OpenSong();
  const QString path = SongFolder() + "/texts/song.txt";
  QDir().mkpath(SongFolder() + "/texts");
  Main().Configuration.LastTextPath = SongFolder() + "/texts/";
  QString title;
  WhenDialogOpens<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    EXPECT_EQ(dialog.nameFilters(), TextSaveFilters());
    EXPECT_EQ(dialog.defaultSuffix(), "txt");
    Choose(dialog, path);
  });
  // TextFileName is still empty, so Save behaves as Save as: it shows the dialog and remembers the
  // chosen path.
  Main().PM_TextSaveClick();  // no text file yet: as Save as
  EXPECT_EQ(title, " Text speichern");
  const QByteArray expected = PlainLyricsFile(Main().HyphenArray, Main().HyphenArrayElements);
  EXPECT_EQ(ReadTestFile(path), expected);
  EXPECT_EQ(expected, "Song\nSinger\nHel-lo this is a song to sing\n");
  EXPECT_EQ(Main().TextFileName, path);

  // Index 4 is "Hel". Renaming it makes the new content differ from the file already on disk, so
  // an unchanged file can only mean the write failed.
  Main().HyphenArray.at(4).Text = QStringLiteral("Hal");
  TReplaceFaults faults;
  faults.FailRename = true;
  SetReplaceFaultsForTests(faults);
  // TextFileName is set now, so Save writes straight to it. The forced rename failure leaves the
  // earlier file byte for byte as it was.
  Main().PM_TextSaveClick();  // no dialog: the file named
  EXPECT_EQ(notes_.Texts(), QStringList({"The file \"" + path + "\" could not be saved!"}));
  EXPECT_EQ(ReadTestFile(path), expected);

  // The saved text reads back as the editor shows it.
  SetReplaceFaultsForTests({});
  // Loading the saved file shows that the plain format round-trips: the title and artist lines
  // come back, followed by the hyphenated lyric line.
  Main().LoadLyricsText(path);
  EXPECT_EQ(Editor().Memo->Lines(), QStringList({"Song", "Singer", "Hel-lo this is a song to sing"}));
}

TEST_F(TextMenu, DeleteAsksThenEmptiesTheLyricsAndLeavesNothingToDo) {
  OpenSong();
  const auto entries = Entries(Main());
  // Answering No must leave every syllable as it was.
  notes_.YesNoAnswer = TMsgResult::No;
  Main().Item("PM_TextDelete")->trigger();
  EXPECT_EQ(notes_.Texts(), QStringList({"Delete the lyrics?"}));
  EXPECT_EQ(notes_.Messages[0].Buttons, TMsgButtons::YesNo);
  EXPECT_EQ(Entries(Main()), entries);

  notes_.YesNoAnswer = TMsgResult::Yes;
  SetPlaying(true);
  // Answering Yes empties both arrays and both memos. Playback is not stopped for the deletion.
  Main().PM_TextDeleteClick();
  EXPECT_EQ(Main().HyphenArrayElements, 0);
  EXPECT_EQ(Main().dHyphenArrayElements, 0);
  EXPECT_TRUE(Main().HyphensOnlyMemo.isEmpty());
  EXPECT_TRUE(Main().DisplayMemo->Lines().isEmpty());
  EXPECT_TRUE(Main().Calls.filter("stop").isEmpty());  // playback goes on
  // After the deletion, every item except PM_TextUndoQuantize is still enabled.
  for (const char* item : {"PM_TextAssign", "PM_TextHideNote", "PM_TextQuantize", "PM_TextUndoQuantize"})
    EXPECT_EQ(Enabled(item), std::string(item) != "PM_TextUndoQuantize") << item;

  // Nothing to place, move or save now: no stop, no dialog, no message.
  Main().Calls.clear();
  // Every command that places, moves or saves lyrics finds nothing to work on. None of them stops
  // playback, opens a dialog or shows a message. The two messages counted are the two Delete
  // questions.
  for (const char* item : {"PM_TextAssign", "PM_TextHideNote", "PM_TextUndoHideNote", "PM_TextQuantize",
                           "PM_TextSave", "PM_TextSaveAs"})
    Main().Item(item)->trigger();
  Main().PM_TextUndoQuantizeClick();
  EXPECT_TRUE(Main().Calls.isEmpty());
  EXPECT_EQ(notes_.Messages.size(), 2u);
  EXPECT_FALSE(Enabled("PM_TextUndoQuantize"));
  EXPECT_EQ(Main().HyphenArrayElements, 0);
}

TEST_F(TextMenu, HideNoteFromThePopupMovesTheSyllablesAndUndoPutsThemBack) {
  OpenSong();
  // The popup's assign must first set the syllables on their notes. The later Hide note needs
  // those ticks.
  Main().Item("PopupMenu_TextAssign")->trigger();
  const auto assigned = Entries(Main());
  ASSERT_EQ(assigned.at(4), std::pair(QStringLiteral("Hel"), 1920));
  EXPECT_FALSE(Enabled("PopupMenu_TextUndoHideNote"));

  // The player stands at 0, so the first note is hidden. "Hel" moves from 1920 to the next note,
  // 480 ticks later, at 2400.
  Main().Item("PopupMenu_TextHideNote")->trigger();  // the player at 0: the first note
  EXPECT_EQ(Entries(Main()).at(4), std::pair(QStringLiteral("Hel"), 2400));
  EXPECT_TRUE(Enabled("PopupMenu_TextUndoHideNote"));
  EXPECT_TRUE(Enabled("PM_TextUndoHideNote"));

  Main().Item("PopupMenu_TextUndoHideNote")->trigger();
  // Undo restores every entry. Both the popup and the menu Undo items are then disabled again.
  EXPECT_EQ(Entries(Main()), assigned);
  EXPECT_FALSE(Enabled("PopupMenu_TextUndoHideNote"));
  EXPECT_FALSE(Enabled("PM_TextUndoHideNote"));
  EXPECT_EQ(Main().DisplayMemo->Lines().value(2), "Hello this is a song to sing");
}

TEST_F(TextMenu, QuantizeStopsFirstAndUndoRestores) {
  OpenSong();
  const auto entries = Entries(Main());
  SetPlaying(true);
  // Quantize stops a playing song before it changes any ticks.
  Main().Item("PM_TextQuantize")->trigger();
  EXPECT_EQ(Main().Calls.last(), "stop");
  EXPECT_TRUE(Enabled("PM_TextUndoQuantize"));
  EXPECT_NE(Entries(Main()), entries);
  Main().Item("PM_TextUndoQuantize")->trigger();
  EXPECT_EQ(Entries(Main()), entries);
  EXPECT_FALSE(Enabled("PM_TextUndoQuantize"));
}

TEST_F(TextMenu, MoveLyricsOpensTheStripWhichMovesThemWhilePlaying) {
  OpenSong();
  TLyricsOffsetForm& strip = *Windows().LyricsOffsetForm;
  Main().Item("PM_TextMove")->trigger();
  ASSERT_TRUE(strip.isVisible());
  // Moving the slider updates LyricsOffset straight away, before OK is pressed.
  strip.OffsetSlider->setValue(-200);
  EXPECT_EQ(Main().LyricsOffset, -200);
  SetPlaying(true);
  Main().Calls.clear();
  const std::int32_t before = Main().HyphenArray.at(4).TimePosition;
  // OK applies the offset while the song plays. It stops, shifts every time, and plays the same
  // file again. An offset of −200 raises entry 4's TimePosition by 200, and the offset then resets
  // to 0.
  strip.Btn_OK->click();
  EXPECT_EQ(Main().Calls, QStringList({"stop", "play " + Main().MidiFileName}));
  EXPECT_EQ(Main().HyphenArray.at(4).TimePosition, before + 200);
  EXPECT_EQ(Main().LyricsOffset, 0);
}

TEST_F(TextMenu, TheChosenFontIsShownAndStoredUnderlineAndStrikeOutApart) {
  // Underline and strike-out are always set opposite to each other. Each flag must therefore be
  // shown and stored on its own.
  for (const bool underline : {true, false}) {
    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSize(14);
    chosen.setUnderline(underline);
    chosen.setStrikeOut(!underline);
    WhenDialogOpens<QFontDialog>([&](QFontDialog& dialog) {
      // The dialog opens preset to the display's current point size.
      EXPECT_EQ(dialog.currentFont().pointSize(), Main().DisplayMemo->font().pointSize());
      dialog.setCurrentFont(chosen);
      dialog.accept();
    });
    Main().PM_TextSelectFontClick();
    EXPECT_EQ(Main().DisplayMemo->font().underline(), underline);
    EXPECT_EQ(Main().DisplayMemo->font().strikeOut(), !underline);
    // The display font is requested as fixed pitch even though the dialog's choice does not ask
    // for it.
    EXPECT_TRUE(Main().DisplayMemo->font().fixedPitch());
    EXPECT_EQ(Main().Configuration.FontSize, 14);
    // FontHeight is stored as a negative pixel height. At 96 dpi, for example, 14 × 96 / 72 =
    // 18.67, which rounds and is stored as −19.
    EXPECT_EQ(Main().Configuration.FontHeight, -qRound(14.0 * Main().DisplayMemo->logicalDpiY() / 72));
    EXPECT_EQ(StoredString("FontUnderline"), underline ? "1" : "0");
    EXPECT_EQ(StoredString("FontStrikeOut"), underline ? "0" : "1");

    // A restart reads the stored flags and size back, so the second pass also checks the values
    // stored by the first.
    EndProgram();  // the next start shows the stored font
    StartProgram();
    EXPECT_EQ(Main().DisplayMemo->font().underline(), underline);
    EXPECT_EQ(Main().DisplayMemo->font().strikeOut(), !underline);
    EXPECT_EQ(Main().DisplayMemo->font().pointSize(), 14);
  }
}

TEST_F(TextMenu, AStoredFamilyTheSystemLacksIsShownFixedPitchAndKeptByAnUnchangedDialog) {
  const QString lacking = QStringLiteral("No Such Family Installed");
  for (const bool bold : {true, false}) {
    EndProgram();
    // These settings are written while the program is down, so the next start reads a family that
    // is not installed.
    Stored().Set("FontName", TSettingsValue::String(lacking));
    Stored().Set("FontBold", TSettingsValue::Dword(bold ? 1 : 0));
    StartProgram();
    const QFont font = Main().DisplayMemo->font();
    const QFontInfo shown(font);
    // QFontInfo reports the family actually used. Matching it with the requested family shows that
    // the program itself put in an installed family.
    EXPECT_EQ(font.family(), shown.family());  // an installed family, not one the matcher replaces
    EXPECT_TRUE(shown.fixedPitch());
    EXPECT_EQ(shown.bold(), bold);

    TakeWrittenNames();
    WhenDialogOpens<QFontDialog>([&](QFontDialog& dialog) {
      const QFont preset = dialog.currentFont();
      EXPECT_EQ(preset.family(), shown.family());
      EXPECT_EQ(QFontDatabase::styleString(preset), shown.styleName());
      EXPECT_EQ(preset.pointSize(), shown.pointSize());
      // Accepting the dialog without changes leaves the shown font as it was. The configuration
      // keeps the stored missing family, and nothing is written.
      dialog.accept();
    });
    Main().PM_TextSelectFontClick();
    EXPECT_EQ(Main().DisplayMemo->font(), font);
    EXPECT_EQ(Main().Configuration.FontName, lacking);
    EXPECT_EQ(Main().Configuration.FontBold, bold);
    EXPECT_EQ(Main().Configuration.FontSize, 12);
    EXPECT_TRUE(TakeWrittenNames().isEmpty());
    EXPECT_EQ(StoredString("FontName"), lacking);
  }
}

TEST_F(TextMenu, CancellingTheFontDialogChangesNothing) {
  const QFont font = Main().DisplayMemo->font();
  TakeWrittenNames();
  WhenDialogOpens<QFontDialog>([](QFontDialog& dialog) {
    // The font is changed inside the dialog, but the dialog is then rejected, so neither the
    // display nor the stored settings may pick up the italic.
    QFont other = dialog.currentFont();
    other.setItalic(true);
    dialog.setCurrentFont(other);
    dialog.reject();
  });
  Main().PM_TextSelectFontClick();
  EXPECT_EQ(Main().DisplayMemo->font(), font);
  EXPECT_FALSE(Main().Configuration.FontItalic);
  EXPECT_TRUE(TakeWrittenNames().isEmpty());
}
