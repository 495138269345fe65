// The chord editor's sheet on the real widget: what it shows, the guard that
// keeps its lyric lines, and what OK writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <functional>
#include <optional>

#include "chords/xf/ChordSheetReading.h"
#include "chords/xf/XFChordCommands.h"
#include "chords/xf/forms/LRB_XFChords.h"
#include "model/SongModel.h"
#include "platform/widgets/PlusMemo.h"
#include "support/ChainImage.h"
#include "support/ChordLyricsSong.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/QtPrinters.h"
#include "support/SmfBuilder.h"

namespace {

// Records the calls, and the chains as they stood when playback was stopped:
// a rewrite before the stop shows there.
class TPlayerHost : public IXFChordsHost {
 public:
  // Keeps a reference to the song, so the song must outlive the host; the fixture declares song_
  // before host_ for that reason.
  explicit TPlayerHost(const TSongModel& song) : song_(song) {}
  // Takes the chain snapshot at the moment of the stop. Comparing it with a snapshot taken before
  // OK proves that no chord was written while playback ran. The return value is the old Playing
  // flag, and the flag is then cleared.
  bool StopPlayback() override {
    Calls << QStringLiteral("stop");
    ChainsAtStop = ChainImages(song_);
    const bool was = Playing;
    Playing = false;
    return was;
  }
  // Fails the test if the refresh comes while Playing is still true, which is the case when a
  // rewrite is reported before playback was stopped.
  void ChordsRewritten() override {
    Calls << QStringLiteral("refresh");
    EXPECT_FALSE(Playing);
  }
  // The host calls in the order they came, such as "stop" followed by "refresh".
  QStringList Calls;
  bool Playing = false;
  // Stays empty until StopPlayback runs.
  std::vector<QByteArray> ChainsAtStop;

 private:
  const TSongModel& song_;
};

// The drags started anywhere while it lives. A drag is told once it is made:
// when it is added to its parent it is no more than a QObject yet.
class TDragCounter : public QObject {
 public:
  // Filters the whole application, so it sees children added to any object, including those of the
  // memo's text control.
  TDragCounter() { qApp->installEventFilter(this); }
  int Drags() const {
    // Counting happens only when Drags is called. A child deleted since it was added leaves a null
    // QPointer, which qobject_cast turns into no match.
    return int(std::ranges::count_if(added_, [](const QPointer<QObject>& child) { return qobject_cast<QDrag*>(child); }));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Records every added child and passes the event on unchanged. Nothing is filtered out.
    if (event->type() == QEvent::ChildAdded) added_.emplace_back(static_cast<QChildEvent*>(event)->child());
    return QObject::eventFilter(watched, event);
  }

 private:
  std::vector<QPointer<QObject>> added_;
};

// Text dropped on the memo from outside.
void DropText(TPlusMemo& memo) {
  // The same mime data serves both events. The enter comes before the drop, as in a real drag, and
  // both go to the viewport, which is where a scroll area's editor receives drag and drop events.
  QMimeData data;
  data.setText(QStringLiteral("dropped\ntext"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(memo.viewport(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(memo.viewport(), &drop);
}

// The mouse pressed on the selection of a line's first characters and moved
// far enough away for a drag; gives the drags started.
int DragSelection(TPlusMemo& memo, int line) {
  // Selects the first three characters of the line, so the press below falls inside the selection.
  // A press there starts a drag in a text edit rather than a new selection.
  memo.SetSelLine(line);
  memo.SetSelLength(3);
  // Created after the selection is made and before the press, so only this gesture's drags are
  // counted. Its destruction at return removes the filter.
  const TDragCounter counter;
  QTextCursor second(memo.document()->findBlockByNumber(line));
  second.movePosition(QTextCursor::NextCharacter);
  // The centre of the caret rectangle after the first character, moved 2 px right, lies between
  // the first and second characters, inside the three-character selection.
  const QPoint from = memo.cursorRect(second).center() + QPoint(2, 0);
  QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, from);
  // Moves in steps out to 60 px diagonally, well past the distance a drag needs to start.
  for (const int step : {5, 20, 40, 60}) QTest::mouseMove(memo.viewport(), from + QPoint(step, step));
  QTest::mouseRelease(memo.viewport(), Qt::LeftButton, {}, from + QPoint(60, 60));
  return counter.Drags();
}

QStringList ChordsOf(const TSongModel& song) {
  QStringList chords;
  // Reads only the first XF_Counter entries, each as "name@tick", for example "C@960".
  for (std::int32_t i = 0; i < song.XF_Counter; ++i) {
    const TXF_Chords& chord = song.XF_ChordsArray[std::size_t(i)];
    chords << chord.ChordName + u'@' + QString::number(chord.Position);
  }
  return chords;
}

class ChordSheetFormTest : public ::testing::Test {
 public:
  // Loads the chord-and-lyrics song and opens the sheet. It focuses the memo so that the key
  // clicks reach it, and keeps the lines as first shown as the baseline for every comparison.
  ChordSheetFormTest() {
    song_.LoadSongData(ChordLyricsSong(), QStringLiteral("chords.mid"));
    form_.OpenChordSheet();
    form_.Memo->setFocus();
    shown_ = form_.Memo->Lines();
  }

  TPlusMemo& Memo() { return *form_.Memo; }
  // The caret at the second place, the selection reaching back to the first.
  void Select(int fromLine, int fromColumn, int toLine, int toColumn) {
    QTextCursor cursor(Memo().document()->findBlockByNumber(fromLine));
    // The anchor is placed first, without KeepAnchor, and the second setPosition drags the
    // selection to it. A target line before the start line therefore gives a backward selection,
    // as one of the guard cases uses.
    cursor.setPosition(cursor.block().position() + fromColumn);
    const QTextBlock to = Memo().document()->findBlockByNumber(toLine);
    cursor.setPosition(to.position() + toColumn, QTextCursor::KeepAnchor);
    Memo().setTextCursor(cursor);
  }
  // Every lyric line and the number of lines as shown.
  void ExpectLyricLinesKept() {
    const QStringList lines = Memo().Lines();
    // Asserted first, because the loop indexes shown_ by the current lines and must not run past
    // its end.
    ASSERT_EQ(lines.size(), shown_.size());
    // Odd lines are the lyric lines (1, 3, 5 and 7 in the loaded song). Even lines are the chord
    // lines above them.
    for (qsizetype i = 1; i < lines.size(); i += 2) EXPECT_EQ(lines[i], shown_[i]) << i;
  }

  // The order of the members matters: the language scope is in force before the form is built, and
  // song_ precedes host_ and form_, which both hold references to it. Destruction runs in reverse.
  TLanguageScope english_{QStringLiteral("Englisch")};
  TNotifyRecorder notes_;
  TSongModel song_;
  TPlayerHost host_{song_};
  TXFChordsForm form_{song_, host_};
  QStringList shown_;
};

}  // namespace

TEST_F(ChordSheetFormTest, ShowsTheSheetWithoutTheDeleteButton) {
  EXPECT_TRUE(form_.isVisible());
  // Tag 1 marks the sheet view, and the delete button belongs only to the other view.
  EXPECT_EQ(form_.Tag, 1);
  EXPECT_FALSE(form_.Btn_DeleteChords->isVisible());
  EXPECT_EQ(shown_, EditorChordSheet(song_).Lines);
  // The chord in the gap stands over the placeholder syllable loading added.
  EXPECT_EQ(shown_, (QStringList{" ", "[Song]", " C          ", "[Hello world]", " Am  ", "[****]",
                                 " G             ", "[Next line here]"}));
}

TEST_F(ChordSheetFormTest, LyricLinesStandOutBracketsIncluded) {
  // Reads the extra formats on a block's layout, where the lyric highlighting is kept.
  const auto formats = [this](int line) { return Memo().document()->findBlockByNumber(line).layout()->formats(); };
  const QList<QTextLayout::FormatRange> lyric = formats(3);
  ASSERT_EQ(lyric.size(), 1);
  EXPECT_EQ(lyric[0].start, 0);
  EXPECT_EQ(lyric[0].length, QStringLiteral("[Hello world]").size());
  EXPECT_EQ(lyric[0].format.background().color(), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(lyric[0].format.foreground().color(), QColor(Qt::black));
  EXPECT_TRUE(formats(2).isEmpty());
  form_.OpenChordList();
  EXPECT_TRUE(formats(0).isEmpty());
}

TEST_F(ChordSheetFormTest, TheGuardKeepsTheLyricLinesOnEveryRoad) {
  struct Case {
    const char* What;
    std::function<void(ChordSheetFormTest&)> Act;
  };
  // The cases run one after another on the same memo. Each is expected to leave the whole text
  // exactly as shown, so every case also starts from the shown text. A change that slips through
  // makes every later case fail as well.
  const std::vector<Case> cases = {
      {"typing on a lyric line", [](auto& t) { t.Memo().SetCaret(3, 2), QTest::keyClicks(&t.Memo(), "xy"); }},
      {"Backspace at column 0", [](auto& t) { t.Memo().SetCaret(2, 0), QTest::keyClick(&t.Memo(), Qt::Key_Backspace); }},
      {"Delete at a line's end",
       [](auto& t) { t.Memo().SetCaret(2, 12), QTest::keyClick(&t.Memo(), Qt::Key_Delete); }},
      {"Delete on a blank chord line's end",
       [](auto& t) { t.Memo().SetCaret(0, 1), QTest::keyClick(&t.Memo(), Qt::Key_Delete); }},
      {"Enter", [](auto& t) { t.Memo().SetCaret(2, 3), QTest::keyClick(&t.Memo(), Qt::Key_Return); }},
      {"Shift+Down, then a letter",
       [](auto& t) {
         t.Memo().SetCaret(2, 3);
         QTest::keyClick(&t.Memo(), Qt::Key_Down, Qt::ShiftModifier);
         QTest::keyClick(&t.Memo(), Qt::Key_X);
       }},
      {"Shift+Insert of two lines",
       [](auto& t) {
         // A two-line clipboard text would add a line if it were pasted as it stands.
         QGuiApplication::clipboard()->setText(QStringLiteral("A\nB"));
         t.Memo().SetCaret(1, 3);
         QTest::keyClick(&t.Memo(), Qt::Key_Insert, Qt::ShiftModifier);
       }},
      {"Ctrl+V",
       [](auto& t) {
         QGuiApplication::clipboard()->setText(QStringLiteral("A\nB"));
         t.Memo().SetCaret(2, 3);
         QTest::keyClick(&t.Memo(), Qt::Key_V, Qt::ControlModifier);
       }},
      {"Shift+Delete across lines",
       [](auto& t) { t.Select(2, 2, 3, 4), QTest::keyClick(&t.Memo(), Qt::Key_Delete, Qt::ShiftModifier); }},
      {"Ctrl+X across lines",
       [](auto& t) { t.Select(2, 2, 3, 4), QTest::keyClick(&t.Memo(), Qt::Key_X, Qt::ControlModifier); }},
      {"a selection across lines, then Backspace",
       [](auto& t) { t.Select(3, 4, 2, 9), QTest::keyClick(&t.Memo(), Qt::Key_Backspace); }},
      {"a drop", [](auto& t) { DropText(t.Memo()); }},
      {"a drag of a chord line's selection", [](auto& t) { EXPECT_EQ(DragSelection(t.Memo(), 2), 0); }},
      {"a drag of a lyric line's selection", [](auto& t) { EXPECT_EQ(DragSelection(t.Memo(), 3), 0); }},
      {"a change behind the keys' back",
       [](auto& t) {
         // Inserts through a QTextCursor and bypasses the key handling altogether. The guard must
         // still restore the lines.
         QTextCursor cursor(t.Memo().document()->findBlockByNumber(2));
         cursor.insertText(QStringLiteral("x\ny"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    c.Act(*this);
    ExpectLyricLinesKept();
    EXPECT_EQ(Memo().Lines(), shown_);
  }
  // The chord lines take typing all the same.
  Memo().SetCaret(2, 3);
  QTest::keyClicks(&Memo(), "F");
  // " C" followed by ten blanks becomes " C F" followed by nine blanks: typing inserts rather than
  // overwrites, and the line grows by one.
  EXPECT_EQ(Memo().LineText(2), " C F         ");
}

TEST_F(ChordSheetFormTest, ThePositionListTakesNoDropAndStartsNoDrag) {
  // In the list view neither a drop nor a drag may change the text.
  form_.OpenChordList();
  const QStringList list = Memo().Lines();
  DropText(Memo());
  EXPECT_EQ(DragSelection(Memo(), 0), 0);
  EXPECT_EQ(Memo().Lines(), list);
}

TEST_F(ChordSheetFormTest, TheLayoutRunsUnderTheHourglass) {
  std::optional<Qt::CursorShape> whileFilled;
  const QObject watch;
  // Notes the override cursor's shape each time the memo text changes during the fill, that is,
  // while the layout is running.
  QObject::connect(form_.Memo, &QPlainTextEdit::textChanged, &watch, [&] {
    if (const QCursor* cursor = QApplication::overrideCursor()) whileFilled = cursor->shape();
  });
  form_.OpenChordSheet();
  EXPECT_EQ(whileFilled, Qt::WaitCursor);
  // The wait cursor is gone again once OpenChordSheet returns.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ChordSheetFormTest, ChordLinesTakeTypingPastingAndCutting) {
  // Trace: " Am  " becomes " Am Em  " after the typing. The paste keeps only "D7", the part before
  // the newline, giving " Am EmD7  ".
  Memo().SetCaret(4, 3);
  QTest::keyClicks(&Memo(), " Em");
  QGuiApplication::clipboard()->setText(QStringLiteral("D7\nlost"));
  QTest::keyClick(&Memo(), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Memo().LineText(4), " Am EmD7  ");
  // Columns 4 to 6 hold "Em". Cutting them leaves the caret at 4, so the Backspace then removes
  // the blank at column 3.
  Select(4, 4, 4, 6);
  QTest::keyClick(&Memo(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(Memo().LineText(4), " Am D7  ");
  QTest::keyClick(&Memo(), Qt::Key_Backspace);
  EXPECT_EQ(Memo().LineText(4), " AmD7  ");
  ExpectLyricLinesKept();
}

TEST_F(ChordSheetFormTest, TheMemoIsReadOnlyOnLyricLinesOnly) {
  // The read-only flag follows the caret: it is on while the caret or the selection touches a
  // lyric line and off on a chord line alone.
  Memo().SetCaret(3, 1);
  EXPECT_TRUE(Memo().isReadOnly());
  QTest::keyClick(&Memo(), Qt::Key_Up);
  EXPECT_FALSE(Memo().isReadOnly());
  EXPECT_EQ(Memo().CaretLine(), 2);
  QTest::keyClick(&Memo(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_TRUE(Memo().isReadOnly());
}

// With no change, OK only hides the form: no stop, no refresh and no rewrite of the chains.
TEST_F(ChordSheetFormTest, OkOnAnUntouchedSheetWritesNothing) {
  const auto before = ChainImages(song_);
  form_.Btn_Save->click();
  EXPECT_FALSE(form_.isVisible());
  EXPECT_TRUE(host_.Calls.isEmpty());
  EXPECT_EQ(ChainImages(song_), before);
}

TEST_F(ChordSheetFormTest, OkStopsPlaybackThenWritesTheTypedChord) {
  host_.Playing = true;
  const auto before = ChainImages(song_);
  Memo().SetCaret(2, 4);  // over 'lo '
  QTest::keyClicks(&Memo(), "F");
  form_.Btn_Save->click();
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(host_.Calls, (QStringList{"stop", "refresh"}));
  EXPECT_EQ(host_.ChainsAtStop, before);  // nothing written while playing
  // The new F lands at tick 1200, between C@960 and Am@5760, under the syllable it was typed over.
  EXPECT_EQ(ChordsOf(song_), (QStringList{"C@960", "F@1200", "Am@5760", "G@11520"}));
  EXPECT_TRUE(SongInvariantsHold(song_));
}

TEST_F(ChordSheetFormTest, WrittenWithTheChordDisplayOff) {
  // The chords are written even when the song's chord display is off.
  song_.ShowXFChords = false;
  Memo().SetCaret(6, 2);
  QTest::keyClicks(&Memo(), "7");
  form_.Btn_Save->click();
  EXPECT_EQ(ChordsOf(song_), (QStringList{"C@960", "Am@5760", "G7@11520"}));
}

TEST_F(ChordSheetFormTest, AnInvalidChordKeepsTheWindowOpen) {
  const auto before = ChainImages(song_);
  Memo().SetCaret(6, 2);
  // Turns "G" into "G / E", which the reader rejects.
  QTest::keyClicks(&Memo(), " / E");
  form_.Btn_Save->click();
  EXPECT_TRUE(form_.isVisible());
  // The message carries the chord line without its leading blank and the lyric text without its
  // brackets, separated by carriage returns.
  EXPECT_EQ(notes_.Texts(), QStringList{"Invalid chord in line 8\r" + Memo().LineText(6).mid(1) + "\rNext line here"});
  // The faulty text stays in the memo so it can be corrected.
  EXPECT_TRUE(Memo().LineText(6).startsWith(" G / E "));
  EXPECT_TRUE(host_.Calls.isEmpty());
  EXPECT_EQ(ChainImages(song_), before);
}

TEST_F(ChordSheetFormTest, DeletingEveryChordNeutralisesThem) {
  for (const int line : {2, 4, 6}) {
    // Column 1 to the line's end covers everything but the leading blank, so each chord line ends
    // up blank.
    Select(line, 1, line, int(Memo().LineText(line).size()));
    QTest::keyClick(&Memo(), Qt::Key_Delete);
  }
  form_.Btn_Save->click();
  EXPECT_EQ(song_.XF_Counter, 0);
  // Removing every chord is a change, so playback is stopped and the host is told, as for any
  // rewrite.
  EXPECT_EQ(host_.Calls, (QStringList{"stop", "refresh"}));
  EXPECT_TRUE(SongInvariantsHold(song_));
}

TEST_F(ChordSheetFormTest, CancelEscapeAndClosingLeaveTheSongUntouched) {
  const auto before = ChainImages(song_);
  for (const int road : {0, 1, 2}) {
    // Reopened on each pass, so every road starts from a freshly laid-out sheet with the typed "7"
    // on it.
    form_.OpenChordSheet();
    Memo().SetCaret(6, 2);
    QTest::keyClicks(&Memo(), "7");
    if (road == 0) form_.Btn_Cancel->click();
    else if (road == 1) QTest::keyClick(&form_, Qt::Key_Escape);
    else form_.close();
    EXPECT_FALSE(form_.isVisible()) << road;
  }
  EXPECT_TRUE(host_.Calls.isEmpty());
  EXPECT_EQ(ChainImages(song_), before);
}

TEST_F(ChordSheetFormTest, ARefreshLaysTheSheetOutAgain) {
  Memo().SetCaret(6, 2);
  QTest::keyClicks(&Memo(), "7");                              // unsaved typing gives way
  song_.XF_ChordsArray[0].ChordName = QStringLiteral("Cmaj");  // as a rename does
  // Rebuilds the lines from the song, which drops the unsaved "7" and shows the renamed chord.
  form_.RefreshChords();
  EXPECT_EQ(Memo().LineText(2), " Cmaj       ");
  EXPECT_EQ(Memo().LineText(6), " G             ");
  form_.Btn_Save->click();  // the refreshed sheet is the one compared with
  // The refreshed text counts as unchanged, so OK writes nothing.
  EXPECT_TRUE(host_.Calls.isEmpty());
}

TEST(ChordSheetForm, WithoutChordsEachLyricLineGetsABlankChordLine) {
  TLanguageScope english(QStringLiteral("Englisch"));
  TSongModel song;
  song.LoadSongData(ChordLyricsSong(), QStringLiteral("chords.mid"));
  TPlayerHost host(song);
  TXFChordsForm form(song, host);
  // An empty list removes every chord, leaving XF_Counter at 0.
  RewriteSongChords(song, host, {});
  ASSERT_EQ(song.XF_Counter, 0);
  form.OpenChordSheet();
  // Each lyric line gets a single blank as its chord line.
  EXPECT_EQ(form.Memo->Lines(), (QStringList{" ", "[Song]", " ", "[Hello world]", " ", "[****]", " ",
                                             "[Next line here]"}));
  form.Memo->SetCaret(6, 1);
  QTest::keyClicks(form.Memo, "Dm");
  form.Btn_Save->click();
  // The chord typed over "Next line here" takes that line's tick, 11520.
  EXPECT_EQ(ChordsOf(song), QStringList{"Dm@11520"});
}

// Two chords a syllable: the lyric line keeps the blanks that hold each
// syllable's first chord over it, the guard keeps it, and OK reads it.
TEST(ChordSheetForm, DenseChordsKeepTheirColumnsAndTakeEdits) {
  TLanguageScope english(QStringLiteral("Englisch"));
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  track.At(0).Tempo(500000).TimeSig(4, 2).Lyric("Song\r").NoteOn(0, 60, 90);
  track.At(1920).XFChord(0x31, 0).Lyric("Oh ").At(2160).XFChord(0x35, 0);
  track.At(2880).XFChord(0x31, 0).Lyric("Oh ").At(3120).XFChord(0x35, 0);
  track.At(3840).XFChord(0x31, 0).Lyric("Oh\r").At(5760).Lyric("Oh ").At(6240).Lyric("yeah");
  track.At(7680).NoteOff(0, 60).End();
  TSongModel song;
  song.LoadSongData(file.Bytes(), QStringLiteral("dense.mid"));
  TPlayerHost host(song);
  TXFChordsForm form(song, host);
  form.OpenChordSheet();
  TPlusMemo& memo = *form.Memo;
  // Five chords stand over three syllables. The doubled blanks in the lyric line give each
  // syllable's second chord a column of its own.
  EXPECT_EQ(memo.Lines(), (QStringList{" ", "[Song]", " C G C G C ", "[Oh  Oh  Oh]", " ", "[Oh yeah]"}));
  memo.SetCaret(3, 3);
  QTest::keyClicks(&memo, "x");
  EXPECT_EQ(memo.LineText(3), "[Oh  Oh  Oh]");
  // In " C G C G C " the C over the second "Oh" is at column 5. The Backspace removes it and "F"
  // replaces it, and "m" after the C at column 9 turns it into "Cm".
  memo.SetCaret(2, 6);  // behind the C over the second 'Oh'
  QTest::keyClick(&memo, Qt::Key_Backspace);
  QTest::keyClicks(&memo, "F");
  memo.SetCaret(2, 10);
  QTest::keyClicks(&memo, "m");
  form.Btn_Save->click();
  // Only the edited chords change: F at 2880 and Cm at 3840. The G chords keep their ticks.
  EXPECT_EQ(ChordsOf(song), (QStringList{"C@1920", "G@2160", "F@2880", "G@3120", "Cm@3840"}));
}
