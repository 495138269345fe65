/*
 * Drives the tempo dialog through its real buttons and up-down arrows over a song whose tempo map
 * has one entry. It checks both the song's first tempo event and the ordered calls that the fake
 * main window records. The fixture's probe adds the hex bytes of that tempo event to every
 * recorded call, so a call list shows whether the host was told before or after the song changed.
 * The tests cover captions in both languages, layout on opening, the signed offset display,
 * applying only the change since the last OK, refusal of an impossible tempo, each way of closing,
 * the reset for a new song, and the dialog with no song loaded.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "components/AMEdit.h"
#include "EditHostFake.h"
#include "model/forms/LRB_EditTempo.h"
#include "model/SongModel.h"
#include "platform/widgets/Scaling.h"
#include "platform/widgets/UpDown.h"
#include "support/HandBuiltSong.h"
#include "support/ModelInvariants.h"
#include "support/NotifyRecorder.h"
#include "support/SongFixtures.h"

namespace {

// Space-separated lowercase hex pairs, so a tempo mismatch prints as readable bytes in the failure
// message.
std::string Hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// Walks track 0's event list and returns the first event with meta type 0x51, the MIDI set-tempo
// event, or nullptr when the track has none.
PtrMidiEvent FirstTempoEvent(const TSongModel& song) {
  for (PtrMidiEvent e = song.MidiTrack[0].TrkFirstEvent; e; e = e->NextEvent)
    if (e->MType == 0x51) return e;
  return nullptr;
}

// Clicks the up arrow for a positive count and the down arrow otherwise, |steps| times, so the
// offset moves through the up-down's own click handling; zero clicks nothing.
void Step(TUpDown* upDown, int steps) {
  QToolButton* arrow = steps > 0 ? upDown->UpButton() : upDown->DownButton();
  for (int i = 0; i < std::abs(steps); ++i) QTest::mouseClick(arrow, Qt::LeftButton);
}

// The window over a loaded song, with a main window that records what it is asked.
struct TTempoFixture {
  // Loads a song whose only tempo entry sits at tick 0 with `us` microseconds per quarter note, so
  // the default 500000 is 120 BPM. It then inserts two syllables at ticks 480 and 960 as lyrics,
  // so a tempo change has events to act on. The probe reads the tempo event afresh at each
  // recorded call.
  explicit TTempoFixture(std::int32_t us = 500000) {
    song.LoadSongData(TempoSongFile({{0, us}}), QStringLiteral("tempo.mid"));
    SetSyllableLists(song, {{480, QStringLiteral("Hal")}, {960, QStringLiteral("lo ")}});
    song.InsertLyrics();
    host.Probe = [this] { return QString::fromStdString(Hex(FirstTempoEvent(song)->Meta)); };
  }

  // Opens the window, moves the offset by `steps` and presses OK.
  void ApplySteps(int steps) {
    form.Open();
    Step(form.Tempo_UpDown, steps);
    form.Btn_OK->click();
  }

  std::string FirstTempo() const { return Hex(FirstTempoEvent(song)->Meta); }

  // Declared before host and form because the form is built from references to both, and members
  // are constructed in declaration order.
  TSongModel song;
  TEditHostFake host;
  TEditTempoForm form{song, host};
};

}  // namespace

// Each language scope builds a fresh fixture, so captions come from the language active at
// construction; only Cancel's caption differs between the two.
TEST(EditTempoForm, CaptionsAndRangeInBothLanguages) {
  for (const char* language : {"Deutsch", "Englisch"}) {
    const TLanguageScope scope(QString::fromLatin1(language));
    const TTempoFixture f;
    EXPECT_EQ(f.form.L_Tempo->text(), QStringLiteral("Tempo:"));
    EXPECT_EQ(f.form.Btn_OK->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.form.Btn_Cancel->text(),
              QString::fromLatin1(language) == QLatin1String("Deutsch") ? QStringLiteral("Abbrechen")
                                                                        : QStringLiteral("Cancel"));
    // The offset runs from -40 to +40 BPM and starts at 0, shown read-only.
    EXPECT_EQ(f.form.Tempo_UpDown->Min(), -40);
    EXPECT_EQ(f.form.Tempo_UpDown->Max(), 40);
    EXPECT_EQ(f.form.E_TempoDiff->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.form.E_TempoDiff->isReadOnly());
    EXPECT_EQ(f.form.E_Tempo->Alignment(), taRightJustify);
    EXPECT_TRUE(f.form.E_Tempo->isReadOnly());
    EXPECT_EQ(f.form.E_Tempo->Keys, TKeySets());
  }
}

TEST(EditTempoForm, OpensNonModalCentredWithTheFirstTempoAsRead) {
  QMainWindow mainWindow;
  mainWindow.setGeometry(60, 40, 900, 700);
  mainWindow.show();
  TSongModel song;
  song.LoadSongData(TempoSongFile({{0, 960000}}), QStringLiteral("tempo.mid"));
  TEditHostFake host;
  // Parented to a shown main window so that centring can be measured against it.
  TEditTempoForm form(song, host, &mainWindow);
  form.setWindowTitle(QStringLiteral("before"));
  form.Open();
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isModal());
  EXPECT_TRUE(mainWindow.isEnabled());
  // While the tempo dialog is open, the host's transpose item is disabled.
  EXPECT_FALSE(host.TransposeItemEnabled);
  EXPECT_TRUE(form.windowTitle().isEmpty());
  EXPECT_EQ(form.E_Tempo->text(), QStringLiteral("62"));  // 62.5 to the even neighbour
  const double factor = DpiFactor(form.screen());
  EXPECT_EQ(form.size(), QSize(ScaledSize(180, factor), ScaledSize(80, factor)));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(form.font().bold());
  EXPECT_EQ(form.font().families().value(0), QStringLiteral("Tahoma"));
  EXPECT_EQ(form.focusWidget(), form.Btn_Cancel);
  // The two centres may differ by at most 2 pixels in total, allowing for rounding.
  EXPECT_LE((form.frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength(), 2);

  // A first entry without a tempo as read shows the tempo in use.
  form.Btn_Cancel->click();
  // Reopening after Cancel reads the tempo map again, so this change made while the dialog was
  // closed is picked up.
  song.TempoArray[0].OriginalTempoLongint = 0;
  song.TempoArray[0].Tempo = 97;
  form.Open();
  EXPECT_EQ(form.E_Tempo->text(), QStringLiteral("97"));
}

TEST(EditTempoForm, TheOffsetShowsItsSign) {
  TTempoFixture f;
  f.form.Open();
  struct Case {
    int steps;
    const char* text;
  };
  // Steps accumulate across cases: 5 shows +5; -8 from there reaches -3; +3 reaches 0, shown as
  // +0; -45 stops at the minimum -40; +90 stops at +40. TempoDiff holds the same number without
  // the plus sign.
  for (const Case c : {Case{5, "+5"}, Case{-8, "-3"}, Case{3, "+0"}, Case{-45, "-40"}, Case{90, "+40"}}) {
    Step(f.form.Tempo_UpDown, c.steps);
    EXPECT_EQ(f.form.E_TempoDiff->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(QString::number(f.form.TempoDiff), QString::fromLatin1(c.text).remove(u'+'));
  }
  EXPECT_TRUE(f.host.Calls.isEmpty());  // moving the offset touches nothing
}

TEST(EditTempoForm, OkAppliesTheChangeSinceTheLastOkWhilePlaybackIsStopped) {
  TTempoFixture f;
  f.host.Playing = true;
  // 500000 µs is 120 BPM, and +5 gives 125 BPM, which is 60000000 / 125 = 480000 µs. The probe
  // shows stop recorded with the old bytes, and tempo changed and resume recorded with the new
  // ones.
  f.ApplySteps(5);
  EXPECT_EQ(f.FirstTempo(), Hex(TempoBytes(480000)));
  EXPECT_EQ(f.host.Calls, (QStringList{"stop 07 a1 20", "tempo changed 07 53 00", "resume 07 53 00"}));
  EXPECT_EQ(f.form.PrevTempoDiff, 5);
  EXPECT_EQ(f.song.HyphenArray[1].TimePosition, 960);  // 960 ticks at 125 BPM and TB 480
  EXPECT_TRUE(SongInvariantsHold(f.song));

  f.host.Calls.clear();
  f.host.Playing = false;
  f.ApplySteps(3);  // +8 shown, +3 applied
  // From 125 BPM the up-down moves from 5 to 8, giving 128 BPM, which is 60000000 / 128 = 468750
  // µs. Playback was not running, so no resume follows.
  EXPECT_EQ(f.FirstTempo(), Hex(TempoBytes(468750)));
  EXPECT_EQ(f.host.Calls, (QStringList{"stop 07 53 00", "tempo changed 07 27 0e"}));
  EXPECT_EQ(f.form.PrevTempoDiff, 8);
  EXPECT_FALSE(f.form.isVisible());
  EXPECT_TRUE(f.host.TransposeItemEnabled);
}

TEST(EditTempoForm, OkWithoutAMoveAndCancelChangeNothing) {
  TTempoFixture f;
  // With the offset unchanged, OK neither stops playback nor touches the song.
  f.ApplySteps(0);
  EXPECT_EQ(f.FirstTempo(), "07 a1 20");
  EXPECT_TRUE(f.host.Calls.isEmpty());

  f.form.Open();
  Step(f.form.Tempo_UpDown, 7);
  f.form.Btn_Cancel->click();
  EXPECT_EQ(f.FirstTempo(), "07 a1 20");
  EXPECT_TRUE(f.host.Calls.isEmpty());
  // Cancel leaves the up-down where it is: the next OK applies what it shows.
  EXPECT_EQ(f.form.Tempo_UpDown->Position(), 7);
  // Position 7 minus PrevTempoDiff 0 applies +7 to 120 BPM, and 60000000 / 127 is about 472441 µs.
  f.ApplySteps(0);
  EXPECT_EQ(f.FirstTempo(), Hex(TempoBytes(472441)));  // 127 BPM
}

TEST(EditTempoForm, ARefusedOffsetLeavesSongAndOffsetAsTheyWere) {
  // 2000000 µs is 30 BPM, and -5 gives 25 BPM. A further -30 since that OK would ask for -5 BPM,
  // which the dialog refuses with a message.
  TTempoFixture f(2000000);  // 30 BPM
  f.ApplySteps(-5);
  ASSERT_EQ(f.form.PrevTempoDiff, -5);
  const std::string applied = f.FirstTempo();
  f.host.Calls.clear();
  f.host.Playing = true;
  const TNotifyRecorder messages;
  f.ApplySteps(-30);  // 25 - 30 BPM
  EXPECT_EQ(f.FirstTempo(), applied);
  EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("The tempo cannot be changed by this value!")});
  // Playback is still stopped and resumed around the refused attempt, with no tempo changed call
  // between the two.
  EXPECT_EQ(f.host.Calls, (QStringList{"stop " + QString::fromStdString(applied),
                                       "resume " + QString::fromStdString(applied)}));
  // The up-down and display are moved back to the last applied offset, so the next OK starts again
  // from -5.
  EXPECT_EQ(f.form.PrevTempoDiff, -5);
  EXPECT_EQ(f.form.Tempo_UpDown->Position(), -5);
  EXPECT_EQ(f.form.E_TempoDiff->text(), QStringLiteral("-5"));
  EXPECT_TRUE(SongInvariantsHold(f.song));
}

TEST(EditTempoForm, EveryWayOfClosingEnablesTransposeAndOnlyOkChangesTheTempo) {
  struct Road {
    const char* name;
    std::function<void(TEditTempoForm&)> close;
    bool applies;
  };
  const Road roads[] = {
      {"OK", [](TEditTempoForm& form) { form.Btn_OK->click(); }, true},
      {"Cancel", [](TEditTempoForm& form) { form.Btn_Cancel->click(); }, false},
      {"Escape", [](TEditTempoForm& form) { QTest::keyClick(&form, Qt::Key_Escape); }, false},
      {"window manager", [](TEditTempoForm& form) { form.close(); }, false},
  };
  // Each road gets a fresh fixture. Stepping +10 gives 130 BPM, and only OK writes it into the
  // song.
  for (const Road& road : roads) {
    TTempoFixture f;
    f.form.Open();
    ASSERT_FALSE(f.host.TransposeItemEnabled) << road.name;
    Step(f.form.Tempo_UpDown, 10);
    road.close(f.form);
    EXPECT_FALSE(f.form.isVisible()) << road.name;
    EXPECT_TRUE(f.host.TransposeItemEnabled) << road.name;
    EXPECT_EQ(f.FirstTempo(), road.applies ? "07 0a e2" : "07 a1 20") << road.name;
  }
}

TEST(EditTempoForm, TheResetForANewSongRunsNoHandler) {
  TTempoFixture f;
  f.ApplySteps(5);
  f.form.Open();
  Step(f.form.Tempo_UpDown, 4);
  f.form.Btn_Cancel->click();
  f.host.Calls.clear();

  TSongModel next;
  next.LoadSongData(TempoSongFile({{0, 500000}}), QStringLiteral("next.mid"));
  // After OK at +5 and a cancelled move to +9, the reset zeroes the display, the up-down and
  // PrevTempoDiff without running the change handler, so TempoDiff keeps 9 and the song keeps 125
  // BPM.
  f.form.ResetOffset();
  EXPECT_EQ(f.form.E_TempoDiff->text(), QStringLiteral("0"));
  EXPECT_EQ(f.form.PrevTempoDiff, 0);
  EXPECT_EQ(f.form.Tempo_UpDown->Position(), 0);
  EXPECT_EQ(f.form.TempoDiff, 9);
  EXPECT_TRUE(f.host.Calls.isEmpty());
  EXPECT_EQ(f.FirstTempo(), Hex(TempoBytes(480000)));

  // The next OK applies the offset it shows, not the change since the old song's OK.
  f.song = std::move(next);
  // The new song is at 120 BPM, and stepping to 2 applies 2 - 0. 60000000 / 122 is about 491803
  // µs.
  f.ApplySteps(2);
  EXPECT_EQ(f.FirstTempo(), Hex(TempoBytes(491803)));  // 122 BPM
}

TEST(EditTempoForm, WithoutASongNoControlTouchesIt) {
  TSongModel song;
  TEditHostFake host;
  // With Loaded false, Open leaves the tempo field empty and OK calls nothing on the host and
  // keeps PrevTempoDiff at 0. Closing still re-enables the transpose item.
  host.Loaded = false;
  TEditTempoForm form(song, host);
  form.Open();
  EXPECT_TRUE(form.E_Tempo->text().isEmpty());
  Step(form.Tempo_UpDown, 3);
  form.Btn_OK->click();
  EXPECT_TRUE(host.Calls.isEmpty());
  EXPECT_EQ(form.PrevTempoDiff, 0);
  EXPECT_TRUE(host.TransposeItemEnabled);
}
