#include <QLabel>
#include <thread>

#include "playback/forms/LRB_MidiPlayer.h"
#include "playback/forms/LRB_VSTInstruments.h"
#include "playback/forms/LRB_Wait.h"
#include "platform/AudioBackend.h"
#include "platform/VrTimer.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/SoundFontBuilder.h"

namespace {

class InstrumentStartUp : public MainWindowTest {
 protected:
  // The whole program on SDL's dummy driver, the player on its own thread: a
  // song plays through the instrument, and the program ends while it plays or
  // while its tail renders.
  void EndWhileTheInstrumentSounds(bool inTail) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    qunsetenv("LYRABEL_AUDIO_SINK");
    UseAudioBackendForTests(nullptr);  // SDL, chosen afresh
    TVrTimer::SetThreadsForTests(true);
    StartProgram();
    TVSTiForm& host = *Windows().VSTiForm;
    ASSERT_EQ(host.AudioOutDeviceListElm, 1);
    host.SetupTimerTimer();
    TMidiPlayer& player = *Windows().MidiPlayer;
    ASSERT_TRUE(player.VSTRouteActive());
    Main().RealTransport = true;
    Main().DateiOeffnen(WriteSong("song.mid", SongWithLyrics()));
    Main().Btn_PlayClick();
    ASSERT_TRUE(player.Playing);
    while (player.TimePosition() < 50) std::this_thread::yield();  // the driver's blocks run the clock
    if (inTail) {
      Main().Btn_StopClick();
      while (host.VSTiTimeCounter < 20) std::this_thread::yield();
    }
    EndProgram();
    UseAudioBackendForTests(nullptr);
    qputenv("LYRABEL_AUDIO_SINK", "none");
  }

  TSoundFontScope fonts_{std::vector<std::optional<QByteArray>>{FullSoundFont()}};
};

TEST_F(InstrumentStartUp, WithoutASoundDeviceThePortIsChosenAndNothingIsWritten) {
  StartProgram();
  TVSTiForm& host = *Windows().VSTiForm;
  EXPECT_EQ(host.AudioOutDeviceListElm, 0);
  EXPECT_FALSE(host.SetupTimer.isActive());
  EXPECT_FALSE(Main().VSTiEnabled);
  EXPECT_EQ(TakeWrittenNames(), QStringList());
  EXPECT_EQ(Main().Configuration.MidiOutputDeviceName, QStringLiteral("Recorder"));
  EXPECT_FALSE(Windows().MidiPlayer->UseVSTi);
  EXPECT_TRUE(notes_.Texts().isEmpty());
  EXPECT_TRUE(Main().isVisible());
}

TEST_F(InstrumentStartUp, WithADeviceTheSetUpChoosesTheInstrumentOnAFirstStart) {
  const TAudioBackendScope sink(TManualAudioBackend::Sink());
  StartProgram();
  TVSTiForm& host = *Windows().VSTiForm;
  EXPECT_EQ(TakeWrittenNames(), QStringList({"AudioOutDeviceName"}));
  EXPECT_EQ(StoredString("AudioOutDeviceName"), QStringLiteral("Manual sink"));
  // On a slow machine the timer may have fired while the windows came up.
  ASSERT_TRUE(host.SetupTimer.isActive() || !host.SetupDue());
  host.SetupTimerTimer();
  EXPECT_FALSE(Windows().WaitForm->isVisible());
  EXPECT_EQ(Main().Configuration.MidiOutputDeviceName, QStringLiteral("VSTi - Roland SC-VA"));
  EXPECT_TRUE(Windows().MidiPlayer->VSTRouteActive());
  EXPECT_EQ(Main().VSTiLatency, 41);
  EXPECT_TRUE(Main().findChild<QLabel*>(QStringLiteral("L_Volume"))->isVisible());
  EXPECT_TRUE(notes_.Texts().isEmpty());
  EndProgram();  // while the device is there
}

TEST_F(InstrumentStartUp, TheSetUpRunsOnceHoweverOftenItIsCalled) {
  const TAudioBackendScope sink(TManualAudioBackend::Sink());
  StartProgram();
  TVSTiForm& host = *Windows().VSTiForm;
  host.SetupTimerTimer();
  host.SetupTimerTimer();
  const TMidiPlayer& player = *Windows().MidiPlayer;
  ASSERT_EQ(player.MidiOutputListElm, 2);  // the recorder and the instrument
  EXPECT_EQ(player.MidiOutputList[1].Name, QStringLiteral("VSTi - Roland SC-VA"));
  EXPECT_FALSE(host.SetupTimer.isActive());
  EndProgram();
}

// Only the settings dialog changes what the next start reads; the live switch stays.
TEST_F(InstrumentStartUp, TheStoredSwitchIsTheSettingNotTheLiveOne) {
  const TAudioBackendScope sink(TManualAudioBackend::Sink());
  StartProgram();
  Windows().VSTiForm->SetupTimerTimer();
  Main().VSTiEnabledSetting = false;
  Main().UpdateConfiguration();
  EXPECT_EQ(StoredString("VSTiEnabled"), "0");
  EXPECT_TRUE(Main().VSTiEnabled);
  EXPECT_TRUE(Windows().MidiPlayer->VSTRouteActive());
  EndProgram();
}

TEST_F(InstrumentStartUp, OnTheDummyDriverTheProgramEndsWhileASongPlaysThroughTheInstrument) {
  EndWhileTheInstrumentSounds(false);
}

TEST_F(InstrumentStartUp, OnTheDummyDriverTheProgramEndsWhileTheInstrumentsTailRenders) {
  EndWhileTheInstrumentSounds(true);
}

}  // namespace
