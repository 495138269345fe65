#include <QLabel>

#include "playback/forms/LRB_MidiPlayer.h"
#include "playback/forms/LRB_VSTInstruments.h"
#include "playback/forms/LRB_Wait.h"
#include "shell/forms/MainWindowFixture.h"
#include "support/SoundFontBuilder.h"

namespace {

class InstrumentStartUp : public MainWindowTest {
 protected:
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
  ASSERT_TRUE(host.SetupTimer.isActive());
  host.SetupTimerTimer();
  EXPECT_FALSE(Windows().WaitForm->isVisible());
  EXPECT_EQ(Main().Configuration.MidiOutputDeviceName, QStringLiteral("VSTi - Roland SC-VA"));
  EXPECT_TRUE(Windows().MidiPlayer->VSTRouteActive());
  EXPECT_EQ(Main().VSTiLatency, 41);
  EXPECT_TRUE(Main().findChild<QLabel*>(QStringLiteral("L_Volume"))->isVisible());
  EXPECT_TRUE(notes_.Texts().isEmpty());
  EndProgram();  // while the device is there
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

}  // namespace
