/*
 * Drives the transpose dialog through its arrows, check boxes, radio buttons and ways of closing
 * over the song that LoadTransposeSong builds. It checks the song's pitches against a snapshot
 * taken as read, and checks the ordered host calls. The fixture's probe tags each recorded call
 * with the key of the first note on track 1 at that moment, so a call list shows when the song was
 * transposed relative to stop, resume and the other notifications. Here each step transposes at
 * once, Cancel transposes back to the pitch as read, and opening is refused while certain windows
 * are visible.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "EditHostFake.h"
#include "model/forms/LRB_EditTranspose.h"
#include "model/SongModel.h"
#include "platform/widgets/Scaling.h"
#include "platform/widgets/UpDown.h"
#include "support/HandBuiltSong.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/TransposeFixture.h"

namespace {

using TWindow = IEditDialogHost::TWindow;

// The key now of the first note of the song: channel 1's 60 as read.
int FirstKey(const TSongModel& song) {
  // Returns the key byte of the first note-on (status high nibble 0x90) among track 1's events
  // with DType 1, or -1 when there is none.
  for (PtrMidiEvent e = song.MidiTrack[1].TrkFirstEvent; e; e = e->NextEvent)
    if (e->DType == 1 && (e->Command & 0xF0) == 0x90) return e->Value[0];
  return -1;
}

void Step(TUpDown* upDown, int steps) {
  QToolButton* arrow = steps > 0 ? upDown->UpButton() : upDown->DownButton();
  for (int i = 0; i < std::abs(steps); ++i) QTest::mouseClick(arrow, Qt::LeftButton);
}

// The window over the song to transpose, with a main window that records what it is asked.
struct TTransposeFixture {
  // asRead snapshots PitchState before anything is moved, so every test can compare against the
  // pitch as read.
  TTransposeFixture() {
    LoadTransposeSong(song);
    asRead = PitchState(song);
    host.Probe = [this] { return QString::number(FirstKey(song)); };
  }

  TSongModel song;
  std::string asRead;
  TEditHostFake host;
  // Declared last so it is built after the song and host whose references it takes.
  TEditTransposeForm form{song, host};
};

// The enabled states of the four mode radio buttons in order, for comparing against a whole list
// at once.
QList<bool> ModesEnabled(const TEditTransposeForm& form) {
  return {form.RB_Mode1->isEnabled(), form.RB_Mode2->isEnabled(), form.RB_Mode3->isEnabled(),
          form.RB_Mode4->isEnabled()};
}

}  // namespace

TEST(EditTransposeForm, CaptionsAndRangeInBothLanguages) {
  struct Case {
    const char* language;
    const char* transpose;
    const char* onlyChords;
    const char* cancel;
  };
  // Per language, the label, the only-chords box and Cancel change their captions, while
  // Intelligent, OK and the mode names stay the same. The offset runs from -9 to 9, starts at 0,
  // and mode 1 is selected.
  for (const Case& c : {Case{"Deutsch", "Transponierung:", "nur die Akkorde", "Abbrechen"},
                        Case{"Englisch", "Transpose", "Only the chords", "Cancel"}}) {
    const TLanguageScope scope(QString::fromLatin1(c.language));
    const TTransposeFixture f;
    EXPECT_EQ(f.form.L_Transpose->text(), QString::fromLatin1(c.transpose)) << c.language;
    EXPECT_EQ(f.form.CB_OnlyChords->text(), QString::fromLatin1(c.onlyChords)) << c.language;
    EXPECT_EQ(f.form.Btn_Cancel->text(), QString::fromLatin1(c.cancel)) << c.language;
    EXPECT_EQ(f.form.CB_Intelligent->text(), QStringLiteral("Intelligent"));
    EXPECT_EQ(f.form.Btn_OK->text(), QStringLiteral("OK"));
    EXPECT_EQ((QStringList{f.form.RB_Mode1->text(), f.form.RB_Mode2->text(), f.form.RB_Mode3->text(),
                           f.form.RB_Mode4->text()}),
              (QStringList{"Mode 1", "Mode 2", "Mode 3", "Mode 4"}));
    EXPECT_EQ(f.form.Transpose_UpDown->Min(), -9);
    EXPECT_EQ(f.form.Transpose_UpDown->Max(), 9);
    EXPECT_EQ(f.form.E_Transpose->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.form.E_Transpose->isReadOnly());
    EXPECT_TRUE(f.form.RB_Mode1->isChecked());
    EXPECT_EQ(f.form.TransposeVal, 0);
  }
}

TEST(EditTransposeForm, OpensNonModalCentredAndDisablesTempo) {
  QMainWindow mainWindow;
  mainWindow.setGeometry(60, 40, 900, 700);
  mainWindow.show();
  TSongModel song;
  TEditHostFake host;
  TEditTransposeForm form(song, host, &mainWindow);
  form.setWindowTitle(QStringLiteral("before"));
  // Open returns true even over an empty song, since the fake reports a song loaded and no window
  // visible.
  EXPECT_TRUE(form.Open());
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isModal());
  EXPECT_TRUE(mainWindow.isEnabled());
  // While the transpose dialog is open, the host's tempo item is disabled.
  EXPECT_FALSE(host.TempoItemEnabled);
  EXPECT_TRUE(form.windowTitle().isEmpty());
  const double factor = DpiFactor(form.screen());
  EXPECT_EQ(form.size(), QSize(ScaledSize(180, factor), ScaledSize(190, factor)));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(form.font().bold());
  EXPECT_EQ(form.font().families().value(0), QStringLiteral("Tahoma"));
  EXPECT_EQ(form.focusWidget(), form.Btn_Cancel);
  EXPECT_LE((form.frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength(), 2);
}

TEST(EditTransposeForm, RefusesWhileAWindowWithChordsOrTextIsOpen) {
  struct Case {
    TWindow window;
    const char* english;
    const char* german;
  };
  const Case cases[] = {
      {TWindow::ImportChords, "Please, first close the \"Import chords\" window!",
       "Bitte zuerst das Fenster \"Akkorde importieren\" schliessen!"},
      {TWindow::TextEditor, "Please, first close the \"Edit text\" window!",
       "Bitte zuerst das Fenster \"Text bearbeiten\" schliessen!"},
      {TWindow::XFChords, "Please, first close the \"Edit XF chords\" window!",
       "Bitte zuerst das Fenster \"XF-Akkorde bearbeiten\" schliessen!"},
  };
  // Each of the three windows blocks opening in both languages. Open returns false, nothing is
  // shown, the tempo item stays enabled, and exactly one message appears under the application
  // title.
  for (const Case& c : cases) {
    for (const bool german : {false, true}) {
      const TLanguageScope scope(QString::fromLatin1(german ? "Deutsch" : "Englisch"));
      TTransposeFixture f;
      f.host.VisibleWindows = {c.window};
      const TNotifyRecorder messages;
      EXPECT_FALSE(f.form.Open());
      EXPECT_FALSE(f.form.isVisible());
      EXPECT_TRUE(f.host.TempoItemEnabled);
      ASSERT_EQ(messages.Messages.size(), 1u);
      EXPECT_EQ(messages.Messages[0].Text, QString::fromLatin1(german ? c.german : c.english));
      EXPECT_EQ(messages.Messages[0].Caption, ApplicationTitle);
    }
  }
}

TEST(EditTransposeForm, EveryStepTransposesLiveWhilePlaybackIsStopped) {
  TTransposeFixture f;
  f.host.Playing = true;
  f.form.Open();
  // Switching Intelligent off at offset 0 already runs a transposition, though the key stays 60.
  f.form.CB_Intelligent->click();  // plain
  EXPECT_EQ(f.host.Calls, (QStringList{"stop 60", "transposed 60", "resume 60"}));
  f.host.Calls.clear();
  // Each arrow click is its own stop, transposed and resume triple, so two clicks give six calls,
  // with the key at 61 and then 62.
  Step(f.form.Transpose_UpDown, 2);
  EXPECT_EQ(f.form.E_Transpose->text(), QStringLiteral("2"));
  EXPECT_EQ(f.form.TransposeVal, 2);
  EXPECT_EQ(f.host.Calls, (QStringList{"stop 60", "transposed 61", "resume 61", "stop 61", "transposed 62",
                                       "resume 62"}));
  f.host.Calls.clear();
  // Three down clicks from 2 reach -1 with nine calls, and the plain transposition puts key 60 at
  // 59.
  Step(f.form.Transpose_UpDown, -3);
  EXPECT_EQ(f.form.E_Transpose->text(), QStringLiteral("-1"));
  EXPECT_EQ(FirstKey(f.song), 59);
  EXPECT_EQ(f.host.Calls.size(), 9);
  EXPECT_TRUE(SongInvariantsHold(f.song));
}

TEST(EditTransposeForm, TheIntelligentBoxTransposesAgainWhilePlaybackIsStopped) {
  TTransposeFixture f;
  f.form.Open();
  Step(f.form.Transpose_UpDown, 7);
  EXPECT_EQ(FirstKey(f.song), 55);  // mode 1: channel 1 moves down 5
  f.host.Playing = true;
  f.host.Calls.clear();
  // At +7, switching Intelligent off transposes the pitch as read by the plain +7, from 60 to 67,
  // and disables every mode. Switching it on again returns to mode 1's 55.
  f.form.CB_Intelligent->click();
  EXPECT_EQ(f.host.Calls, (QStringList{"stop 55", "transposed 67", "resume 67"}));
  EXPECT_EQ(ModesEnabled(f.form), (QList<bool>{false, false, false, false}));

  f.host.Calls.clear();
  f.form.CB_Intelligent->click();
  EXPECT_EQ(ModesEnabled(f.form), (QList<bool>{true, true, true, true}));
  EXPECT_EQ(f.host.Calls, (QStringList{"stop 67", "transposed 55", "resume 55"}));
  // A new mode takes effect at the next change.
  f.host.Calls.clear();
  f.form.RB_Mode2->click();
  EXPECT_TRUE(f.host.Calls.isEmpty());
  // Down and then up brings the offset back to +7, which is when mode 2 gets applied.
  Step(f.form.Transpose_UpDown, -1);
  Step(f.form.Transpose_UpDown, 1);
  EXPECT_EQ(FirstKey(f.song), 67);  // mode 2: limit 3 leaves +7 up
}

TEST(EditTransposeForm, OnlyTheChordsSwitchesTheNoteChoicesOffAndOn) {
  TTransposeFixture f;
  f.form.Open();
  f.form.CB_OnlyChords->click();
  EXPECT_FALSE(f.form.CB_Intelligent->isEnabled());
  EXPECT_EQ(ModesEnabled(f.form), (QList<bool>{false, false, false, false}));
  EXPECT_TRUE(f.host.Calls.isEmpty());  // takes effect at the next change
  // After +2 the first note stays at 60, while the first XF chord reads D.
  Step(f.form.Transpose_UpDown, 2);
  EXPECT_EQ(FirstKey(f.song), 60);
  EXPECT_EQ(f.song.XF_ChordsArray[0].ChordName, QStringLiteral("D"));

  f.form.CB_OnlyChords->click();
  EXPECT_TRUE(f.form.CB_Intelligent->isEnabled());
  EXPECT_EQ(ModesEnabled(f.form), (QList<bool>{true, true, true, true}));
  // With Intelligent off, toggling only-chords twice re-enables Intelligent but leaves the modes
  // disabled.
  f.form.CB_Intelligent->click();
  f.form.CB_OnlyChords->click();
  f.form.CB_OnlyChords->click();
  EXPECT_EQ(ModesEnabled(f.form), (QList<bool>{false, false, false, false}));  // they follow Intelligent
  EXPECT_TRUE(f.form.CB_Intelligent->isEnabled());
  // Space on a focused box toggles it as a click does.
  f.form.CB_OnlyChords->setFocus();
  QTest::keyClick(f.form.CB_OnlyChords, Qt::Key_Space);
  EXPECT_TRUE(f.form.CB_OnlyChords->isChecked());
  EXPECT_FALSE(f.form.CB_Intelligent->isEnabled());
}

TEST(EditTransposeForm, CancelReturnsToThePitchAsReadAfterAnyMix) {
  struct Case {
    const char* name;
    std::function<void(TEditTransposeForm&)> mix;
  };
  // Each mix leaves the song away from the pitch as read. The third ends at +2 after only-chords
  // is checked partway, and the fourth turns Intelligent off after reaching -4.
  const Case cases[] = {
      {"plain +3",
       [](TEditTransposeForm& form) {
         form.CB_Intelligent->click();
         Step(form.Transpose_UpDown, 3);
       }},
      {"intelligent mode 2 +7",
       [](TEditTransposeForm& form) {
         form.RB_Mode2->click();
         Step(form.Transpose_UpDown, 7);
       }},
      {"only chords +2",
       [](TEditTransposeForm& form) {
         Step(form.Transpose_UpDown, 5);
         form.CB_OnlyChords->click();
         Step(form.Transpose_UpDown, -3);
       }},
      {"intelligent off -4",
       [](TEditTransposeForm& form) {
         Step(form.Transpose_UpDown, -4);
         form.CB_Intelligent->click();
       }},
  };
  for (const Case& c : cases) {
    TTransposeFixture f;
    // The XF chords window is visible, so Cancel first ends the chord editor's display-only state.
    f.host.VisibleWindows = {TWindow::XFChords};
    f.form.Open();
    c.mix(f.form);
    ASSERT_NE(PitchState(f.song), f.asRead) << c.name;
    f.host.Playing = true;
    f.host.Calls.clear();
    const QString before = QString::number(FirstKey(f.song));
    f.form.Btn_Cancel->click();
    EXPECT_EQ(PitchState(f.song), f.asRead) << c.name;
    EXPECT_EQ(f.form.Transpose_UpDown->Position(), 0) << c.name;
    EXPECT_EQ(f.form.E_Transpose->text(), QStringLiteral("0")) << c.name;
    EXPECT_EQ(f.form.TransposeVal, 0) << c.name;
    // The order is: end display-only, stop, transpose back to key 60, resume because playback was
    // running, then clear the import preview.
    EXPECT_EQ(f.host.Calls,
              (QStringList{"end display-only " + before, "stop " + before, "transposed 60", "resume 60",
                           "clear import preview 60"}))
        << c.name;
    EXPECT_TRUE(SongInvariantsHold(f.song)) << c.name;
  }
}

TEST(EditTransposeForm, OkKeepsTheOffsetAndCancelLaterStillReturnsToThePitchAsRead) {
  TTransposeFixture f;
  f.form.Open();
  Step(f.form.Transpose_UpDown, 2);
  f.host.Calls.clear();
  f.form.Btn_OK->click();
  EXPECT_FALSE(f.form.isVisible());
  EXPECT_TRUE(f.host.TempoItemEnabled);
  EXPECT_EQ(f.host.Calls, QStringList{"clear import preview 62"});  // no syllables, no chord editor
  EXPECT_EQ(FirstKey(f.song), 62);

  // Reopening and cancelling after an OK still returns to the pitch as read, not to the +2 that OK
  // kept.
  f.form.Open();
  f.form.Btn_Cancel->click();
  EXPECT_EQ(PitchState(f.song), f.asRead);
}

// Chords found at the offset taken back belong to no pitch the song will have.
TEST(EditTransposeForm, CancelFromAnOffsetClearsTheImportAndFromZeroLeavesIt) {
  struct Case {
    int steps;
    QStringList calls;
  };
  // In the first case, three up and one down leave +2, and Cancel clears the import preview after
  // transposing back. In the second, three up and three down leave 0, and Cancel transposes but
  // clears nothing. Playback is off, so neither resumes.
  for (const Case& c : {Case{2, {"stop 62", "transposed 60", "clear import preview 60"}},
                        Case{0, {"stop 60", "transposed 60"}}}) {
    TTransposeFixture f;
    f.form.Open();
    Step(f.form.Transpose_UpDown, 3);
    Step(f.form.Transpose_UpDown, c.steps - 3);
    f.host.Calls.clear();
    f.form.Btn_Cancel->click();
    EXPECT_EQ(f.host.Calls, c.calls) << c.steps;
    EXPECT_EQ(PitchState(f.song), f.asRead);
  }
}

TEST(EditTransposeForm, OkTransposesAgainWhenTheSongHasSyllables) {
  TTransposeFixture f;
  SetSyllableLists(f.song, {{0, QStringLiteral("La")}});
  f.host.VisibleWindows = {TWindow::XFChords};
  f.host.Playing = true;
  f.form.Open();
  Step(f.form.Transpose_UpDown, -2);
  f.host.Calls.clear();
  // With a syllable at tick 0, OK transposes again at the kept -2, so key 58 stays 58, and
  // display-only ends last, whereas Cancel ends it first.
  f.form.Btn_OK->click();
  EXPECT_EQ(f.host.Calls, (QStringList{"stop 58", "transposed 58", "resume 58", "clear import preview 58",
                                       "end display-only 58"}));
}

TEST(EditTransposeForm, EveryWayOfClosingEnablesTempoAndOnlyOkKeepsTheOffset) {
  struct Road {
    const char* name;
    std::function<void(TEditTransposeForm&)> close;
    bool keeps;
  };
  const Road roads[] = {
      {"OK", [](TEditTransposeForm& form) { form.Btn_OK->click(); }, true},
      {"Cancel", [](TEditTransposeForm& form) { form.Btn_Cancel->click(); }, false},
      {"Escape", [](TEditTransposeForm& form) { QTest::keyClick(&form, Qt::Key_Escape); }, false},
      {"window manager", [](TEditTransposeForm& form) { form.close(); }, false},
  };
  // Each road starts fresh and steps to +4. Only OK keeps key 64 and TransposeVal 4; the others
  // return to 60 and 0.
  for (const Road& road : roads) {
    TTransposeFixture f;
    f.form.Open();
    ASSERT_FALSE(f.host.TempoItemEnabled) << road.name;
    Step(f.form.Transpose_UpDown, 4);
    road.close(f.form);
    EXPECT_FALSE(f.form.isVisible()) << road.name;
    EXPECT_TRUE(f.host.TempoItemEnabled) << road.name;
    EXPECT_EQ(FirstKey(f.song), road.keeps ? 64 : 60) << road.name;
    EXPECT_EQ(f.form.TransposeVal, road.keeps ? 4 : 0) << road.name;
  }
}

TEST(EditTransposeForm, TheResetForANewSongRunsNoHandler) {
  for (const bool onlyChords : {false, true}) {
    TTransposeFixture f;
    f.form.Open();
    Step(f.form.Transpose_UpDown, 3);
    f.form.CB_Intelligent->click();
    if (onlyChords) f.form.CB_OnlyChords->click();
    const std::string transposed = PitchState(f.song);
    f.host.Calls.clear();

    // The reset sets the offset display, the up-down, TransposeVal, Intelligent and mode 1 back to
    // their start without running handlers. So there are no host calls and the song stays
    // transposed, while only-chords keeps its state and the other controls are enabled to match
    // it.
    f.form.ResetTransposition();
    EXPECT_EQ(f.form.E_Transpose->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.form.CB_Intelligent->isChecked());
    EXPECT_TRUE(f.form.RB_Mode1->isChecked());
    EXPECT_EQ(f.form.TransposeVal, 0);
    EXPECT_EQ(f.form.Transpose_UpDown->Position(), 0);
    EXPECT_EQ(f.form.CB_OnlyChords->isChecked(), onlyChords);
    EXPECT_EQ(f.form.CB_Intelligent->isEnabled(), !onlyChords);
    EXPECT_EQ(ModesEnabled(f.form), QList<bool>(4, !onlyChords));
    EXPECT_TRUE(f.host.Calls.isEmpty());
    EXPECT_EQ(PitchState(f.song), transposed);
  }
}

TEST(EditTransposeForm, WithoutASongNoControlTouchesIt) {
  TTransposeFixture f;
  // With Loaded false, the arrows still change the displayed offset, but TransposeVal stays 0 and
  // the song keeps its pitch. Across Cancel, reopening and OK, the host records a single clear
  // import preview.
  f.host.Loaded = false;
  f.form.Open();
  Step(f.form.Transpose_UpDown, 3);
  EXPECT_EQ(f.form.E_Transpose->text(), QStringLiteral("3"));
  f.form.CB_Intelligent->click();
  f.form.CB_OnlyChords->click();
  f.form.Btn_Cancel->click();
  f.form.Open();
  f.form.Btn_OK->click();
  EXPECT_EQ(PitchState(f.song), f.asRead);
  EXPECT_EQ(f.form.TransposeVal, 0);
  EXPECT_EQ(f.host.Calls, QStringList{"clear import preview 60"});
}
