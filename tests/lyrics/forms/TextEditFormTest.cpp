// The lyric text editor's window on a main window fake: filling, OK, Cancel and
// the hyphenation button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <tuple>
#include <vector>

#include "base/Language.h"
#include "lyrics/EditedLyrics.h"
#include "lyrics/forms/LRB_Hyphenation.h"
#include "lyrics/LyricTextForms.h"
#include "lyrics/forms/LRB_EditText.h"
#include "lyrics/forms/TextEditHostFake.h"
#include "model/PlainLyricsView.h"
#include "model/SongModel.h"
#include "model/Syllables.h"
#include "platform/widgets/PlusMemo.h"
#include "support/ChainImage.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/PlaceholderSong.h"
#include "support/QtPrinters.h"
#include "support/SyllableLists.h"
#include "support/TextEditorSong.h"

namespace {

// The song's syllables and lyric events, to compare before and after.
struct TSongView {
  // Each entry is a pair of text and tick.
  TEntries Syllables;
  std::vector<std::pair<QByteArray, std::int32_t>> Events;
  bool operator==(const TSongView&) const = default;
};
TSongView ViewOf(const TSongModel& song) { return {Entries(song), LyricEvents(song)}; }

class TextEditForm : public ::testing::Test {
 protected:
  // Probe makes each call the host fake records carry the syllable count at the moment of the
  // call, as in "stop 15". The host's 21 px font is the one the memo takes while editing away from
  // the title line.
  TextEditForm() {
    LoadTextEditorSong(song);
    host.Probe = [this] { return QString::number(song.HyphenArrayElements); };
    host.Font = QFont(QStringLiteral("Monospace"));
    host.Font.setPixelSize(21);
  }

  // The caret index is passed through unchanged; the default is -1.
  TLyricsTextForm Plain(std::int32_t caret = -1) const {
    return PlainLyricsText(song.HyphenArray, song.HyphenArrayElements, caret);
  }
  TLyricsTextForm Positioned(std::int32_t caret = -1) const {
    return MTCLyricsText(song.HyphenArray, song.HyphenArrayElements, caret);
  }
  // The whole memo text is replaced through SetText, so the form reads the edit as it reads any
  // other content.
  void ReplaceLine(int line, const QString& text) {
    QStringList lines = form.Memo->Lines();
    lines[line] = text;
    form.Memo->SetText(lines.join(QLatin1Char('\n')));
  }

  TNotifyRecorder notes;
  TSongModel song;
  TTextEditHostFake host;
  // The form is declared after song and host and holds both by reference.
  TTextEditForm form{song, host};
};

// The buttons are German in both languages. The hyphenate button is hidden and TextEditMode is 0
// before any edit. The memo starts with a 16 px bold font.
TEST_F(TextEditForm, IsBuiltAsDesignedWithGermanButtonsInBothLanguages) {
  for (const char* language : {"Deutsch", "Englisch"}) {
    TLanguageScope scope(QString::fromLatin1(language));
    TTextEditForm built(song, host);
    EXPECT_EQ(built.objectName(), "TextEditForm");
    EXPECT_EQ(built.windowTitle(), " Text bearbeiten");
    EXPECT_FALSE(built.isModal());
    EXPECT_EQ(built.size(), QSize(584, 462));
    EXPECT_EQ(built.ButtonsPanel->height(), 40);
    EXPECT_EQ(built.Btn_Save->text(), "OK");
    EXPECT_EQ(built.Btn_Cancel->text(), "Abbrechen");
    EXPECT_EQ(built.Btn_Hyphenate->text(), "Silbentrennung");
    EXPECT_TRUE(built.Btn_Hyphenate->isHidden());
    EXPECT_EQ(built.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(built.Memo->tabChangesFocus());
    EXPECT_FALSE(built.Memo->isReadOnly());
    EXPECT_EQ(built.Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(built.Memo->font().pixelSize(), 16);
    EXPECT_TRUE(built.Memo->font().bold());
    EXPECT_EQ(built.TextEditMode, 0);
    // The title bar keeps its close button.
    EXPECT_FALSE(built.windowFlags() & Qt::CustomizeWindowHint);
  }
}

// Plain editing sets TextEditMode to 1, shows the hyphenate button and shows the title's blank as
// an underscore. Caret 6 is the syllable "big ", which ends at column 11 of "Hel-lo big world",
// and that is where the caret stands.
TEST_F(TextEditForm, EditShowsThePlainFormWithTheCaretBehindTheCurrentSyllable) {
  for (const auto& [language, caption] : {std::pair{"Deutsch", " Text bearbeiten"}, std::pair{"Englisch", " Edit text"}}) {
    TLanguageScope scope(QString::fromLatin1(language));
    form.EditPlainText(Plain(6));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), caption);
    EXPECT_EQ(form.TextEditMode, 1);
    EXPECT_FALSE(form.Btn_Hyphenate->isHidden());
    EXPECT_EQ(form.Memo->Lines(), (QStringList{"My_Song", "Singer", "Hel-lo big world", "Sing a lit-tle song"}));
    EXPECT_EQ(form.Memo->CaretLine(), 2);
    EXPECT_EQ(form.Memo->CaretColumn(), 11);
    EXPECT_EQ(form.Memo->FirstVisibleLine(), 0);
    EXPECT_EQ(form.Memo->font().pixelSize(), 21);
    EXPECT_EQ(form.focusWidget(), form.Memo);
    form.hide();
  }
}

TEST_F(TextEditForm, EditWithPositionsShowsOneLinePerEntryWithTheCaretOnTheCurrentOne) {
  for (const auto& [language, caption] :
       {std::pair{"Deutsch", " Text bearbeiten mit MTC"}, std::pair{"Englisch", " Edit text with MTC"}}) {
    TLanguageScope scope(QString::fromLatin1(language));
    form.Btn_Hyphenate->show();
    form.EditMTCText(Positioned(6));
    EXPECT_EQ(form.windowTitle(), caption);
    EXPECT_EQ(form.TextEditMode, 2);
    EXPECT_TRUE(form.Btn_Hyphenate->isHidden());
    EXPECT_EQ(form.Memo->Lines().size(), 15);
    EXPECT_EQ(form.Memo->Lines().at(6), "003.02.000 big ");
    EXPECT_EQ(form.Memo->CaretLine(), 6);
    EXPECT_EQ(form.Memo->CaretColumn(), 0);
    EXPECT_EQ(form.Memo->font().pixelSize(), 21);
    EXPECT_EQ(form.focusWidget(), form.Memo);
    form.hide();
  }
}

TEST_F(TextEditForm, OnTheTitleLineTheMemoKeepsItsFont) {
  form.EditMTCText(Positioned(0));
  EXPECT_EQ(form.Memo->CaretLine(), 0);
  EXPECT_EQ(form.Memo->font().pixelSize(), 16);
}

TEST_F(TextEditForm, ALongTextScrollsTheCurrentLineBelowTheTop) {
  TLyricEvents lyrics = TextEditorLyrics();
  lyrics.pop_back();
  for (std::uint32_t k = 0; k < 60; ++k) lyrics.push_back({6720 + 10 * k, "la\r"});
  LoadTextEditorSong(song, lyrics);
  form.EditMTCText(Positioned(40));
  EXPECT_EQ(form.Memo->CaretLine(), 40);
  EXPECT_EQ(form.Memo->FirstVisibleLine(), 36);
}

TEST_F(TextEditForm, EveryWayOfCancellingEndsTheEditAndLeavesTheSongAlone) {
  const TSongView before = ViewOf(song);
  const std::vector<std::pair<const char*, std::function<void()>>> roads = {
      {"Cancel", [this] { form.Btn_Cancel->click(); }},
      {"Escape", [this] { QTest::keyClick(form.Memo, Qt::Key_Escape); }},
      {"title bar", [this] { form.close(); }},
  };
  for (const auto& [road, cancel] : roads) {
    for (const bool positioned : {false, true}) {
      host.Calls.clear();
      host.Editing = true;
      positioned ? form.EditMTCText(Positioned()) : form.EditPlainText(Plain());
      ReplaceLine(2, QStringLiteral("003.01.000 changed"));
      cancel();
      EXPECT_FALSE(form.isVisible()) << road;
      EXPECT_EQ(host.Calls, QStringList{"end cancelled 15"}) << road;
      EXPECT_FALSE(host.Editing) << road;
      EXPECT_EQ(ViewOf(song), before) << road;
    }
  }
}

// Without an edit started by EditPlainText or EditMTCText, OK, Cancel and close only hide the form
// and make no host call.
TEST_F(TextEditForm, WithoutATextOfItsOwnOkAndCancelOnlyHide) {
  for (const std::function<void()>& end : std::vector<std::function<void()>>{
           [this] { form.Btn_Save->click(); }, [this] { form.Btn_Cancel->click(); }, [this] { form.close(); }}) {
    form.show();
    end();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(host.Calls.isEmpty());
  }
}

// The new syllable "new " is given tick 4560, half-way between "big " at 4320 and "world" at 4800.
// After OK the memo still holds the edited text.
TEST_F(TextEditForm, OkReplacesTheSyllablesAndEndsTheEditInItsOrder) {
  form.EditPlainText(Plain());
  ReplaceLine(2, QStringLiteral("Hel-lo big new world"));
  form.Btn_Save->click();
  // The probe shows the new list from the first call on: 15 entries.
  EXPECT_EQ(host.Calls,
            (QStringList{"stop 15", "refresh 15", "select 0 15", "clear import preview 15", "end applied 15"}));
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Entries(song).at(7), (std::pair<std::string, std::int32_t>{"new ", 4560}));
  EXPECT_EQ(LyricEvents(song).size(), 15u);
  EXPECT_FALSE(song.LyricsOnlyLines);
  EXPECT_TRUE(notes.Messages.empty());
  EXPECT_TRUE(SongInvariantsHold(song));
  EXPECT_EQ(form.Memo->Lines().at(2), "Hel-lo big new world");
}

// A main window whose refresh lays the lyrics view out again, as the real one
// does: on a song with chords that writes placeholders back into the list.
class TLayingOutHost : public TTextEditHostFake {
 public:
  // Each refresh lays the song's lyrics view out again, so the list being applied is changed
  // during OK, as it is in the program.
  explicit TLayingOutHost(TSongModel& song) : song_(song) {}
  void RefreshEditedLyricsView() override {
    TTextEditHostFake::RefreshEditedLyricsView();
    song_.LayOutLyricsView(TClosingSlot::CopiedFromSyllables);
  }

 private:
  TSongModel& song_;
};

TEST(TextEditFormWithChords, OkAfterAnInsertionKeepsThePlaceholdersOfLaterLinesInPlace) {
  TNotifyRecorder notes;
  TSongModel song;
  song.LoadSongData(PlaceholderSongFile(), QStringLiteral("/songs/placeholders.mid"));
  // Before the edit the placeholder is entry 15 at tick 11520. After one syllable is inserted it
  // is entry 16 with the same tick.
  ASSERT_EQ(Entries(song).at(15), TEntries::value_type("****", 11520));
  TLayingOutHost host(song);
  TTextEditForm form{song, host};
  form.EditPlainText(PlainLyricsText(song.HyphenArray, song.HyphenArrayElements, -1));
  QStringList lines = form.Memo->Lines();
  lines[2] = QStringLiteral("Hel-lo big sweet world");
  form.Memo->SetText(lines.join(QLatin1Char('\n')));
  form.Btn_Save->click();
  EXPECT_FALSE(form.isVisible());
  // The blanks before line breaks are gone, every tick is kept, and "sweet"
  // lies half-way between its neighbours.
  EXPECT_EQ(Entries(song),
            TEntries({{"My Song", 108}, {"\r", 112},    {"Singer", 1920}, {"\r", 1924},   {"Hel", 3840},
                      {"lo ", 4080},    {"big ", 4320},  {"sweet ", 4560}, {"world", 4800}, {"\r", 4804},
                      {"Sing ", 5760},  {"a ", 6000},    {"lit", 6240},    {"tle ", 6480},  {"song", 6720},
                      {"\r", 6724},    {"****", 11520}, {"\r", 11524},   {"Gu", 15360},   {"ten ", 15600},
                      {"Tag", 15840},   {"\r", 15844},  {"**** ", 19200}, {"und ", 23040}, {"Nacht", 23280},
                      {"\r", 23284},   {"The ", 24960}, {"end", 25200},   {"\r", 25204}}));
  // The placeholder's chord still stands over it.
  EXPECT_EQ(song.LyricsViewLines.mid(8, 2), QStringList({"Am  ", "****"}));
  EXPECT_TRUE(SongInvariantsHold(song));
}

// Everything of the song that an OK may change: the chains, the syllable list
// and the display list entry by entry, the plain and the view lines.
struct TLyricsState {
  using TEntry = std::tuple<QString, std::int32_t, QString, std::int32_t, std::int32_t, std::int32_t>;
  std::vector<QByteArray> Chains;
  std::vector<TEntry> Syllables, Display;
  std::int32_t SyllableCount, DisplayCount;
  QStringList Plain, View;
  bool operator==(const TLyricsState&) const = default;
};
// All six fields of every element of the vector are kept, not only the counted ones, so a change
// to any field of any slot breaks equality.
std::vector<TLyricsState::TEntry> EntriesOf(const AHyphens& list) {
  std::vector<TLyricsState::TEntry> entries;
  for (const THyphens& e : list)
    entries.emplace_back(e.Text, e.SongPosition, e.MTC, e.TimePosition, e.UndoSongPosition, e.OrgIndex);
  return entries;
}
// The plain memo lines come from HyphensOnlyMemo and the view lines from LyricsViewLines.
TLyricsState StateOf(const TSongModel& song) {
  return {ChainImages(song),        EntriesOf(song.HyphenArray), EntriesOf(song.dHyphenArray),
          song.HyphenArrayElements, song.dHyphenArrayElements,    song.HyphensOnlyMemo,
          song.LyricsViewLines};
}

// The English failure text, shared by the two tests that apply a text timed past the last tick.
const QString kTooLateMessage = QStringLiteral(
    "The text could not be applied:\rA syllable would lie beyond the last position a song can hold.\r"
    "The song stays as it was.");

// The last syllable moved to tick 2147483640: the list reads and replaces the
// old one, the view is laid out anew, but no lyric event can be timed there.
TEST(TextEditFormFailure, AFailureAfterTheSyllablesWereReplacedPutsTheSongBackAndIsTold) {
  TNotifyRecorder notes;
  const TLanguageScope english(QStringLiteral("Englisch"));
  TSongModel song;
  LoadTextEditorSong(song);
  TLayingOutHost host(song);
  host.Probe = [&] { return QString::number(song.HyphenArrayElements); };
  TTextEditForm form{song, host};
  const TLyricsState before = StateOf(song);
  QStringList lines = MTCLyricsText(song.HyphenArray, song.HyphenArrayElements, -1).Lines;
  lines[13] = QStringLiteral("001.4473924.600 song");

  // The form data is built from the lines alone.
  form.EditMTCText({lines});
  form.Btn_Save->click();
  // Refreshed with the new list of 14 entries, then put back to the 15 of before.
  EXPECT_EQ(host.Calls, (QStringList{"stop 14", "refresh 14", "show view lines 15", "select 0 15"}));
  EXPECT_EQ(notes.Texts(), QStringList{kTooLateMessage});
  EXPECT_EQ(StateOf(song), before);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(host.Editing);
  EXPECT_TRUE(SongInvariantsHold(song));

  // Remove punctuation, applied unshown, ends the edit as Cancel does.
  host.Calls.clear();
  notes.Messages.clear();
  form.hide();
  form.ApplyMTCTextUnshown(lines);
  EXPECT_EQ(notes.Texts(), QStringList{kTooLateMessage});
  EXPECT_EQ(host.Calls.last(), "end cancelled 15");
  EXPECT_EQ(StateOf(song), before);
  EXPECT_FALSE(form.isVisible());
}

// Here the failure is found before anything is replaced: no host call is made, the form stays
// open, and the memo keeps the typed words. The message is in German because the OK runs inside a
// German scope.
TEST_F(TextEditForm, APlainTextWhoseTicksWouldPass31BitsIsToldAndChangesNothing) {
  song.HyphenArray[13].SongPosition = 2147483640;  // "song": the words behind it cannot follow
  const TLyricsState before = StateOf(song);
  form.EditPlainText(Plain());
  ReplaceLine(3, QStringLiteral("Sing a lit-tle song more words"));
  {
    TLanguageScope german(QStringLiteral("Deutsch"));
    form.Btn_Save->click();
  }
  EXPECT_EQ(notes.Texts(), QStringList{"Der Text konnte nicht übernommen werden:\rEine Silbe läge hinter der letzten "
                                       "Position, die ein Song fassen kann.\rDer Song bleibt, wie er war."});
  EXPECT_EQ(StateOf(song), before);
  EXPECT_TRUE(host.Calls.isEmpty());
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(host.Editing);
  EXPECT_EQ(form.Memo->Lines().at(3), "Sing a lit-tle song more words");
}

TEST_F(TextEditForm, ThePositionedOkWritesTheTicksOfItsLines) {
  form.EditMTCText(Positioned());
  ReplaceLine(7, QStringLiteral("003.03.100 world"));
  form.Btn_Save->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Entries(song).at(7), (std::pair<std::string, std::int32_t>{"world", 4900}));
  EXPECT_TRUE(SongInvariantsHold(song));
  EXPECT_EQ(host.Calls.last(), "end applied 14");
}

// While the rules question is pending, No keeps the form open and changes nothing. Yes clears
// RulesPending, and "rules answered 15" is the first host call.
TEST_F(TextEditForm, TheRulesQuestionComesFirstAndOnlyYesGoesOn) {
  host.RulesPending = true;
  form.EditPlainText(Plain());
  const TSongView before = ViewOf(song);
  {
    TLanguageScope english(QStringLiteral("Englisch"));
    notes.YesNoAnswer = TMsgResult::No;
    form.Btn_Save->click();
  }
  ASSERT_EQ(notes.Messages.size(), 1u);
  EXPECT_EQ(notes.Messages[0].Buttons, TMsgButtons::YesNo);
  EXPECT_TRUE(notes.Messages[0].Text.startsWith("Three rules:\r\r - First line  = song name."));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(host.RulesPending);
  EXPECT_TRUE(host.Calls.isEmpty());
  EXPECT_EQ(ViewOf(song), before);

  notes.YesNoAnswer = TMsgResult::Yes;
  form.Btn_Save->click();
  EXPECT_FALSE(host.RulesPending);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(host.Calls.first(), "rules answered 15");
}

// A text of title and singer only, or of a title followed by empty lines, keeps the form open and
// the song unchanged. Afterwards the memo holds just "My Song", the cleaned-up text.
TEST_F(TextEditForm, AShortTextStopsWithoutAQuestionAndChangesNothing) {
  host.RulesPending = true;
  const TSongView before = ViewOf(song);
  for (const QStringList& lines : {QStringList{"My Song", "Singer"}, QStringList{"My Song", "", ""}}) {
    form.EditPlainText(Plain());
    form.Memo->SetText(lines.join(QLatin1Char('\n')));
    form.Btn_Save->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(host.Editing);
    EXPECT_EQ(ViewOf(song), before);
  }
  // Only the text that reached the question asked it.
  EXPECT_EQ(notes.Messages.size(), 1u);
  EXPECT_EQ(form.Memo->Lines(), QStringList{"My Song"});
}

TEST_F(TextEditForm, AWrongPositionIsShownWithItsLineAndTheEditorStaysOpen) {
  for (const QString& wrong : {QStringLiteral("003.O1.240 lo "), QStringLiteral("003.01.240lo")}) {
    notes.Messages.clear();
    form.EditMTCText(Positioned());
    const TSongView before = ViewOf(song);
    ReplaceLine(5, wrong);
    {
      TLanguageScope german(QStringLiteral("Deutsch"));
      form.Btn_Save->click();
    }
    ASSERT_EQ(notes.Texts(), QStringList{"Die MTC Angabe in Zeile 6 ist falsch!\rBitte korigieren...\r\r" + wrong});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(host.Editing);
    EXPECT_TRUE(host.Calls.isEmpty());
    EXPECT_EQ(ViewOf(song), before);
    // The cleaned text: the trailing line break is gone.
    EXPECT_EQ(form.Memo->Lines().size(), 14);
    EXPECT_EQ(form.Memo->Lines().at(5), wrong);
  }
}

// A text whose syllables lie one per line is applied: the form closes, LyricsOnlyLines is set, and
// one message tells that the lyrics are timed line by line.
TEST_F(TextEditForm, LyricsTimedLineByLineEndWithTheLineWiseMessage) {
  form.EditPlainText(Plain());
  form.Memo->SetText(QStringLiteral("My Song\nSinger\nHello\nworld\n\nagain"));
  {
    TLanguageScope english(QStringLiteral("Englisch"));
    form.Btn_Save->click();
  }
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(song.LyricsOnlyLines);
  ASSERT_EQ(notes.Messages.size(), 1u);
  EXPECT_TRUE(notes.Messages[0].Text.startsWith("The Lyrics in this midifile are synchronized line wise!"));
}

TEST_F(TextEditForm, AnUnshownApplyEndsTheEditAsCancelWhenItsOkStops) {
  // Applied: the OK ends the edit itself.
  form.ApplyMTCTextUnshown(Positioned().Lines);
  EXPECT_EQ(host.Calls.last(), "end applied 14");
  EXPECT_FALSE(form.isVisible());

  // Stopped: the text is too short after the clean-up.
  host.Calls.clear();
  host.Editing = true;
  const TSongView before = ViewOf(song);
  // After clean-up these three lines are too short to apply, so the edit ends as a cancel.
  form.ApplyMTCTextUnshown({"001.01.108 Title", "001.01.112 ***_Neue_Zeile_***", "002.01.000 "});
  EXPECT_EQ(host.Calls, QStringList{"end cancelled 14"});
  EXPECT_FALSE(host.Editing);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(ViewOf(song), before);
}

TEST_F(TextEditForm, HyphenationIsShownOnceAndASecondClickWhileVisibleDoesNothing) {
  THyphenationForm hyphenation;
  int shows = 0;
  // The filter counts every Show event the hyphenation form receives and returns false, so the
  // event still reaches the form.
  struct TShowCounter : QObject {
    int* shows;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) ++*shows;
      return false;
    }
  } counter;
  counter.shows = &shows;
  hyphenation.installEventFilter(&counter);
  host.Hyphenation = &hyphenation;
  form.EditPlainText(Plain());
  form.Btn_Hyphenate->click();
  EXPECT_TRUE(hyphenation.isVisible());
  // A second click while the form is visible shows nothing new. After the form is hidden, the next
  // click shows it again.
  form.Btn_Hyphenate->click();
  EXPECT_EQ(shows, 1);
  hyphenation.hide();
  form.Btn_Hyphenate->click();
  EXPECT_EQ(shows, 2);
}

}  // namespace
