// The Text menu's edit commands on the main window: what they fill the editor
// with, what they disable, and how OK and Cancel end them.
#include <QAction>
#include <QScrollBar>
#include <algorithm>
#include <QPushButton>
#include <QTest>
#include <map>

#include "base/MidiError.h"
#include "chords/xf/forms/LRB_XFChords.h"
#include "lyrics/forms/LRB_EditText.h"
#include "lyrics/forms/LRB_Hyphenation.h"
#include "model/Syllables.h"
#include "platform/widgets/PlusMemo.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/ModelInvariants.h"
#include "support/SyllableLists.h"
#include "support/TestFiles.h"
#include "support/TextEditorSong.h"

namespace {

// The editing commands' table: Enabled while Edit, Edit with positions and
// Remove punctuation run, and after the edit; -1 leaves the item as it was,
// 2 follows whether a hidden note exists.
struct TRow {
  int Edit, Positions, Punctuation, After;
};
// Built once; the keys are action object names looked up through Main().Item.
const std::map<QString, TRow>& EditingTable() {
  static const std::map<QString, TRow> table = {
      {"PM_FileSave", {0, 0, -1, 1}},          {"PM_FileSaveAs", {0, 0, -1, 1}},
      {"PM_TextLoad", {1, 0, 0, 1}},           {"PM_TextSave", {0, 0, 0, 1}},
      {"PM_TextSaveAs", {0, 0, 0, 1}},         {"PM_TextEdit", {0, 0, 0, 1}},
      {"PM_TextRemovePunctuation", {0, 0, 0, 1}}, {"PM_TextHideNote", {0, 0, 0, 1}},
      {"PM_TextAssign", {0, 0, 0, 1}},         {"PM_TextQuantize", {0, 0, 0, 1}},
      {"PM_TextMove", {0, 0, 0, 1}},           {"PM_TextDelete", {0, 0, 0, 1}},
      {"PM_TextEditMTC", {0, 0, 1, 1}},        {"PM_TextUndoHideNote", {0, 0, 0, 2}},
      {"PopupMenu_TextEdit", {0, 0, 0, 1}},    {"PopupMenu_TextHideNote", {0, 0, 0, 1}},
      {"PopupMenu_TextAssign", {0, 0, 0, 1}},  {"PopupMenu_TextEditMTC", {0, 0, 1, 1}},
      {"PopupMenu_TextUndoHideNote", {0, 0, 0, 2}},
  };
  return table;
}

class TextEditCommands : public MainWindowTest {
 protected:
  void Start(const char* language = "en") {
    // Set before StartProgram because the language is read at start-up.
    Stored().Set("Lang", TSettingsValue::String(language));
    StartProgram();
    Open(TextEditorSongFile());
  }
  void Open(const QByteArray& song) {
    // Every Open writes to the same f.mid, replacing the previous song.
    Main().DateiOeffnen(WriteSong("f.mid", song));
    ASSERT_TRUE(Main().MidiFileLoaded);
  }
  TTextEditForm& Editor() const { return *Windows().TextEditForm; }
  QAction* Item(const QString& name) const { return Main().Item(name); }

  // Every item of the table has the state of one column; `hiddenNote` stands for 2.
  void ExpectColumn(int TRow::*column, bool hiddenNote = false) {
    // The member pointer picks the column. For example, PM_TextUndoHideNote has 2 in After, so it
    // must be enabled only when hiddenNote is true. Rows holding -1 are skipped.
    for (const auto& [name, row] : EditingTable()) {
      const int state = row.*column;
      if (state < 0) continue;
      EXPECT_EQ(Item(name)->isEnabled(), state == 2 ? hiddenNote : state == 1) << name.toStdString();
    }
  }
  void SetAllEnabled(bool enabled) {
    // Tests set the opposite of the expected state first, so ExpectColumn sees a real change.
    for (const auto& entry : EditingTable()) Item(entry.first)->setEnabled(enabled);
  }
  void ReplaceLine(int line, const QString& text) {
    // Rewrites the whole memo from its lines; line must be an existing index.
    QStringList lines = Editor().Memo->Lines();
    lines[line] = text;
    Editor().Memo->SetText(lines.join(QLatin1Char('\n')));
  }
};

TEST_F(TextEditCommands, EditFillsThePlainEditorAndDisablesItsColumn) {
  Start();
  Item("PM_TextEdit")->trigger();
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_EQ(Editor().windowTitle(), " Edit text");
  // The plain editor shows the title, the singer and one line of hyphenated syllables per sung
  // line.
  EXPECT_EQ(Editor().Memo->Lines(), (QStringList{"My_Song", "Singer", "Hel-lo big world", "Sing a lit-tle song"}));
  EXPECT_FALSE(Editor().Btn_Hyphenate->isHidden());
  EXPECT_EQ(Editor().Memo->font(), Main().DisplayMemo->font());
  EXPECT_TRUE(Main().EditingText);
  ExpectColumn(&TRow::Edit);
}

TEST_F(TextEditCommands, EditWithPositionsFillsThePositionedEditorAndDisablesItsColumn) {
  Start("de");
  Item("PM_TextEditMTC")->trigger();
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_EQ(Editor().windowTitle(), " Text bearbeiten mit MTC");
  // The positioned editor has one line per entry, 15 here, each with its position in front.
  EXPECT_EQ(Editor().Memo->Lines().size(), 15);
  EXPECT_EQ(Editor().Memo->Lines().first(), "001.01.108 My_Song");
  EXPECT_TRUE(Editor().Btn_Hyphenate->isHidden());
  EXPECT_TRUE(Main().EditingText);
  ExpectColumn(&TRow::Positions);
}

TEST_F(TextEditCommands, TheCaretFollowsTheCurrentSyllableInThePlainAndTheChordView) {
  for (const bool chords : {false, true}) {
    EndProgram();
    Stored().Set("Lang", TSettingsValue::String("en"));
    StartProgram();
    Open(TextEditorSongFile(TextEditorLyrics(), chords));
    ASSERT_EQ(Main().ChordLinesShown(), chords);
    // The display entry of 'big ': 6 in the plain view, behind a chord item
    // and its line break before each line in the chord view.
    Main().CurrentHyphen = chords ? 12 : 6;
    ASSERT_EQ(Main().dHyphenArray.at(std::size_t(Main().CurrentHyphen)).Text, "big ");
    Item("PM_TextEdit")->trigger();
    // In "Hel-lo big world", big starts at column 7, so after "big " the caret is at column 11.
    EXPECT_EQ(Editor().Memo->CaretLine(), 2) << chords;
    EXPECT_EQ(Editor().Memo->CaretColumn(), 11) << chords;
    EXPECT_EQ(Editor().Memo->FirstVisibleLine(), 0) << chords;
    EXPECT_EQ(Editor().focusWidget(), Editor().Memo);
    Editor().Btn_Cancel->click();
    Item("PM_TextEditMTC")->trigger();
    EXPECT_EQ(Editor().Memo->CaretLine(), 6) << chords;
    EXPECT_EQ(Editor().Memo->CaretColumn(), 0) << chords;
    EXPECT_EQ(Editor().Memo->FirstVisibleLine(), std::min(2, Editor().Memo->verticalScrollBar()->maximum()));
    Editor().Btn_Cancel->click();
  }
}

TEST_F(TextEditCommands, ThePopupItemsRunTheMenuCommands) {
  Start();
  Item("PopupMenu_TextEdit")->trigger();
  // Mode 1 is the plain edit and mode 2 the positioned edit, as started from the popup items.
  EXPECT_EQ(Editor().TextEditMode, 1);
  Editor().Btn_Cancel->click();
  Item("PopupMenu_TextEditMTC")->trigger();
  EXPECT_EQ(Editor().TextEditMode, 2);
  EXPECT_TRUE(Editor().isVisible());
}

TEST_F(TextEditCommands, WhileTheXFChordsWindowIsOpenBothEditsAreRefused) {
  for (const char* language : {"en", "de"}) {
    EndProgram();
    Start(language);
    Windows().XFChordsForm->show();
    for (const char* command : {"PM_TextEdit", "PM_TextEditMTC"}) {
      notes_.Messages.clear();
      Item(command)->trigger();
      // The refusal comes in the set language; the editor stays closed and PM_TextEdit stays
      // enabled.
      EXPECT_EQ(notes_.Texts(), QStringList{QString::fromUtf8(*language == 'e' ? "Please, first close the XF chords window!"
                                                                             : "Bitte erst das XF-Akkorde Fenster schließen!")});
      EXPECT_FALSE(Editor().isVisible());
      EXPECT_FALSE(Main().EditingText);
      EXPECT_TRUE(Item("PM_TextEdit")->isEnabled());
    }
  }
}

TEST_F(TextEditCommands, EveryWayOfCancellingEndsTheEditWithTheEditCaptions) {
  struct TRoad {
    const char* Name;
    void (*Cancel)(TTextEditForm&);
  };
  const TRoad roads[] = {
      {"Cancel", [](TTextEditForm& form) { form.Btn_Cancel->click(); }},
      {"Escape", [](TTextEditForm& form) { QTest::keyClick(form.Memo, Qt::Key_Escape); }},
      {"title bar", [](TTextEditForm& form) { form.close(); }},
  };
  for (const auto& [language, edit, editMtc] :
       {std::tuple{"en", "Edit text", "Edit hyphens with MTC"}, std::tuple{"de", "Bearbeiten", "Bearbeiten mit MTC"}}) {
    EndProgram();
    Start(language);
    const QString saved = SongFolder() + "/saved.mid";
    ASSERT_TRUE(Main().SaveToFileFormat0(saved));
    const QByteArray bytesBefore = ReadTestFile(saved);
    const TEntries before = Entries(Main());
    for (const TRoad& road : roads) {
      for (const char* command : {"PM_TextEdit", "PM_TextEditMTC"}) {
        Item(command)->trigger();
        // The captions are changed while editing so that the test can check each cancel road
        // restores the caption of the set language.
        for (const char* name : {"PM_TextEdit", "PopupMenu_TextEdit", "PM_TextEditMTC", "PopupMenu_TextEditMTC"})
          Item(name)->setText("changed");
        ReplaceLine(2, "003.01.000 changed");
        road.Cancel(Editor());
        EXPECT_FALSE(Editor().isVisible()) << road.Name;
        EXPECT_FALSE(Main().EditingText) << road.Name;
        ExpectColumn(&TRow::After);
        EXPECT_EQ(Item("PM_TextEdit")->text(), edit);
        EXPECT_EQ(Item("PopupMenu_TextEdit")->text(), edit);
        EXPECT_EQ(Item("PM_TextEditMTC")->text(), editMtc);
        EXPECT_EQ(Item("PopupMenu_TextEditMTC")->text(), editMtc);
        // The replaced line is discarded, so every entry stays as it was.
        EXPECT_EQ(Entries(Main()), before) << road.Name;
      }
    }
    ASSERT_TRUE(Main().SaveToFileFormat0(saved));
    EXPECT_EQ(ReadTestFile(saved), bytesBefore);
  }
}

TEST_F(TextEditCommands, UndoingAHiddenNoteIsEnabledAfterTheEditOnlyWhenOneExists) {
  Start();
  // The event is only pointed to. The pointer is reset after the loop so the rest of the program
  // sees no hidden note.
  static TypMidiEvent hidden;
  for (const bool exists : {false, true}) {
    Main().LastHiddenNote = exists ? &hidden : nullptr;
    SetAllEnabled(!exists);
    Item("PM_TextEdit")->trigger();
    Editor().Btn_Cancel->click();
    ExpectColumn(&TRow::After, exists);
  }
  Main().LastHiddenNote = nullptr;
}

TEST_F(TextEditCommands, ALoadClosesTheEditorAndEndsTheEdit) {
  Start();
  Item("PM_TextEditMTC")->trigger();
  ASSERT_TRUE(Editor().isVisible());
  // Loading a song while the positioned editor is open closes it and re-enables the edit items.
  Open(TextEditorSongFile());
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_FALSE(Main().EditingText);
  EXPECT_TRUE(Item("PM_TextEdit")->isEnabled());
}

TEST_F(TextEditCommands, OkWritesTheEditedSyllablesAndEndsTheEdit) {
  Start();
  SetAllEnabled(false);
  Item("PM_TextEdit")->setEnabled(true);
  Item("PM_TextEdit")->trigger();
  ReplaceLine(2, "Hel-lo big new world");
  // The notifier answers the rules question, which is the one recorded message, and QuerryForRules
  // is cleared so it is not asked again.
  Editor().Btn_Save->click();  // the first OK after a load asks the rules question: Yes
  ASSERT_EQ(notes_.Messages.size(), 1u);
  EXPECT_FALSE(Main().QuerryForRules);
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_FALSE(Main().EditingText);
  ExpectColumn(&TRow::After);
  // The new syllable gets tick 4560, halfway between big at 4320 and world at 4800; world keeps
  // its tick.
  const TEntries edited = {{"My Song", 108}, {"\r", 112},    {"Singer", 1920}, {"\r", 1924}, {"Hel", 3840},
                           {"lo ", 4080},    {"big ", 4320}, {"new ", 4560},   {"world", 4800}, {"\r", 4804},
                           {"Sing ", 5760},  {"a ", 6000},   {"lit", 6240},    {"tle ", 6480}, {"song", 6720}};
  EXPECT_EQ(Entries(Main()), edited);
  EXPECT_EQ(Main().dHyphenArrayElements, 15);
  EXPECT_EQ(Main().HyphensOnlyMemo, (QStringList{"My Song", "Singer", "Hello big new world", "Sing a little song"}));
  EXPECT_EQ(Main().DisplayMemo->Lines(), Main().HyphensOnlyMemo);
  // The closing entry, timed at its tick, also closes the display list: the
  // last syllable stays lit to the end.
  for (const THyphens& closing : {Main().HyphenArray.at(15), Main().dHyphenArray.at(15)}) {
    EXPECT_EQ(closing.Text, "\r");
    EXPECT_EQ(closing.SongPosition, 107680);
    EXPECT_EQ(closing.TimePosition, Main().TickToMs(107680));
  }
  EXPECT_EQ(Main().dHyphenArray.at(15).OrgIndex, -1);
  EXPECT_TRUE(SongInvariantsHold(Main()));

  // Nothing is lost on the way to disk, in either format.
  for (const int format : {0, 1}) {
    const QString path = SongFolder() + QStringLiteral("/saved%1.mid").arg(format);
    ASSERT_TRUE(format == 0 ? Main().SaveToFileFormat0(path) : Main().SaveToFileFormat1(path));
    TSongModel reopened;
    reopened.LoadSongFile(path);
    EXPECT_EQ(Entries(reopened), edited) << format;
  }
}

TEST_F(TextEditCommands, RemovePunctuationCleansEverySyllableWithoutTheEditor) {
  Stored().Set("Lang", TSettingsValue::String("en"));
  StartProgram();
  TLyricEvents lyrics = TextEditorLyrics();
  // "lo! " must come back as "lo ", and the entry made of "!" alone must disappear entirely.
  lyrics[3].second = "lo! ";
  lyrics.insert(lyrics.begin() + 5, {4500, "!"});
  Open(TextEditorSongFile(lyrics));
  ASSERT_EQ(Main().HyphenArrayElements, 16);
  Item("PM_TextRemovePunctuation")->trigger();
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_FALSE(Main().EditingText);
  ExpectColumn(&TRow::After);
  const TEntries cleaned = {{"My Song", 108}, {"\r", 112},    {"Singer", 1920}, {"\r", 1924}, {"Hel", 3840},
                            {"lo ", 4080},    {"big ", 4320}, {"world", 4800},  {"\r", 4804}, {"Sing ", 5760},
                            {"a ", 6000},     {"lit", 6240},  {"tle ", 6480},   {"song ", 6720}};
  EXPECT_EQ(Entries(Main()), cleaned);
  // The lyric track ends up with one event per remaining entry, 14.
  EXPECT_EQ(LyricEvents(Main()).size(), 14u);
  EXPECT_TRUE(SongInvariantsHold(Main()));
}

TEST_F(TextEditCommands, RemovePunctuationDoesNothingWithoutSyllablesOrWhileEditing) {
  Start();
  Item("PM_TextEdit")->trigger();
  const TEntries before = Entries(Main());
  // While the editor is open, Remove punctuation changes neither the entries nor the editor's
  // mode.
  Main().PM_TextRemovePunctuationClick();
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_EQ(Editor().TextEditMode, 1);
  EXPECT_EQ(Entries(Main()), before);
  Editor().Btn_Cancel->click();

  // A song with no syllables: the command runs without a message and leaves zero entries.
  Open(SongWithXFChord());
  Item("PM_TextEdit")->trigger();
  Editor().Btn_Cancel->click();
  ASSERT_TRUE(Item("PM_TextRemovePunctuation")->isEnabled());
  Item("PM_TextRemovePunctuation")->trigger();
  EXPECT_FALSE(Main().EditingText);
  EXPECT_EQ(Main().HyphenArrayElements, 0);
  EXPECT_TRUE(notes_.Messages.empty());
}

TEST_F(TextEditCommands, ARemovePunctuationWhoseOkStopsEndsTheEditAndChangesNothing) {
  Stored().Set("Lang", TSettingsValue::String("en"));
  StartProgram();
  // Every sung syllable is punctuation only, so the cleaned text stops at OK; the entries and the
  // lyric events must stay exactly as loaded.
  Open(TextEditorSongFile({{0, "Title"}, {4, "\r"}, {1920, "!!"}, {2400, "?"}, {2404, "\r"}}));
  const TEntries before = Entries(Main());
  const auto events = LyricEvents(Main());
  ASSERT_TRUE(Item("PM_TextRemovePunctuation")->isEnabled());
  Item("PM_TextRemovePunctuation")->trigger();
  EXPECT_FALSE(Editor().isVisible());
  EXPECT_FALSE(Main().EditingText);
  ExpectColumn(&TRow::After);
  EXPECT_EQ(Entries(Main()), before);
  EXPECT_EQ(LyricEvents(Main()), events);
}

// Every test song that loads survives both edits and Remove punctuation, and a
// second OK on the unchanged text keeps every syllable.
class TextEditCommandsOnTestFile : public MainWindowTest, public testing::WithParamInterface<std::string> {};

::testing::AssertionResult SyllablesSound(const TSongModel& song) {
  // A song without syllables passes. Otherwise the first entry must not be a line break, ticks
  // must never go back, each time must equal TickToMs of its tick, and the lyric track must hold
  // at least one event per entry.
  if (song.HyphenArrayElements == 0) return ::testing::AssertionSuccess();
  if (IsLineBreak(song.HyphenArray.at(0))) return ::testing::AssertionFailure() << "entry 0 is a line break";
  for (std::int32_t i = 0; i < song.HyphenArrayElements; ++i) {
    const THyphens& e = song.HyphenArray.at(std::size_t(i));
    if (i > 0 && e.SongPosition < song.HyphenArray.at(std::size_t(i) - 1).SongPosition)
      return ::testing::AssertionFailure() << "entry " << i << " goes back";
    if (e.TimePosition != song.TickToMs(e.SongPosition))
      return ::testing::AssertionFailure() << "entry " << i << " at " << e.SongPosition << " is at " << e.TimePosition;
  }
  std::vector<std::pair<QByteArray, std::int32_t>> written = LyricEvents(song);
  if (written.size() < std::size_t(song.HyphenArrayElements))
    return ::testing::AssertionFailure() << "the Lyrics track holds " << written.size() << " events";
  return ::testing::AssertionSuccess();
}

TEST_P(TextEditCommandsOnTestFile, EditsAndRemovePunctuationKeepTheSongSound) {
  Stored().Set("Lang", TSettingsValue::String("en"));
  StartProgram();
  Main().DateiOeffnen(TestFolder().filePath(QString::fromStdString(GetParam())));
  // A file the program refuses is skipped, not failed.
  if (!Main().MidiFileLoaded) GTEST_SKIP() << "refused with the load message";
  // Cleared so that no rules question appears during the OK clicks.
  Main().QuerryForRules = false;
  TTextEditForm& editor = *Windows().TextEditForm;
  const auto run = [&](const char* what, const char* command) {
    Main().Item(command)->trigger();
    if (editor.isVisible()) editor.Btn_Save->click();
    if (editor.isVisible()) editor.Btn_Cancel->click();  // a text too short to read
    EXPECT_FALSE(Main().EditingText) << what;
    EXPECT_TRUE(SyllablesSound(Main())) << what;
    EXPECT_TRUE(SongInvariantsHold(Main())) << what;
  };
  run("edit", "PM_TextEdit");
  const TEntries once = Entries(Main());
  run("edit again", "PM_TextEdit");
  // A second OK on unchanged text must keep every entry, for both edit kinds.
  EXPECT_EQ(Entries(Main()), once);
  run("edit with positions", "PM_TextEditMTC");
  const TEntries positioned = Entries(Main());
  run("edit with positions again", "PM_TextEditMTC");
  EXPECT_EQ(Entries(Main()), positioned);
  run("remove punctuation", "PM_TextRemovePunctuation");
}

// One test per file from MidiFiles; TestName turns each file into the test's name.
INSTANTIATE_TEST_SUITE_P(TestFiles, TextEditCommandsOnTestFile, testing::ValuesIn(MidiFiles()), TestName);

}  // namespace
