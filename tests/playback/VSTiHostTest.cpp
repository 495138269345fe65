#include <QFile>
#include <cfenv>
#include <cmath>

#include "playback/PlayerFixture.h"
#include "playback/VSTiHost.h"
#include "support/AudioFixtures.h"
#include "support/SmfBuilder.h"
#include "support/SoundFontBuilder.h"

namespace {

const QString kInstrument = QStringLiteral("VSTi - Roland SC-VA");

TManualAudioDevice Device(const char* name, std::int32_t minBuf = 30, bool enabled = true, bool opens = true) {
  TManualAudioDevice device;
  device.Device = {QString::fromUtf8(name), QStringLiteral("manual"), enabled};
  device.Info.MinBuf = minBuf;
  device.Opens = opens;
  return device;
}

class VSTiHostTest : public PlayerTest {
 protected:
  // As at start-up, no output is chosen before the host's.
  VSTiHostTest() {
    MakePlayer();
    song_.Configuration.MidiOutputDeviceName.clear();
  }
  ~VSTiHostTest() override {
    Player().Shutdown();
    Player().SetInstrumentHost(nullptr);
    host_.reset();
  }
  void MakeHost() {
    host_ = std::make_unique<TVSTiHost>(song_, Player(), window_);
    Player().SetInstrumentHost(host_.get());
  }
  // The host made on the backend's devices, and set up when that is due.
  void StartWith(std::shared_ptr<TManualAudioBackend> backend) {
    backend_ = std::move(backend);
    backendScope_.reset();  // an earlier scope's end would clear the new backend
    backendScope_ = std::make_unique<TAudioBackendScope>(backend_);
    MakeHost();
    if (host_->SetupDue()) host_->SetupVSTi();
  }
  QString Chosen() const { return song_.Configuration.MidiOutputDeviceName; }

  std::shared_ptr<TManualAudioBackend> backend_;
  std::unique_ptr<TAudioBackendScope> backendScope_;
  std::unique_ptr<TVSTiHost> host_;
};

TEST_F(VSTiHostTest, WithoutAnyDeviceThePortIsChosenAndNothingIsStored) {
  const TSoundFontScope fonts({FullSoundFont()});
  StartWith(std::make_shared<TManualAudioBackend>());
  EXPECT_EQ(host_->AudioOutDeviceListElm, 0);
  EXPECT_FALSE(host_->SetupDue());
  EXPECT_FALSE(window_.VSTiEnabled);
  EXPECT_FALSE(window_.VSTiEnabledSetting);
  EXPECT_TRUE(window_.Written.isEmpty());
  EXPECT_EQ(Chosen(), QStringLiteral("Port"));
  EXPECT_FALSE(Player().UseVSTi);
  EXPECT_TRUE(notes_.Texts().isEmpty());
}

TEST_F(VSTiHostTest, WithoutASoundFontThePortIsChosen) {
  const TSoundFontScope fonts({std::nullopt, std::nullopt, std::nullopt});
  StartWith(TManualAudioBackend::Sink());
  EXPECT_EQ(host_->AudioOutDeviceListElm, 0);
  EXPECT_FALSE(window_.VSTiEnabled);
  EXPECT_EQ(Chosen(), QStringLiteral("Port"));
}

TEST_F(VSTiHostTest, DisabledAndRefusingDevicesAreLeftOutAndAStaleNameTakesTheFirst) {
  const TSoundFontScope fonts({FullSoundFont()});
  window_.AudioOutDeviceName = QStringLiteral("Gone");
  window_.VSTiEnabled = false;
  StartWith(std::make_shared<TManualAudioBackend>(std::vector<TManualAudioDevice>{
      Device("Speakers (2- USB Audio)"), Device("Off (x y)", 30, false), Device("Stuck (x y)", 30, true, false),
      Device("Alpha (Card)")}));
  ASSERT_EQ(host_->AudioOutDeviceListElm, 2);
  EXPECT_EQ(host_->AudioOutDeviceList[0].Name, QStringLiteral("Card - Alpha"));
  EXPECT_EQ(host_->AudioOutDeviceList[0].DeviceID, 4);
  EXPECT_EQ(host_->AudioOutDeviceList[1].Name, QStringLiteral("USB Audio (2) - Speakers"));
  EXPECT_EQ(host_->AudioOutDeviceID, 4);
  EXPECT_EQ(window_.Written, QStringList({"AudioOutDeviceName=Card - Alpha"}));
  EXPECT_FALSE(host_->SetupDue());  // the switch is off: the port, at once
  EXPECT_EQ(Chosen(), QStringLiteral("Port"));
}

TEST_F(VSTiHostTest, TheLastDeviceOfTheStoredNameIsUsedAndNothingIsWritten) {
  const TSoundFontScope fonts({FullSoundFont()});
  window_.AudioOutDeviceName = QStringLiteral("Same");
  StartWith(std::make_shared<TManualAudioBackend>(
      std::vector<TManualAudioDevice>{Device("Same"), Device("Other"), Device("Same")}));
  EXPECT_EQ(host_->AudioOutDeviceID, 3);
  EXPECT_TRUE(window_.Written.isEmpty());
}

TEST_F(VSTiHostTest, TheSetUpBuildsThePipelineAndAFirstStartChoosesTheInstrument) {
  const TSoundFontScope fonts({FullSoundFont()});
  StartWith(TManualAudioBackend::Sink());
  EXPECT_EQ(host_->AudioHintString, QStringLiteral("BASSInfo.minbuf: 30\rAudioLatencyTime: 0\rAudioUpdatePeriod: 10\r"
                                                   "AudioBufferTime: 41\rDeviceSampleRate: 44100"));
  EXPECT_EQ(host_->AudioLatencyBytes, 14464u);
  EXPECT_EQ(host_->AudioLatencySamples, 1808u);
  EXPECT_EQ(host_->AudioTotalLatencyTime(), 41u);
  ASSERT_TRUE(host_->VSTiLoaded());
  const TDeviceList& entry = Player().MidiOutputList.back();
  EXPECT_GE(entry.DeviceHandle, 2000000u);
  EXPECT_LE(entry.DeviceHandle, 2099998u);
  EXPECT_EQ(entry.DeviceID, 100);
  EXPECT_EQ(entry.Name, kInstrument);
  EXPECT_TRUE(entry.VSTi);
  EXPECT_GT(entry.VSTiHandle, 1u);
  EXPECT_EQ(entry.VSTiUniqueID, 1935898209u);
  EXPECT_EQ(Chosen(), kInstrument);
  EXPECT_TRUE(Player().UseVSTi);
  EXPECT_EQ(window_.VSTiLatency, 41);
  EXPECT_TRUE(window_.VolumeLabelShown);
  EXPECT_TRUE(backend_->IsStarted(0));
  EXPECT_TRUE(notes_.Texts().isEmpty());
}

TEST_F(VSTiHostTest, AStoredPortStaysChosenBesideTheInstrument) {
  const TSoundFontScope fonts({FullSoundFont()});
  song_.Configuration.MidiOutputDeviceName = QStringLiteral("Port");
  StartWith(TManualAudioBackend::Sink());
  EXPECT_TRUE(host_->VSTiLoaded());
  EXPECT_EQ(Chosen(), QStringLiteral("Port"));
  EXPECT_FALSE(Player().UseVSTi);
  EXPECT_EQ(window_.VSTiLatency, 0);
}

TEST_F(VSTiHostTest, TheSoundFontIsSearchedAndRefusedSilentlyWhereItCannotPlay) {
  const struct {
    std::vector<std::optional<QByteArray>> Files;
    bool Loaded;
    int FileIndex;
    bool HandleZero;
  } cases[] = {
      {{FullSoundFont(), std::nullopt, std::nullopt}, true, 0, false},
      {{SupplementSoundFont(), std::nullopt, FullSoundFont()}, true, 0, false},
      {{SupplementSoundFont(), std::nullopt, std::nullopt}, false, 0, false},
      {{NotASoundFont(), std::nullopt, FullSoundFont()}, false, 0, true},
  };
  for (const auto& c : cases) {
    PlayerTest::MakePlayer();
    const TSoundFontScope fonts(c.Files);
    song_.Configuration.MidiOutputDeviceName.clear();
    StartWith(TManualAudioBackend::Sink());
    EXPECT_EQ(host_->VSTiLoaded(), c.Loaded);
    EXPECT_EQ(host_->VSTinstrum.FileName, fonts.Path(c.FileIndex));
    EXPECT_EQ(host_->VSTinstrum.Handle == 0, c.HandleZero);
    EXPECT_EQ(Chosen(), c.Loaded ? kInstrument : QStringLiteral("Port"));
    EXPECT_EQ(Player().MidiOutputListElm, c.Loaded ? 2 : 1);
    EXPECT_TRUE(notes_.Texts().isEmpty());
    Player().SetInstrumentHost(nullptr);
    host_.reset();
  }
}

TEST_F(VSTiHostTest, AFileGoneBeforeLoadingIsReported) {
  const TSoundFontScope fonts({FullSoundFont()});
  backendScope_ = std::make_unique<TAudioBackendScope>(TManualAudioBackend::Sink());
  MakeHost();
  QFile::remove(fonts.Path(0));
  host_->SetupVSTi();
  EXPECT_EQ(host_->VSTinstrum.Handle, kMissingFileHandle);
  EXPECT_EQ(notes_.Texts(), QStringList({QStringLiteral("File not found: \"%1\"").arg(fonts.Path(0))}));
  EXPECT_EQ(Chosen(), QStringLiteral("Port"));
}

TEST_F(VSTiHostTest, ADeviceThatWillNotOpenStopsTheSetUpWithItsMessage) {
  const TSoundFontScope fonts({FullSoundFont()});
  backend_ = TManualAudioBackend::Sink();
  backendScope_ = std::make_unique<TAudioBackendScope>(backend_);
  MakeHost();
  backend_->FailCall(TAudioCall::Init, aeDriver);
  host_->SetupVSTi();
  EXPECT_EQ(notes_.Texts(), QStringList({"Failed to init selected audio device: Error \"BASS_ERROR_DRIVER\""}));
  EXPECT_FALSE(host_->AudioPlaying);
  EXPECT_FALSE(host_->BASSisOK);
  EXPECT_FALSE(host_->VSTiLoaded());
  EXPECT_EQ(Chosen(), QStringLiteral("Port"));
}

TEST_F(VSTiHostTest, ASwitchMovesTheSoundAndAFailedOneKeepsTheOldDevice) {
  const TSoundFontScope fonts({FullSoundFont()});
  StartWith(std::make_shared<TManualAudioBackend>(
      std::vector<TManualAudioDevice>{Device("First"), Device("Second", 50), Device("Third")}));
  ASSERT_EQ(host_->AudioOutDeviceID, 1);
  ASSERT_EQ(window_.VSTiLatency, 41);

  EXPECT_TRUE(host_->SwitchAudioDevice(2));
  EXPECT_EQ(host_->AudioOutDeviceID, 2);
  EXPECT_EQ(window_.VSTiLatency, 61);
  EXPECT_EQ(host_->AudioTotalLatencyTime(), 61u);
  EXPECT_FALSE(backend_->IsOpen(0));
  EXPECT_TRUE(backend_->IsStarted(1));
  EXPECT_TRUE(host_->VSTiLoaded());

  const QString hint = host_->AudioHintString;
  backend_->FailCall(TAudioCall::MixerCreate, aeMem);
  EXPECT_FALSE(host_->SwitchAudioDevice(3));
  EXPECT_EQ(notes_.Texts(), QStringList({"ERR: Creating mixer stream: Error \"BASS_ERROR_MEM\""}));
  EXPECT_EQ(host_->AudioOutDeviceID, 2);
  EXPECT_EQ(host_->AudioHintString, hint);
  EXPECT_EQ(window_.VSTiLatency, 61);
  EXPECT_TRUE(backend_->IsStarted(1));
  EXPECT_FALSE(backend_->IsOpen(2));
  EXPECT_TRUE(host_->VSTiLoaded());
}

// Frames of the played output from the first frame of the block that started the clock.
std::size_t FirstAudibleFrame(const std::vector<float>& played) {
  for (std::size_t i = 0; i < played.size(); ++i)
    if (std::fabs(played[i]) > 1e-4f) return i / 2;
  return std::size_t(-1);
}

TEST_F(VSTiHostTest, ANoteIsHeardAfterThePreRollAtItsSongTime) {
  const TSoundFontScope fonts({FullSoundFont()});
  Load(MsSong([](TSmfTrack& t) { t.At(0).Program(0, 0).At(1000).NoteOn(0, 60, 100).At(1500).NoteOff(0, 60); }));
  StartWith(TManualAudioBackend::Sink());
  ASSERT_TRUE(Player().VSTRouteActive());
  Player().Play();
  backend_->TakePlayed(0);  // the silence of the set-up, before Play
  ASSERT_EQ(backend_->Pump(0, 1), 1);  // the block that starts the clock
  ASSERT_EQ(Player().State(), psReady);
  for (int ms = 1; ms <= 1200; ++ms) {
    TickAt(ms);
    if (ms % 10 == 0) backend_->Pump(0, 1);
  }
  const std::vector<float> played = backend_->TakePlayed(0);
  EXPECT_EQ(played.size(), 121u * 441 * 2);
  const std::size_t onset = FirstAudibleFrame(played);
  EXPECT_GE(onset, 44055u);
  EXPECT_LE(onset, 44119u);
}

TEST_F(VSTiHostTest, AFullPushStreamIsReportedOncePerPlay) {
  const TSoundFontScope fonts({FullSoundFont()});
  Load(MsSong([](TSmfTrack& t) { t.At(0).NoteOn(0, 60, 100).At(3000).NoteOff(0, 60); }));
  StartWith(TManualAudioBackend::Sink());
  for (int play = 0; play < 2; ++play) {
    Player().Play();
    backend_->Pump(0, 1);
    backend_->FailCall(TAudioCall::StreamPutData, aeMem);
    for (int ms = 1; ms <= 50; ++ms) TickAt(ms);
    backend_->FailCall(TAudioCall::StreamPutData, 0);
    RunQueued();
    EXPECT_EQ(notes_.Texts(), QStringList({"\"VSTi Mixer\" PutData: Error \"BASS_ERROR_MEM\""})) << play;
    notes_.Messages.clear();
    Player().Stop();
    for (int ms = 0; Player().State() != psIdle && ms < 4000; ++ms) TickAt(ms);
  }
}

TEST_F(VSTiHostTest, FloatingPointExceptionsAreMaskedWhileTheHostLives) {
  const TSoundFontScope fonts({std::nullopt, std::nullopt, std::nullopt});
  backendScope_ = std::make_unique<TAudioBackendScope>(std::make_shared<TManualAudioBackend>());
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_DIVBYZERO);
  MakeHost();
  std::feraiseexcept(FE_DIVBYZERO);  // would end the test with SIGFPE unmasked
  EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
  Player().SetInstrumentHost(nullptr);
  host_.reset();
  EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
