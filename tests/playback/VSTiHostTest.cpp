/*
 * Tests the software-instrument host against a manual audio backend whose blocks the test pumps by
 * hand, with generated sound fonts and songs. The fixture makes a player, builds a host on the
 * backend's devices, registers the host with the player and runs its set-up when that is due. Song
 * time is then driven one ms per `TickAt`, with an output block pulled every 10 ms, so latency,
 * pre-roll and underrun figures come out exact. The tests cover which devices are listed and
 * chosen, the latency figures, switching devices, the errors that get reported, floating-point
 * masking and the fade-out tail. Two tests run the player on a second thread, one of them holding
 * the instrument's rendering behind a gate.
 */
#include <QFile>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "base/Clock.h"
#include "platform/SoftwareInstrumentFake.h"

#include "playback/PlayerFixture.h"
#include "playback/VSTiHost.h"
#include "support/AudioFixtures.h"
#include "support/SmfBuilder.h"
#include "support/SoundFontBuilder.h"

namespace {

const QString kInstrument = QStringLiteral("VSTi - Roland SC-VA");

// A device that is enabled and opens by default; `minBuf` feeds the host's buffer time, which the
// latency figures below follow.
TManualAudioDevice Device(const char* name, std::int32_t minBuf = 30, bool enabled = true, bool opens = true) {
  TManualAudioDevice device;
  device.Device = {QString::fromUtf8(name), QStringLiteral("manual"), enabled};
  device.Info.MinBuf = minBuf;
  device.Opens = opens;
  return device;
}

// Program 0 on channel 0, then middle C from 0 to 3000 ms.
QByteArray HeldNoteSong() {
  return MsSong([](TSmfTrack& t) { t.At(0).Program(0, 0).NoteOn(0, 60, 100).At(3000).NoteOff(0, 60); });
}

// Teardown runs in a fixed order: stop the player, detach the host, destroy it, then clear any
// instrument factory a test installed. This way the player never calls a host that is gone.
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
    UseInstrumentForTests({});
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
    // When the set-up is not due, the host has already fallen back to the port and nothing more
    // runs.
    if (host_->SetupDue()) host_->SetupVSTi();
  }
  QString Chosen() const { return song_.Configuration.MidiOutputDeviceName; }
  // A note held from 0 to 3 s, played on the sink from its first block on.
  void PlayHeldNoteOnTheSink() {
    Load(HeldNoteSong());
    StartWith(TManualAudioBackend::Sink());
    Player().Play();
    backend_->Pump(0, 1);
  }
  // Ticks song times from..to, one ms apart, while `go` holds; the output pulls
  // a block every 10 ms. Returns the time after the last tick.
  std::int32_t PlayFor(std::int32_t from, std::int32_t to, const std::function<bool()>& go = [] { return true; }) {
    std::int32_t ms = from;
    // The tick at `from` is sent too, and the loop stops before ticking a time at which `go` is
    // false.
    for (; ms <= to && go(); ++ms) {
      TickAt(ms);
      // Pulling on multiples of 10 ms keeps the output one 441-frame block behind every 10 ticks
      // at 44.1 kHz.
      if (ms % 10 == 0) backend_->Pump(0, 1);
    }
    return ms;
  }

  std::shared_ptr<TManualAudioBackend> backend_;
  std::unique_ptr<TAudioBackendScope> backendScope_;
  std::unique_ptr<TVSTiHost> host_;
};

TEST_F(VSTiHostTest, WithoutAnyDeviceThePortIsChosenAndNothingIsStored) {
  const TSoundFontScope fonts({FullSoundFont()});
  StartWith(std::make_shared<TManualAudioBackend>());
  // An empty backend leaves the list empty, so no set-up is due, the switch stays off and nothing
  // is written to the settings.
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
  // Of the four devices, "Off" is disabled and "Stuck" fails to open, so only two are listed.
  StartWith(std::make_shared<TManualAudioBackend>(std::vector<TManualAudioDevice>{
      Device("Speakers (2- USB Audio)"), Device("Off (x y)", 30, false), Device("Stuck (x y)", 30, true, false),
      Device("Alpha (Card)")}));
  // The list is sorted by its rewritten names, and a name "Device (Card)" becomes "Card - Device",
  // so "Alpha (Card)" comes before the USB speakers.
  ASSERT_EQ(host_->AudioOutDeviceListElm, 2);
  EXPECT_EQ(host_->AudioOutDeviceList[0].Name, QStringLiteral("Card - Alpha"));
  // Device IDs follow the backend's own order from 1, so Alpha keeps 4 after the sorting.
  EXPECT_EQ(host_->AudioOutDeviceList[0].DeviceID, 4);
  EXPECT_EQ(host_->AudioOutDeviceList[1].Name, QStringLiteral("USB Audio (2) - Speakers"));
  EXPECT_EQ(host_->AudioOutDeviceID, 4);
  // The stored name matched nothing, so the first listed device is used and its name is written
  // back.
  EXPECT_EQ(window_.Written, QStringList({"AudioOutDeviceName=Card - Alpha"}));
  EXPECT_FALSE(host_->SetupDue());  // the switch is off: the port, at once
  EXPECT_EQ(Chosen(), QStringLiteral("Port"));
}

TEST_F(VSTiHostTest, TheLastDeviceOfTheStoredNameIsUsedAndNothingIsWritten) {
  const TSoundFontScope fonts({FullSoundFont()});
  window_.AudioOutDeviceName = QStringLiteral("Same");
  StartWith(std::make_shared<TManualAudioBackend>(
      std::vector<TManualAudioDevice>{Device("Same"), Device("Other"), Device("Same")}));
  // Of the two devices named "Same", the later one (ID 3) wins. The name did not change, so
  // nothing is written.
  EXPECT_EQ(host_->AudioOutDeviceID, 3);
  EXPECT_TRUE(window_.Written.isEmpty());
}

TEST_F(VSTiHostTest, TheSetUpBuildsThePipelineAndAFirstStartChoosesTheInstrument) {
  const TSoundFontScope fonts({FullSoundFont()});
  StartWith(TManualAudioBackend::Sink());
  EXPECT_EQ(host_->AudioHintString, QStringLiteral("BASSInfo.minbuf: 30\rAudioLatencyTime: 0\rAudioUpdatePeriod: 10\r"
                                                   "AudioBufferTime: 41\rDeviceSampleRate: 44100"));
  // 1808 frames of 8 bytes each (stereo float) is 14464 bytes, and 1808 / 44100 is 41 ms, the
  // buffer time built from minbuf 30.
  EXPECT_EQ(host_->AudioLatencyBytes, 14464u);
  EXPECT_EQ(host_->AudioLatencySamples, 1808u);
  EXPECT_EQ(host_->AudioTotalLatencyTime(), 41u);
  ASSERT_TRUE(host_->VSTiLoaded());
  const TDeviceList& entry = Player().MidiOutputList.back();
  // Only the range of the handle is checked, not its exact value.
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
  // A port stored beforehand is kept; the instrument still loads, but the player does not route to
  // it and no latency is shown.
  song_.Configuration.MidiOutputDeviceName = QStringLiteral("Port");
  StartWith(TManualAudioBackend::Sink());
  EXPECT_TRUE(host_->VSTiLoaded());
  EXPECT_EQ(Chosen(), QStringLiteral("Port"));
  EXPECT_FALSE(Player().UseVSTi);
  EXPECT_EQ(window_.VSTiLatency, 0);
}

TEST_F(VSTiHostTest, TheSoundFontIsSearchedAndRefusedSilentlyWhereItCannotPlay) {
  // Three sound-font search places, with some left empty. In every case the reported file name is
  // the first place. Only a file that is not a sound font leaves a zero handle, and a supplement
  // font alone does not load.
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
    // A fresh player for each case, so entries from the previous case do not carry into the output
    // list.
    PlayerTest::MakePlayer();
    const TSoundFontScope fonts(c.Files);
    song_.Configuration.MidiOutputDeviceName.clear();
    StartWith(TManualAudioBackend::Sink());
    EXPECT_EQ(host_->VSTiLoaded(), c.Loaded);
    EXPECT_EQ(host_->VSTinstrum.FileName, fonts.Path(c.FileIndex));
    EXPECT_EQ(host_->VSTinstrum.Handle == 0, c.HandleZero);
    EXPECT_EQ(Chosen(), c.Loaded ? kInstrument : QStringLiteral("Port"));
    // The instrument adds its entry to the output list after the port, giving 2 entries instead of
    // 1.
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
  // The font is found when the host is made, then removed before `SetupVSTi` opens it. That gives
  // the missing-file handle and a message with the path.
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
  // Failing device init stops the set-up: nothing plays, no instrument is loaded and the port is
  // chosen.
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

  // The second device's minbuf 50 is 20 above 30, so the latency rises by 20, from 41 to 61 ms.
  EXPECT_TRUE(host_->SwitchAudioDevice(2));
  EXPECT_EQ(host_->AudioOutDeviceID, 2);
  EXPECT_EQ(window_.VSTiLatency, 61);
  EXPECT_EQ(host_->AudioTotalLatencyTime(), 61u);
  EXPECT_FALSE(backend_->IsOpen(0));
  EXPECT_TRUE(backend_->IsStarted(1));
  EXPECT_TRUE(host_->VSTiLoaded());

  const QString hint = host_->AudioHintString;
  // A failure while creating the new mixer leaves everything on the old device: ID, hint, latency,
  // and a device that is still started. The new device is not left open.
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

// A backend whose devices note whether the song's chain lock was free, seen
// from another thread as the player's would see it, each time one opens.
class TLockWatchingBackend : public TManualAudioBackend {
 public:
  TLockWatchingBackend(std::vector<TManualAudioDevice> devices, const TSongModel& song)
      : TManualAudioBackend(std::move(devices)), song_(song) {}
  // Each open asks a second thread whether the song's chain lock is free. That thread sees the
  // lock as the player would, and it avoids a try_lock on a mutex that the calling thread may hold
  // itself.
  std::unique_ptr<IAudioOutputDevice> Open(int index, int rate, TAudioBlockSource source) override {
    bool free = false;
    // The join comes before `free` is read, so the reference capture stays valid and the read is
    // ordered after the write.
    std::thread([&] {
      free = song_.ChainMutex().try_lock();
      if (free) song_.ChainMutex().unlock();
    }).join();
    OpenedWhileLocked += free ? 0 : 1;
    return TManualAudioBackend::Open(index, rate, std::move(source));
  }
  int OpenedWhileLocked = 0;

 private:
  const TSongModel& song_;
};

TEST_F(VSTiHostTest, ASwitchOpensTheNewDeviceWhileThePlayerCanGoOn) {
  const TSoundFontScope fonts({FullSoundFont()});
  auto backend = std::make_shared<TLockWatchingBackend>(std::vector<TManualAudioDevice>{Device("First"), Device("Second")}, song_);
  StartWith(backend);
  ASSERT_TRUE(host_->VSTiLoaded());
  EXPECT_TRUE(host_->SwitchAudioDevice(2));
  EXPECT_TRUE(backend->IsStarted(1));
  EXPECT_FALSE(backend->IsOpen(0));
  EXPECT_TRUE(host_->VSTiLoaded());
  EXPECT_EQ(backend->OpenedWhileLocked, 0);
}

// Frames of the played output from the first frame of the block that started the clock.
std::size_t FirstAudibleFrame(const std::vector<float>& played) {
  // The samples are interleaved stereo, so a sample index halved gives the frame; the size_t
  // maximum means nothing audible.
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
  // The first pulled block starts the clock, because the 41 ms total latency is under the 100 ms
  // that needs a second block.
  ASSERT_EQ(backend_->Pump(0, 1), 1);  // the block that starts the clock
  ASSERT_EQ(Player().State(), psReady);
  PlayFor(1, 1200);
  const std::vector<float> played = backend_->TakePlayed(0);
  // The starting block plus 120 pulls during ticks 1..1200 gives 121 blocks of 441 stereo frames.
  EXPECT_EQ(played.size(), 121u * 441 * 2);
  const std::size_t onset = FirstAudibleFrame(played);
  // The note at 1000 ms is expected about 44100 frames after the clock's first block, within a
  // window of about 45 frames before and 19 after.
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
    // Every put during the 50 ticks fails, but the report is queued once for this play and appears
    // only after `RunQueued`.
    backend_->FailCall(TAudioCall::StreamPutData, aeMem);
    for (int ms = 1; ms <= 50; ++ms) TickAt(ms);
    backend_->FailCall(TAudioCall::StreamPutData, 0);
    RunQueued();
    EXPECT_EQ(notes_.Texts(), QStringList({"\"VSTi Mixer\" PutData: Error \"BASS_ERROR_MEM\""})) << play;
    notes_.Messages.clear();
    Player().Stop();
    // Ticks stop at idle, or after 4000 ms if idle never comes.
    for (int ms = 0; Player().State() != psIdle && ms < 4000; ++ms) TickAt(ms);
  }
}

TEST_F(VSTiHostTest, FloatingPointExceptionsAreMaskedWhileTheHostLives) {
  const TSoundFontScope fonts({std::nullopt, std::nullopt, std::nullopt});
  backendScope_ = std::make_unique<TAudioBackendScope>(std::make_shared<TManualAudioBackend>());
  std::feclearexcept(FE_ALL_EXCEPT);
  // `feenableexcept`, `fegetexcept` and `fedisableexcept` are glibc extensions. The test checks
  // that the host masks the trap while it lives and restores the enabled set when it is destroyed.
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


// The loudest sample of each 10 ms block of interleaved stereo.
std::vector<float> BlockPeaks(const std::vector<float>& played) {
  // 441 stereo frames, 10 ms at 44.1 kHz; the last block may be shorter.
  constexpr std::size_t kBlockSamples = 2 * 441;
  std::vector<float> peaks;
  for (std::size_t at = 0; at < played.size(); at += kBlockSamples) {
    float peak = 0;
    for (std::size_t i = at; i < std::min(played.size(), at + kBlockSamples); ++i)
      peak = std::max(peak, std::fabs(played[i]));
    peaks.push_back(peak);
  }
  return peaks;
}

TEST_F(VSTiHostTest, TheClockStartsOnTheSecondBlockOnceTheTotalLatencyReaches100Ms) {
  const TSoundFontScope fonts({FullSoundFont()});
  // The total is 41 ms plus a positive device latency (−1 adds nothing). From 100 ms on, the clock
  // waits for a second block: 59 gives 100 and two blocks, 58 gives 99 and one.
  const struct {
    std::int32_t DeviceLatency;
    std::uint32_t Total;
    int Blocks;
  } cases[] = {{-1, 41, 1}, {58, 99, 1}, {59, 100, 2}, {60, 101, 2}};
  for (const auto& c : cases) {
    PlayerTest::MakePlayer();
    Load(HeldNoteSong());
    song_.Configuration.MidiOutputDeviceName.clear();
    TManualAudioDevice device = Device("Late");
    device.Info.Latency = c.DeviceLatency;
    StartWith(std::make_shared<TManualAudioBackend>(std::vector<TManualAudioDevice>{device}));
    ASSERT_EQ(host_->AudioTotalLatencyTime(), c.Total);
    Player().Play();
    // Every block before the last one needed must leave the player idle.
    for (int block = 1; block < c.Blocks; ++block) {
      backend_->Pump(0, 1);
      EXPECT_EQ(Player().State(), psIdle) << c.Total;
    }
    backend_->Pump(0, 1);
    EXPECT_EQ(Player().State(), psReady) << c.Total;
    const std::int64_t before = host_->AudioMixerBytesCnt;
    backend_->Pump(0, 10);
    // 4410 frames × 8 bytes = 35280 bytes.
    EXPECT_EQ(host_->AudioMixerBytesCnt - before, 35280) << c.Total;  // 100 ms at 44,100 Hz
    Player().Stop();
    Player().SetInstrumentHost(nullptr);
    host_.reset();
  }
}

TEST_F(VSTiHostTest, AStarvedOutputPlaysSilenceCountsOneUnderrunAndResumesWith41MsQueued) {
  const TSoundFontScope fonts({FullSoundFont()});
  PlayHeldNoteOnTheSink();
  PlayFor(1, 200);
  // The player has been ticking until 200 ms, so the stream still holds queued audio before the
  // starving starts.
  const TAudioHandle stream = host_->VSTiPutStreamHandle;
  backend_->TakePlayed(0);
  ASSERT_EQ(AudioStreamUnderruns(stream), 0);

  backend_->Pump(0, 10);  // 100 ms without a tick
  const std::vector<float> starved = BlockPeaks(backend_->TakePlayed(0));
  EXPECT_GT(starved.front(), 0.01f);  // what was queued plays out
  EXPECT_EQ(starved.back(), 0.0f);
  EXPECT_EQ(AudioStreamUnderruns(stream), 1);

  // A put of zero bytes with no data returns what the stream still holds, without adding any.
  const auto queued = [&] { return AudioStreamPutData(stream, nullptr, 0); };
  // After an underrun, output resumes only once a full latency's worth of bytes is queued again.
  const std::int64_t resumeAt = std::int64_t(host_->AudioLatencyBytes);  // 41 ms
  std::int32_t ms = 301;
  while (queued() + 360 < resumeAt) TickAt(ms++);
  ASSERT_LT(queued(), resumeAt);
  backend_->Pump(0, 1);
  EXPECT_EQ(BlockPeaks(backend_->TakePlayed(0)).front(), 0.0f);  // still waiting
  while (queued() < resumeAt) TickAt(ms++);
  backend_->Pump(0, 1);
  EXPECT_GT(BlockPeaks(backend_->TakePlayed(0)).front(), 0.01f);
  EXPECT_EQ(AudioStreamUnderruns(stream), 1);
}

// The host's tests with a thread of their own beside the test's; these also run
// under ThreadSanitizer.
class ThreadedInstrument : public VSTiHostTest {};

// Holds the instrument's rendering, once armed, until opened.
class TRenderGate {
 public:
  // Arming affects only renders that begin later. `held_` is never reset, so each gate holds one
  // render.
  void Arm() {
    const std::lock_guard lock(mutex_);
    armed_ = true;
  }
  void Open() {
    {
      const std::lock_guard lock(mutex_);
      armed_ = false;
    }
    changed_.notify_all();
  }
  // On the rendering thread.
  void PassOrWait() {
    // Unarmed renders pass at once. An armed render marks itself held, wakes `WaitUntilHeld`, and
    // blocks until `Open` clears the flag.
    std::unique_lock lock(mutex_);
    if (!armed_) return;
    held_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !armed_; });
  }
  void WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return held_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool held_ = false;
};

// A tail tick still rendering when Play's polls run out: Play waits for it, and
// nothing of the tail reaches the song's audio.
TEST_F(ThreadedInstrument, APlayDuringATailTickThatOutlastsThePollsStartsTheSongClean) {
  const TSoundFontScope fonts({FullSoundFont()});
  TRenderGate gate;
  TFakeInstrument* fake = nullptr;
  UseInstrumentForTests([&](int, const QString&, std::int32_t&) {
    auto made = std::make_unique<TFakeInstrument>();
    made->OnRender = [&gate](std::size_t) { gate.PassOrWait(); };
    fake = made.get();
    return made;
  });
  PlayHeldNoteOnTheSink();
  ASSERT_NE(fake, nullptr);
  PlayFor(1, 200);
  Player().Stop();
  // A second Stop puts the position back at 0. Play then sends no chase, which would otherwise
  // wait for the tick.
  Player().Stop();  // back at 0: Play sends no chase, which would wait for the tick
  TickAt(201);  // the tail starts
  TickAt(202);
  ASSERT_EQ(Player().State(), psFadeOut);
  backend_->TakePlayed(0);

  gate.Arm();
  // Tick 203 renders the tail on its own thread and blocks in the gate; `WaitUntilHeld` makes sure
  // it is stuck before Play starts.
  std::thread tail([&] { TickAt(203); });
  gate.WaitUntilHeld();
  int polls = 0;
  // Each poll of Play's sleeps advances the fake clock. The gate opens only on the 11th poll,
  // after the polls have run out, so Play must wait for the tail tick to end.
  SetSleepForTests([&](std::int32_t sleep) {
    clock_.Advance(sleep);
    if (++polls == 11) gate.Open();
  });
  Player().Play();
  tail.join();
  SetSleepForTests([this](std::int32_t sleep) { clock_.Advance(sleep); });
  EXPECT_EQ(polls, 11);
  // No put time carries over from the tail into the new play.
  EXPECT_EQ(host_->VSTiLastPutTime, 0);
  // The fake renders a known ramp, so its frame count here marks where the song's own audio
  // starts.
  const std::uint64_t songStart = fake->FramesRendered();

  ASSERT_EQ(backend_->Pump(0, 1), 1);
  EXPECT_EQ(Player().State(), psReady);
  PlayFor(1, 160);
  const std::vector<float> played = backend_->TakePlayed(0);
  ASSERT_EQ(played.size(), 17u * 441 * 2);
  const std::size_t preRoll = host_->AudioLatencySamples;
  // The pre-roll of `AudioLatencySamples` frames must be silent in the left channel; after it the
  // samples follow the ramp from `songStart`, so no tail frame got into the song.
  for (std::size_t frame = 0; frame < preRoll; ++frame) ASSERT_EQ(played[2 * frame], 0.0f) << frame;
  for (std::size_t i = 0; i < 4410; ++i)  // the first 100 ms of the song, from its first frame on
    ASSERT_FLOAT_EQ(played[2 * (preRoll + i)], TFakeInstrument::RampValue(songStart + i)) << i;
}

TEST_F(ThreadedInstrument, PutFailuresAreWordedOnThePlayerThreadAndShownOnTheGuiThread) {
  const TSoundFontScope fonts({FullSoundFont()});
  PlayHeldNoteOnTheSink();
  // A bogus handle sets this thread's last error code, so the test can later check that the player
  // thread did not change it.
  EXPECT_FALSE(AudioStreamFree(0x7FFFFFF0));  // this thread's own last code: 5
  ASSERT_EQ(AudioErrorGetCode(), aeHandle);
  backend_->FailCall(TAudioCall::StreamPutData, aeMem);
  std::thread player([&] {
    for (int ms = 1; ms <= 20; ++ms) TickAt(ms);
  });
  player.join();
  backend_->FailCall(TAudioCall::StreamPutData, 0);
  // The message is worded on the player thread but only queued; the notes stay empty until
  // `RunQueued` shows it.
  EXPECT_TRUE(notes_.Texts().isEmpty());  // nothing is shown from the player thread
  RunQueued();
  EXPECT_EQ(notes_.Texts(), QStringList({"\"VSTi Mixer\" PutData: Error \"BASS_ERROR_MEM\""}));
  EXPECT_EQ(AudioErrorGetCode(), aeHandle);
}

// Every test song plays 30 s on the instrument, then stops: the tail fades out.
TEST_F(VSTiHostTest, EveryTestFilePlaysThroughTheInstrumentAndItsTailEndsBelowMinus60Dbfs) {
  const TSoundFontScope fonts({FullSoundFont()});
  StartWith(TManualAudioBackend::Sink());
  ASSERT_TRUE(Player().VSTRouteActive());
  int audible = 0;  // the square-wave font has a piano and a kit only
  const int played = ForEachLoadableTestSong(song_, [&](const QString& name) {
    Player().Play();
    ASSERT_EQ(backend_->Pump(0, 1), 1) << name.toStdString();
    // Each song ends after 30 s or earlier when the player stops by itself; `stopped` is where the
    // tail's ticks carry on.
    const std::int32_t stopped = PlayFor(1, 30000, [&] { return bool(Player().Playing); });
    Player().Stop();
    const std::vector<float> song = BlockPeaks(backend_->TakePlayed(0));
    if (*std::max_element(song.begin(), song.end()) > 0.01f) ++audible;
    // The tail is ticked for up to 4 s until the player is idle.
    PlayFor(stopped, stopped + 4000, [&] { return Player().State() != psIdle; });
    const std::vector<float> peaks = BlockPeaks(backend_->TakePlayed(0));
    ASSERT_GE(peaks.size(), 50u) << name.toStdString();
    // The last 50 blocks are the final 500 ms; 0.001 is −60 dBFS.
    const float last500Ms = *std::max_element(peaks.end() - 50, peaks.end());
    EXPECT_LT(last500Ms, 0.001f) << name.toStdString();  // -60 dBFS
    EXPECT_EQ(Player().State(), psIdle) << name.toStdString();
    RunQueued();
    EXPECT_TRUE(notes_.Texts().isEmpty()) << name.toStdString();
  });
  // The counts are only lower bounds, so the set of test songs can grow without breaking this
  // test.
  EXPECT_GT(played, 40);
  EXPECT_GT(audible, played / 2);
}

}  // namespace
