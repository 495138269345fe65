// The transport in the main window, offscreen, with the real handlers: the
// player on the recording output, its ticks and the timers' ticks run by hand
// on an injected clock.
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include "chords/xf/forms/LRB_XFChords.h"
#include "components/NewTrackBar.h"
#include "platform/VrTimer.h"
#include "platform/widgets/PlusMemo.h"
#include "platform/widgets/UpDown.h"
#include "platform/widgets/VrUserLed.h"
#include "playback/forms/LRB_MidiPlayer.h"
#include "shell/forms/LRB_Options.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/ChordLyricsSong.h"
#include "support/FakeClock.h"
#include "support/SmfBuilder.h"
#include "support/QtPrinters.h"

namespace {

QPoint HandleCentre(TNewTrackBar& bar) {
  // Mirrors how QSlider fills its own style option, so the handle rectangle matches what is drawn.
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.orientation = bar.orientation();
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = option.sliderValue = bar.value();
  // Qt draws a vertical slider's minimum at the bottom unless its appearance is inverted, hence
  // the negation for vertical bars.
  option.upsideDown = bar.orientation() == Qt::Horizontal ? bar.invertedAppearance() : !bar.invertedAppearance();
  option.subControls = QStyle::SC_SliderHandle;
  return bar.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &bar).center();
}

// 480 ticks per quarter at 100 BPM (1.25 ms a tick): the title, the singer,
// then a line of syllables from tick 480 on.
QByteArray TitledSong() {
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  // 600000 µs per quarter over 480 ticks gives 1.25 ms per tick. The title block has four entries,
  // at ticks 0, 4, 8 and 12.
  track.Tempo(600000).At(0).Lyric("Song ").At(4).Lyric("\r").At(8).Lyric("Singer ").At(12).Lyric("\r");
  std::uint32_t tick = 480;
  // The syllables sit at ticks 480, 720 and 960, which is 600, 900 and 1200 ms. The song ends at
  // tick 1200, or 1500 ms.
  for (const char* syllable : {"Hel", "lo ", "world "}) {
    track.At(tick).Lyric(syllable).NoteOn(0, 60, 100).At(tick + 200).NoteOff(0, 60);
    tick += 240;
  }
  track.At(tick).End();
  return file.Bytes();
}

}  // namespace

class Transport : public MainWindowTest {
 protected:
  void SetUp() override {
    StartProgram();
    // Switches the window to the real transport handlers for every test in this suite.
    Main().RealTransport = true;
  }
  void Open(const QByteArray& bytes = SongWithLyrics()) {
    Main().DateiOeffnen(WriteSong("song.mid", bytes));
    ASSERT_TRUE(Main().MidiFileLoaded);
    // Opening a song itself logs calls, highlights and settings writes. Clearing them leaves each
    // test with only its own effects.
    Main().Calls.clear();
    Main().Highlights.clear();
    TakeWrittenNames();
  }
  TMidiPlayer& Player() const { return *Windows().MidiPlayer; }
  void TickAt(std::int32_t ms) {
    // The fake clock is set relative to the player's start time. After one player tick, the
    // player's position is exactly ms after that start.
    clock_.Set(std::int64_t(Player().StartTime.load()) + ms);
    Player().PlayerTimerTimer();
  }
  // A key as the platform delivers it: to the active window.
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false,
           QWindow* window = nullptr) {
    // The key codes Qt::Key_A to Qt::Key_Z match ASCII capitals, so lowering the QChar gives the
    // typed letter. Only space and letters carry text; other keys send none.
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ")
                         : key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(key)).toLower()
                                                                 : QString();
    // The event is fed in through the platform input path, so application-wide filters and the
    // active window receive it as they would a real key.
    qt_handleKeyEvent(window ? window : Main().windowHandle(), type, key, modifiers, text, autoRepeat);
  }
  void Press(int key, Qt::KeyboardModifiers modifiers = {}, QWindow* window = nullptr) {
    Key(QEvent::KeyPress, key, modifiers, false, window);
    Key(QEvent::KeyRelease, key, modifiers, false, window);
  }
  bool PlayLight() const { return Main().PlayLED->Active(); }
  bool RecLight() const { return Main().RecLED->Active(); }
  int VolumeWrites() {
    // Counts only the VolumeValue writes since the last call, and clears the record as it reads.
    return int(TakeWrittenNames().count(QStringLiteral("VolumeValue")));
  }

  TFakeClock clock_;
};

TEST_F(Transport, TheTopPanelsFreeBandHoldsTheButtonsTheLightsAndTheHiddenVolumeLabel) {
  QStringList captions;
  for (QPushButton* b : {Main().Btn_Play, Main().Btn_Stop, Main().Btn_Rew, Main().Btn_Frwd, Main().Btn_Rec}) {
    captions << b->text();
    EXPECT_EQ(b->parentWidget(), Main().PanelTop);
    EXPECT_FALSE(b->geometry().intersects(Main().L_SongPosition->geometry()));
    EXPECT_FALSE(b->geometry().intersects(Main().PanelSlider->geometry()));
    EXPECT_TRUE(Main().PanelTop->rect().contains(b->geometry()));
  }
  EXPECT_EQ(captions, QStringList({"Play", "Stop", "Rew", "Frwd", "Rec"}));
  EXPECT_EQ(Main().PlayLED->OnColor(), QColor(0x00, 0xFF, 0x00));
  EXPECT_EQ(Main().RecLED->OnColor(), QColor(0xFF, 0x00, 0x00));
  EXPECT_FALSE(PlayLight());
  EXPECT_FALSE(RecLight());
  EXPECT_EQ(Main().L_Volume->text(), "Vol");
  EXPECT_EQ(Main().L_Volume->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(Main().L_Volume->isVisible());
  // The display timer refreshes every 30 ms. Both timers use synchronised events.
  EXPECT_EQ(Main().DisplayTimer->Interval(), 30);
  EXPECT_TRUE(Main().DisplayTimer->SyncEvent);
  EXPECT_TRUE(Main().TransportTimer->SyncEvent);
}

TEST_F(Transport, ClickingTheVolumeLabelShowsAndHidesTheVolumePanel) {
  Main().L_Volume->show();
  QTest::mouseClick(Main().L_Volume, Qt::LeftButton);
  EXPECT_TRUE(Main().PanelVolume->isVisible());
  // The panel's Tag property follows its visibility: 1 when shown, 0 when hidden.
  EXPECT_EQ(Main().PanelVolume->property("Tag").toInt(), 1);
  QTest::mouseClick(Main().L_Volume, Qt::LeftButton);
  EXPECT_FALSE(Main().PanelVolume->isVisible());
  EXPECT_EQ(Main().PanelVolume->property("Tag").toInt(), 0);
}

TEST_F(Transport, PlayLightsThePlayLightRunsTheDisplayAndStopSilencesAndDetachesNothing) {
  Open();
  QTest::mouseClick(Main().Btn_Play, Qt::LeftButton);
  EXPECT_TRUE(Player().Playing);
  EXPECT_TRUE(PlayLight());
  EXPECT_FALSE(RecLight());
  EXPECT_TRUE(Main().DisplayTimer->Enabled());
  EXPECT_FALSE(Main().PosSliderFollows);
  // Focus moves to the position slider only once the button is released, so the click must include
  // a release.
  EXPECT_TRUE(Main().PosSlider->hasFocus());  // after the button's release
  TickAt(700);
  midiOutput_->Clear();
  QTest::mouseClick(Main().Btn_Stop, Qt::LeftButton);
  EXPECT_FALSE(Player().Playing);
  EXPECT_FALSE(PlayLight());
  EXPECT_FALSE(Main().DisplayTimer->Enabled());
  EXPECT_TRUE(Main().PosSliderFollows);
  // Stopping sends a silencing burst of 32 messages, two controller messages on each of the 16
  // channels. The player keeps its position of 700 ms.
  EXPECT_EQ(midiOutput_->Messages().size(), 32u);
  EXPECT_EQ(Player().TimePosition(), 700);
}

TEST_F(Transport, APlayThatCannotOpenThePortLightsNothingAndTheSliderKeepsFollowing) {
  // A recording output whose only device cannot be opened. The program must restart to pick up the
  // new output.
  midiOutput_ = std::make_shared<TMidiOutputRecording>(
      std::vector<TRecordingDevice>{{QStringLiteral("Recorder"), false, true}});
  EndProgram();
  UseMidiOutputForTests(midiOutput_);
  StartProgram();
  Main().RealTransport = true;
  Open();
  Main().Btn_PlayClick();
  EXPECT_FALSE(Player().Playing);
  EXPECT_FALSE(PlayLight());
  EXPECT_FALSE(Main().DisplayTimer->Enabled());
  EXPECT_TRUE(Main().PosSliderFollows);
  Main().Btn_RecClick();
  EXPECT_FALSE(PlayLight());
  EXPECT_FALSE(RecLight());
  EXPECT_FALSE(Main().RecordingTiming);
  EXPECT_FALSE(Main().DisplayTimer->Enabled());
  // A port that cannot be opened for Play or Rec leaves everything stopped and shows no message.
  EXPECT_TRUE(notes_.Messages.empty());
}

TEST_F(Transport, APortLostWhilePlayingPutsOutTheLightAndKeepsThePositionAndPlaySaysItIsGone) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  Open();
  midiOutput_->LoseAfter(0, 1);
  QTest::mouseClick(Main().Btn_Play, Qt::LeftButton);
  ASSERT_TRUE(PlayLight());
  TickAt(650);  // the first note, at 600 ms, went out
  ASSERT_TRUE(Player().Playing);
  TickAt(950);  // its end, at 850 ms, meets the lost port
  EXPECT_FALSE(Player().Playing);
  // The player stops on the timer tick. The window learns of it through a queued event, so the
  // light goes out only after that event is processed.
  QCoreApplication::processEvents();
  EXPECT_FALSE(PlayLight());
  EXPECT_FALSE(Main().DisplayTimer->Enabled());
  EXPECT_TRUE(Main().PosSliderFollows);
  // The position where the port was lost is kept, both on the slider and in the player.
  EXPECT_EQ(Main().PosSlider->value(), 950);
  EXPECT_EQ(Player().TimePosition(), 950);
  EXPECT_EQ(notes_.Texts(), QStringList("The midi output \"Recorder\" can no longer be reached. Playback has stopped."));

  notes_.Messages.clear();
  QTest::mouseClick(Main().Btn_Play, Qt::LeftButton);
  EXPECT_FALSE(Player().Playing);
  EXPECT_FALSE(PlayLight());
  // The next Play finds the port gone. It shows a shorter message and does not move the position.
  EXPECT_EQ(notes_.Texts(), QStringList("The midi output \"Recorder\" cannot be reached."));
  EXPECT_EQ(Player().TimePosition(), 950);
}

TEST_F(Transport, StopWhileStoppedRewindsTheDisplayAndTheHighlight) {
  Open();
  Main().PosSlider->setValue(1500);
  // Moving the slider by hand updates the position label while stopped, so the label later
  // returning to "1:01" shows that Stop rewound it.
  EXPECT_NE(Main().L_SongPosition->text(), "1:01");
  Player().MoveToTimePosition(1500);
  Main().CurrentHyphen = 5;
  Main().Highlights.clear();
  // Stop while already stopped rewinds to 0 and refreshes the slider, its tooltip, the label and
  // the tempo tooltip.
  Main().Btn_StopClick();
  EXPECT_EQ(Player().TimePosition(), 0);
  EXPECT_EQ(Main().L_SongPosition->text(), "1:01");
  EXPECT_EQ(Main().PosSlider->value(), 0);
  EXPECT_EQ(Main().PosSlider->toolTip(), "0 ms");
  EXPECT_EQ(Main().L_SongPosition->toolTip(), "Tempo: " + QString::number(Main().TempoArray[0].Tempo));
  // The highlight at 0 decides: nothing is current before the first syllable.
  EXPECT_EQ(Main().CurrentHyphen, -1);
  ASSERT_FALSE(Main().Highlights.empty());
  EXPECT_EQ(Main().Highlights.back(), 0);
}

TEST_F(Transport, RecWhileTheTextIsEditedOnlySaysSo) {
  Open();
  Main().EditingText = true;
  Main().Btn_RecClick();
  EXPECT_EQ(notes_.Texts(), QStringList{"Please exit edit mode first!"});
  EXPECT_FALSE(Player().Playing);
  EXPECT_FALSE(Main().RecordingTiming);
}

TEST_F(Transport, RecPlaysWithBothLightsAndStartsTappingAtTheFirstEntryUnlessItWentOnAlready) {
  Open();
  Main().Btn_RecClick();
  EXPECT_TRUE(Main().RecordingTiming);
  EXPECT_TRUE(PlayLight());
  EXPECT_TRUE(RecLight());
  EXPECT_TRUE(Player().Playing);
  // Rec starts tapping at entry 0 from its initial state, and highlights it.
  EXPECT_EQ(Main().CurrentHyphen, 0);
  EXPECT_EQ(Main().Highlights, std::vector<std::int32_t>{0});
  Main().Btn_StopClick();
  EXPECT_FALSE(Main().RecordingTiming);
  EXPECT_FALSE(RecLight());
  Main().CurrentHyphen = 3;
  // When a current entry has already been set, Rec keeps it instead of going back to 0.
  Main().Btn_RecClick();
  EXPECT_EQ(Main().CurrentHyphen, 3);
  Main().Btn_PlayClick();  // Play ends the recording and goes on playing
  EXPECT_FALSE(Main().RecordingTiming);
  EXPECT_FALSE(RecLight());
  EXPECT_TRUE(PlayLight());
}

TEST_F(Transport, HoldingFrwdMovesATenthOfASecondPerTickFasterUnderShiftAndCtrl) {
  Open();
  QTest::mousePress(Main().Btn_Frwd, Qt::LeftButton);
  EXPECT_TRUE(Main().TransportTimer->Enabled());
  EXPECT_FALSE(Main().PosSliderFollows);
  // Each timer tick moves 100 ms. The tick interval is 50 ms with no key held, 20 ms with Ctrl,
  // and 5 ms with Shift, whether or not Ctrl is also held.
  const std::vector<std::tuple<bool, bool, int>> steps{{false, false, 50}, {true, false, 5}, {false, true, 20},
                                                       {true, true, 5}};
  int expected = 0;
  for (const auto& [ctrl, shift, interval] : steps) {
    Main().CtrlKeyDown = ctrl;
    Main().ShiftKeyDown = shift;
    Main().TransportTimerTimer();
    expected += 100;
    EXPECT_EQ(Main().PosSlider->value(), expected);
    EXPECT_EQ(Main().TransportTimer->Interval(), interval);
  }
  EXPECT_EQ(Main().PosSlider->toolTip(), "400 ms");
  while (Main().PosSlider->value() < Main().SongLength) Main().TransportTimerTimer();
  // One extra tick past the end shows that the position is clamped at SongLength.
  Main().TransportTimerTimer();
  EXPECT_EQ(Main().PosSlider->value(), Main().SongLength);
  // Releasing the button stops the timer and moves the player to the slider's position. The player
  // stays stopped because it was stopped when the button was pressed.
  QTest::mouseRelease(Main().Btn_Frwd, Qt::LeftButton);
  EXPECT_FALSE(Main().TransportTimer->Enabled());
  EXPECT_EQ(Player().TimePosition(), Main().SongLength);
  EXPECT_FALSE(Player().Playing);
  EXPECT_TRUE(Main().PosSliderFollows);
  EXPECT_TRUE(Main().PosSlider->hasFocus());

  QTest::mousePress(Main().Btn_Rew, Qt::LeftButton);
  // A hundred 100-ms steps back are enough here to reach the start, where the position is clamped
  // at 0.
  for (int k = 0; k < 100; ++k) Main().TransportTimerTimer();
  EXPECT_EQ(Main().PosSlider->value(), 0);
  QTest::mouseRelease(Main().Btn_Rew, Qt::LeftButton);
}

TEST_F(Transport, RewDuringPlaybackStopsSeeksAndResumesOnReleaseButNotWhenStopped) {
  Open();
  Main().Btn_PlayClick();
  TickAt(2000);
  Main().DisplayTimerTimer();
  // Pressing the button during playback stops the player first. Each following tick then moves
  // back 100 ms: 2000 → 1900 → 1800.
  QTest::mousePress(Main().Btn_Rew, Qt::LeftButton);
  EXPECT_FALSE(Player().Playing);
  EXPECT_FALSE(PlayLight());
  Main().TransportTimerTimer();
  Main().TransportTimerTimer();
  const int position = Main().PosSlider->value();
  EXPECT_EQ(position, 2000 - 200);
  QTest::mouseRelease(Main().Btn_Rew, Qt::LeftButton);
  EXPECT_TRUE(Player().Playing);
  EXPECT_TRUE(PlayLight());
  EXPECT_EQ(Player().TimePosition(), position);

  // A rewind that begins stopped moves back one step, 1800 → 1700, and does not resume on release.
  Main().Btn_StopClick();
  QTest::mousePress(Main().Btn_Rew, Qt::LeftButton);
  Main().TransportTimerTimer();
  QTest::mouseRelease(Main().Btn_Rew, Qt::LeftButton);
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(Player().TimePosition(), position - 100);
}

TEST_F(Transport, AClickBesideTheComputedThumbStepsAndOneOnItDrags) {
  Open();
  TNewTrackBar& slider = *Main().PosSlider;
  slider.setValue(Main().SongLength / 2);
  const int thumb = slider.PositionToPixel(slider.value());
  const int y = slider.height() / 2;
  struct TCase {
    int Dx;
    bool Steps;
    int Direction;
  };
  // The thumb's hit area is offset from PositionToPixel. Clicks 4 px left and 14 px right of it
  // still grab the thumb for a drag, while clicks 6 px left and 15 px right step back or forward
  // with the transport timer.
  for (const TCase& c : {TCase{-4, false, 0}, TCase{-6, true, -1}, TCase{14, false, 0}, TCase{15, true, 1}}) {
    const int before = slider.value();
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(thumb + c.Dx, y));
    // A press never page-steps the value; only the timer's steps move it.
    EXPECT_EQ(slider.value(), before) << c.Dx;  // no page step
    EXPECT_EQ(Main().TransportTimer->Enabled(), c.Steps) << c.Dx;
    EXPECT_EQ(slider.isSliderDown(), !c.Steps) << c.Dx;
    if (c.Steps) {
      EXPECT_EQ(Main().TransportDirection, c.Direction) << c.Dx;
    }
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(thumb + c.Dx, y));
    EXPECT_FALSE(Main().TransportTimer->Enabled());
    // Every release, whether of a drag or of a step, seeks the player to the slider's value.
    EXPECT_EQ(Player().TimePosition(), slider.value());
  }
}

TEST_F(Transport, TheDisplayTimerFollowsThePlayerAndHighlightsAheadOfIt) {
  Open();
  Main().LyricsOffset = 25;
  Main().Btn_PlayClick();
  TickAt(1250);
  Main().DisplayTimerTimer();
  EXPECT_EQ(Main().PosSlider->value(), 1250);
  EXPECT_EQ(Main().PosSlider->toolTip(), "1.250 s");
  // 1250 ms at 600 ms a beat is two whole beats, so the position is the third beat of bar 1. At
  // 1.25 ms a tick, that is also tick 1000.
  EXPECT_EQ(Main().L_SongPosition->text(), "1:03");  // 100 BPM: a beat every 600 ms
  // The highlight runs 50 ms ahead of the player, plus the lyrics offset: 1250 + 25 + 50 = 1325.
  EXPECT_EQ(Main().Highlights, std::vector<std::int32_t>{1250 + 25 + 50});
  EXPECT_EQ(Main().SongPositionTicks, 1000);
  Main().RecordingTiming = true;
  TickAt(1300);
  Main().DisplayTimerTimer();
  // While tapping is recorded, the display timer adds no highlights.
  EXPECT_EQ(Main().Highlights.size(), 1u);  // not while recording
}

TEST_F(Transport, AtTheEndOfTheSongTheDisplayStandsAtTheStartAndTheTappedTimesAreWrittenOnce) {
  Open();
  Main().Btn_RecClick();
  TickAt(650);
  Press(Qt::Key_Space);
  ASSERT_TRUE(Main().TextChanged);
  const std::int32_t length = Player().SongLength;
  // Moving 2501 ms past the song's end makes the player stop itself.
  TickAt(length + 2501);
  ASSERT_FALSE(Player().Playing);
  // The stop reaches the window as a queued event, which must be processed before the display tick
  // resets the state.
  QCoreApplication::processEvents();  // the queued close
  Main().DisplayTimerTimer();
  EXPECT_FALSE(Main().DisplayTimer->Enabled());
  EXPECT_FALSE(Main().TextChanged);
  EXPECT_EQ(Main().L_SongPosition->text(), "1:01");
  EXPECT_EQ(Main().PosSlider->value(), 0);
  EXPECT_EQ(Main().PosSlider->toolTip(), "0 ms");
  EXPECT_EQ(Player().TimePosition(), 0);
  EXPECT_FALSE(PlayLight());
  EXPECT_FALSE(RecLight());
  EXPECT_FALSE(Main().RecordingTiming);
  // The tap at 650 ms is written back to entry 3 when playback ends. TextChanged is cleared, so
  // the same times are not written a second time.
  EXPECT_EQ(Main().HyphenArray[3].TimePosition, 650);  // the first syllable after the title block
  // The slider follows drags again.
  Main().PosSlider->setValue(1300);
  EXPECT_EQ(Main().PosSlider->toolTip(), "1.300 s");
  EXPECT_NE(Main().L_SongPosition->text(), "1:01");
}

// --- Volume ---------------------------------------------------------------------------

TEST_F(Transport, TheVolumeSlidersTopIsLoudestAndUpAndTheWheelTurnItUp) {
  Main().L_VolumeClick();
  TNewTrackBar& volume = *Main().VolSlider;
  volume.setValue(0);
  // The handle sits higher at value 0 than at 130, so the top of the slider is the low slider
  // value.
  const int loudest = HandleCentre(volume).y();
  volume.setValue(130);
  const int silent = HandleCentre(volume).y();
  EXPECT_LT(loudest, silent);
  EXPECT_EQ(Main().VolumeValue, 0);

  volume.setValue(30);
  volume.setFocus();
  QTest::keyClick(&volume, Qt::Key_Up);
  // VolumeValue reads as 130 minus the slider value: 130 reads as 0, and 30 reads as 100. Key_Up
  // lowers the slider value by 1, so the volume becomes 101.
  EXPECT_EQ(Main().VolumeValue, 101);
  QWheelEvent up(QPointF(5, 5), volume.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&volume, &up);
  EXPECT_GT(Main().VolumeValue, 101);
}

TEST_F(Transport, TheVolumeIsStoredOnceTheSliderRests) {
  Main().L_VolumeClick();
  TNewTrackBar& volume = *Main().VolSlider;
  ASSERT_EQ(volume.value(), 30);
  TakeWrittenNames();
  // A drag over the whole range: one write, at the release.
  const QPoint start = HandleCentre(volume);
  QTest::mousePress(&volume, Qt::LeftButton, {}, start);
  // Moving one pixel at a time down to the bottom changes the value many times, yet nothing may be
  // stored before the release.
  for (int y = start.y(); y <= volume.height(); ++y) {
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x(), y), volume.mapToGlobal(QPointF(start.x(), y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&volume, &move);
  }
  EXPECT_EQ(VolumeWrites(), 0);
  QTest::mouseRelease(&volume, Qt::LeftButton, {}, QPoint(start.x(), volume.height()));
  EXPECT_EQ(VolumeWrites(), 1);
  EXPECT_EQ(StoredString("VolumeValue"), QString::number(Main().VolumeValue));
  EXPECT_EQ(Main().VolumeValue, 0);

  // A key step: stored once it has rested for half a second.
  volume.setFocus();
  // Two key steps from volume 0 give 2. The store timer restarts with each step, so only one write
  // happens, when its 500 ms tick comes.
  QTest::keyClick(&volume, Qt::Key_Up);
  QTest::keyClick(&volume, Qt::Key_Up);
  EXPECT_EQ(VolumeWrites(), 0);
  EXPECT_TRUE(Main().VolumeStoreTimer->Enabled());
  EXPECT_EQ(Main().VolumeStoreTimer->Interval(), 500);
  Main().VolumeStoreTimer->Tick();
  EXPECT_EQ(VolumeWrites(), 1);
  EXPECT_EQ(StoredString("VolumeValue"), "2");
  EXPECT_FALSE(Main().VolumeStoreTimer->Enabled());

  // A write still pending when the program ends.
  QTest::keyClick(&volume, Qt::Key_Up);
  // A step whose timer has not fired yet is still written once when the program ends.
  EndProgram();
  EXPECT_EQ(VolumeWrites(), 1);
  EXPECT_EQ(StoredString("VolumeValue"), "3");
}

// --- Keys -----------------------------------------------------------------------------

TEST_F(Transport, TheKeysPlayStopRecordAndSeek) {
  Open();
  Press(Qt::Key_P);
  EXPECT_TRUE(Player().Playing);
  TickAt(1000);
  Press(Qt::Key_S);
  EXPECT_FALSE(Player().Playing);
  Press(Qt::Key_S);
  // S while stopped rewinds to 0.
  EXPECT_EQ(Player().TimePosition(), 0);  // the rewind
  Press(Qt::Key_Return);
  EXPECT_TRUE(Player().Playing);
  Press(Qt::Key_0, Qt::KeypadModifier);
  EXPECT_FALSE(Player().Playing);
  Press(Qt::Key_Asterisk, Qt::KeypadModifier);
  EXPECT_TRUE(Main().RecordingTiming);
  EXPECT_TRUE(Player().Playing);
  // P is ignored while tapping, so a stray key cannot end the recording.
  Press(Qt::Key_P);  // nothing while recording
  EXPECT_TRUE(Main().RecordingTiming);
  // Pressing keypad minus ends the recording, stops the player and starts a backward seek.
  // Releasing it stops the seek timer.
  Key(QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier);  // ends recording, seeks back
  EXPECT_FALSE(Main().RecordingTiming);
  EXPECT_FALSE(Player().Playing);
  EXPECT_TRUE(Main().TransportTimer->Enabled());
  EXPECT_EQ(Main().TransportDirection, -1);
  Key(QEvent::KeyRelease, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_FALSE(Main().TransportTimer->Enabled());
  Key(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Main().TransportDirection, 1);
  Key(QEvent::KeyRelease, Qt::Key_Plus, Qt::KeypadModifier);
  Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  Key(QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(Main().ShiftKeyDown);
  EXPECT_TRUE(Main().CtrlKeyDown);
  // Shift and Ctrl are tracked from their own key presses and releases. They drive the faster seek
  // intervals.
  Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
  Key(QEvent::KeyRelease, Qt::Key_Control);
  EXPECT_FALSE(Main().ShiftKeyDown);
  EXPECT_FALSE(Main().CtrlKeyDown);
  EXPECT_FALSE(Player().Playing);  // a key seek does not resume
}

TEST_F(Transport, AHeldPageDownStartsOneSeekAndItsReleaseSeeksThePlayerOnceAndLeavesItStopped) {
  Open();
  Main().Btn_PlayClick();
  TickAt(2000);
  Main().DisplayTimerTimer();
  Key(QEvent::KeyPress, Qt::Key_PageDown);
  EXPECT_FALSE(Player().Playing);
  EXPECT_TRUE(Main().TransportTimer->Enabled());
  const int calls = int(Main().Calls.count("stop"));
  for (int k = 0; k < 5; ++k) {  // the platform's auto-repeat
    // Auto-repeated release and press pairs neither stop the player again nor restart the seek.
    // Five ticks therefore move 500 ms, from 2000 to 1500.
    Key(QEvent::KeyRelease, Qt::Key_PageDown, {}, true);
    Key(QEvent::KeyPress, Qt::Key_PageDown, {}, true);
    Main().TransportTimerTimer();
  }
  EXPECT_EQ(Main().Calls.count("stop"), calls);
  EXPECT_TRUE(Main().TransportTimer->Enabled());
  EXPECT_EQ(Main().PosSlider->value(), 2000 - 500);
  // Only the real release seeks the player. It seeks once, to 1500, and leaves the player stopped.
  Key(QEvent::KeyRelease, Qt::Key_PageDown);
  EXPECT_FALSE(Main().TransportTimer->Enabled());
  EXPECT_EQ(Player().TimePosition(), 1500);
  EXPECT_FALSE(Player().Playing);
}

TEST_F(Transport, TheEnterThatConfirmsAMenuItemDoesNotPlayTheNextOneDoes) {
  Open();
  QMenu* menu = Main().MainMenu_XFChords;
  menu->popup(Main().mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QAction* item = Main().Item("PM_XFChordsShow");
  ASSERT_TRUE(item->isEnabled());
  const bool checked = item->isChecked();
  menu->setActiveAction(item);
  // fCurrSelMenuItem follows the menu's active action. It is cleared once the menu closes, so the
  // next Return is treated as a transport key.
  EXPECT_EQ(Main().fCurrSelMenuItem, item);
  Press(Qt::Key_Return, {}, menu->windowHandle());
  EXPECT_FALSE(Player().Playing);
  EXPECT_NE(item->isChecked(), checked);  // the menu took it
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(Main().fCurrSelMenuItem, nullptr);
  Press(Qt::Key_Return);
  EXPECT_TRUE(Player().Playing);
}

TEST_F(Transport, NoKeyActsWhileEditingIgnoringTheOptionsAreShownOrForARepeat) {
  Open();
  const auto tryPlay = [&] {
    Press(Qt::Key_P);
    return Player().Playing.load();
  };
  Main().EditingText = true;
  EXPECT_FALSE(tryPlay());
  Main().EditingText = false;
  Main().IgnorePlayerCommands = true;
  EXPECT_FALSE(tryPlay());
  Main().IgnorePlayerCommands = false;
  Windows().OptionsForm->show();
  EXPECT_FALSE(tryPlay());
  Windows().OptionsForm->hide();
  // A press marked as auto-repeat does not start playback; the next ordinary press of P does.
  Key(QEvent::KeyPress, Qt::Key_P, {}, true);
  EXPECT_FALSE(Player().Playing);
  EXPECT_TRUE(tryPlay());
}

TEST_F(Transport, AFieldTheUserTypesIntoKeepsTheTypingKeysButNotThePageKeys) {
  Open();
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* upDown = new TUpDown(&window);
  upDown->move(0, 40);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  // Typing keys stay with a focused line edit. Return adds no text, so the field holds "p ".
  for (int key : {Qt::Key_P, Qt::Key_Return, Qt::Key_Space}) Press(key, {}, window.windowHandle());
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(edit->text(), "p ");
  // Page keys still seek from inside a text field.
  Key(QEvent::KeyPress, Qt::Key_PageUp, {}, false, window.windowHandle());
  EXPECT_TRUE(Main().TransportTimer->Enabled());
  Key(QEvent::KeyRelease, Qt::Key_PageUp, {}, false, window.windowHandle());
  EXPECT_FALSE(Main().TransportTimer->Enabled());

  // With the focus on the up-down's text field, P and S act as transport keys again.
  upDown->Text()->setFocus();
  Press(Qt::Key_P, {}, window.windowHandle());
  EXPECT_TRUE(Player().Playing);
  Press(Qt::Key_S, {}, window.windowHandle());
  EXPECT_FALSE(Player().Playing);
}

TEST_F(Transport, TheChordEditorsMemoKeepsTheTypingKeysOnALyricLine) {
  Open(ChordLyricsSong());
  Main().Item("PM_XFChordsEdit")->trigger();
  TXFChordsForm& editor = *Windows().XFChordsForm;
  ASSERT_TRUE(editor.isVisible());
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  QApplication::processEvents();
  editor.Memo->setFocus();
  editor.Memo->SetCaret(3, 2);
  ASSERT_TRUE(editor.Memo->isReadOnly());
  ASSERT_EQ(QApplication::focusWidget(), editor.Memo);
  Press(Qt::Key_P, {}, editor.windowHandle());
  EXPECT_FALSE(Player().Playing);
  EXPECT_EQ(editor.Memo->LineText(3), "[Hello world]");
}

// --- Tap timing -----------------------------------------------------------------------

TEST_F(Transport, SpaceTapsTheSyllablesAndStopWritesThemBackOnce) {
  Open(TitledSong());
  // The Rec button hands the focus to the slider, so the Space presses reach the tap handler.
  QTest::mouseClick(Main().Btn_Rec, Qt::LeftButton);  // the focus goes to the slider
  TickAt(620);
  Press(Qt::Key_Space);
  TickAt(930);
  Press(Qt::Key_Space);
  ASSERT_EQ(Main().HyphenArray[4].Text, "Hel");
  // The four title-block entries sit at ticks 108, 112, 116 and 120 in the working copy.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Main().dHyphenArray[std::size_t(i)].SongPosition, 108 + 4 * i) << i;
  // Taps at 620 and 930 ms go to entries 4 and 5 of the working copy. HyphenArray keeps 600 ms
  // until the song stops.
  EXPECT_EQ(Main().dHyphenArray[4].TimePosition, 620);
  EXPECT_EQ(Main().dHyphenArray[5].TimePosition, 930);
  EXPECT_EQ(Main().CurrentHyphen, 5);
  EXPECT_TRUE(Main().TextChanged);
  EXPECT_EQ(Main().HyphenArray[4].TimePosition, 600);  // not yet written back
  Main().Btn_StopClick();
  EXPECT_FALSE(Main().TextChanged);
  EXPECT_EQ(Main().HyphenArray[4].TimePosition, 620);
  // At 1.25 ms a tick, 620 ms becomes tick 496 and 930 ms becomes tick 744.
  EXPECT_EQ(Main().HyphenArray[4].SongPosition, 496);  // 1.25 ms a tick
  EXPECT_EQ(Main().HyphenArray[5].SongPosition, 744);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Main().HyphenArray[std::size_t(i)].SongPosition, 108 + 4 * i) << i;
  // A second Stop rewinds the song but writes nothing back.
  Main().Btn_StopClick();  // the rewind writes nothing
  EXPECT_FALSE(Main().TextChanged);
}

TEST_F(Transport, SpaceOnTheLastEntryEndsRecordingAndPlaybackGoesOn) {
  Open();
  Main().Btn_RecClick();
  // A tap on the last entry ends the recording, while playback and the play light go on.
  Main().CurrentHyphen = Main().dHyphenArrayElements - 1;
  TickAt(3000);
  Press(Qt::Key_Space);
  EXPECT_FALSE(Main().RecordingTiming);
  EXPECT_TRUE(Player().Playing);
  EXPECT_TRUE(PlayLight());
  EXPECT_FALSE(RecLight());
}

// --- Wiring ---------------------------------------------------------------------------

TEST_F(Transport, TheSongsPlayerIsThePlayerAndATempoChangeMovesItToTheStart) {
  // The window's Player pointer is the song side of this MidiPlayer form.
  EXPECT_EQ(Main().Player, &Player().SongSide());
  Open();
  Player().MoveToTimePosition(1500);
  Main().CurrentHyphen = 4;
  // A tempo change moves the player back to 0, re-highlights at 0, and copies the song length from
  // the window to the player.
  Main().TempoChanged();
  EXPECT_EQ(Player().TimePosition(), 0);
  EXPECT_EQ(Main().CurrentHyphen, -1);  // the highlight at 0, before the first syllable
  EXPECT_EQ(Player().SongLength, Main().SongLength);
}

// The program's end while a song plays, with the player's real thread.
TEST_F(Transport, ClosingWhilePlayingSilencesTheSongAndEndsThePlayerFirst) {
  EndProgram();
  // The flag is on only while the program starts, so the player created during the start gets its
  // real thread.
  TVrTimer::SetThreadsForTests(true);
  StartProgram();
  TVrTimer::SetThreadsForTests(false);
  Main().RealTransport = true;
  Open();
  Main().Btn_PlayClick();
  ASSERT_TRUE(Player().Playing);
  clock_.Advance(1000);
  midiOutput_->Clear();
  EndProgram();
  const std::vector<QByteArray> sent = midiOutput_->Messages();
  ASSERT_GE(sent.size(), 32u);
  QStringList burst;
  for (auto m = sent.end() - 32; m != sent.end(); ++m) burst << QString::fromLatin1(m->toHex(' ').toUpper());
  // The final burst starts on channel 1 with controller 0x78, All Sound Off, and ends on channel
  // 16 with 0x7B, All Notes Off.
  EXPECT_EQ(burst.first(), "B0 78 00");
  EXPECT_EQ(burst.last(), "BF 7B 00");
  // The output is closed only after the song has been silenced.
  EXPECT_EQ(midiOutput_->Events().back().Kind, TRecordedMidi::TKind::Close);
}
