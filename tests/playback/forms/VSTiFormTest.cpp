/*
 * Tests the instrument form, which acts as the player's instrument host behind a single-shot
 * set-up timer and a wait window with a progress bar. The fixture swaps in a recording MIDI output
 * with one port and a sink audio backend, and runs timers without threads. Each test then builds
 * the player, then the form, and registers the form as the host. The tests fire the form's timer
 * slots by hand and check the captions, the chosen output and the progress stepping.
 */
#include <gtest/gtest.h>

#include <QProgressBar>
#include <memory>

#include "model/SongModel.h"
#include "platform/MidiOutputRecording.h"
#include "platform/VrTimer.h"
#include "playback/MidiPlayerCore.h"
#include "playback/forms/LRB_VSTInstruments.h"
#include "playback/forms/LRB_Wait.h"
#include "support/AudioFixtures.h"
#include "support/NotifyRecorder.h"
#include "support/PlaybackWindowFake.h"
#include "support/QtPrinters.h"
#include "support/SoundFontBuilder.h"

namespace {

class VSTiFormTest : public ::testing::Test {
 protected:
  VSTiFormTest() {
    // Timers without threads, so the tests can fire the slots themselves and nothing runs behind
    // them.
    TVrTimer::SetThreadsForTests(false);
    UseMidiOutputForTests(output_);
  }
  // The host is detached before the form is destroyed, and the form before the player it refers
  // to; the test hooks are undone last.
  ~VSTiFormTest() override {
    if (player_) {
      player_->Shutdown();
      player_->SetInstrumentHost(nullptr);
    }
    form_.reset();
    player_.reset();
    UseMidiOutputForTests(nullptr);
    TVrTimer::SetThreadsForTests(true);
  }
  void MakeForm() {
    player_ = std::make_unique<TMidiPlayerCore>(song_, window_);
    form_ = std::make_unique<TVSTiForm>(song_, *player_, window_, wait_);
    player_->SetInstrumentHost(form_.get());
  }

  // The one recorded port is what the configuration falls back to when no instrument is found.
  std::shared_ptr<TMidiOutputRecording> output_ =
      std::make_shared<TMidiOutputRecording>(std::vector<TRecordingDevice>{{QStringLiteral("Port")}});
  TAudioBackendScope audio_{TManualAudioBackend::Sink()};
  TNotifyRecorder notes_;
  TSongModel song_;
  TPlaybackWindowFake window_;
  TWaitForm wait_;
  std::unique_ptr<TMidiPlayerCore> player_;
  std::unique_ptr<TVSTiForm> form_;
};

TEST_F(VSTiFormTest, TheSetUpRuns100MsAfterCreationWithTheWaitWindowUp) {
  const TSoundFontScope fonts({FullSoundFont()});
  const TLanguageScope german(QStringLiteral("Deutsch"));
  MakeForm();
  EXPECT_EQ(form_->objectName(), QStringLiteral("VSTiForm"));
  EXPECT_EQ(form_->windowTitle(), QStringLiteral(" VST Instrumente"));
  EXPECT_FALSE(form_->isVisible());
  // Creating the form only starts the 100 ms single-shot timer; the set-up runs when the slot
  // fires.
  ASSERT_TRUE(form_->SetupTimer.isActive());
  EXPECT_EQ(form_->SetupTimer.interval(), 100);
  EXPECT_TRUE(form_->SetupTimer.isSingleShot());
  form_->SetupTimerTimer();
  EXPECT_FALSE(form_->SetupTimer.isActive());
  // The wait window gets its localized caption but is hidden again once the set-up has finished.
  EXPECT_EQ(wait_.windowTitle(), QStringLiteral(" VSTi - Roland Sound Canvas VA wird geladen ...."));
  EXPECT_FALSE(wait_.isVisible());
  EXPECT_FALSE(form_->ProgressTimer.isActive());
  EXPECT_EQ(song_.Configuration.MidiOutputDeviceName, QStringLiteral("VSTi - Roland SC-VA"));
  EXPECT_TRUE(player_->VSTRouteActive());
}

TEST_F(VSTiFormTest, WithoutTheInstrumentNoSetUpIsDue) {
  const TSoundFontScope fonts({std::nullopt, std::nullopt, std::nullopt});
  MakeForm();
  // With no sound font found, no set-up is due: the timer never starts and the port is chosen at
  // once.
  EXPECT_FALSE(form_->SetupTimer.isActive());
  EXPECT_EQ(song_.Configuration.MidiOutputDeviceName, QStringLiteral("Port"));
}

TEST_F(VSTiFormTest, TheWaitWindowShowsItsCaptionAndBarAtItsSize) {
  const TLanguageScope english(QStringLiteral("Englisch"));
  wait_.ShowWaiting(QStringLiteral(" ... loading VSTi - Roland Sound Canvas VA"));
  EXPECT_TRUE(wait_.isVisible());
  EXPECT_EQ(wait_.objectName(), QStringLiteral("WaitForm"));
  EXPECT_EQ(wait_.ProgressBar1->maximum(), 100);
  EXPECT_EQ(wait_.ProgressBar1->value(), 0);
  // The size scales by whole multiples of 96 dpi, at least 1: at 192 dpi the window is 800 × 52.
  const int steps = std::max(1, wait_.logicalDpiX() / 96);
  EXPECT_EQ(wait_.size(), QSize(400 * steps, 26 * steps));
  wait_.hide();
}

TEST_F(VSTiFormTest, TheProgressRunsRoundInStepsOfThree) {
  const TSoundFontScope fonts({std::nullopt, std::nullopt, std::nullopt});
  MakeForm();
  wait_.ProgressBar1->setMaximum(100);
  // Each tick adds 3. It may pass the maximum once (99 to 102) and is reset to 0 on the tick after
  // that, while the bar shows at most 100.
  const struct {
    int Before, After;
  } cases[] = {{0, 3}, {96, 99}, {99, 102}, {102, 0}};
  for (const auto& c : cases) {
    form_->ProgressTag = c.Before;
    form_->ProgressTimerTimer();
    EXPECT_EQ(form_->ProgressTag, c.After) << c.Before;
    EXPECT_EQ(wait_.ProgressBar1->value(), std::min(c.After, 100));
  }
}

}  // namespace
