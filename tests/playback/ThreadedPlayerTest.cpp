// The player on its real thread and the real clock, racing the GUI thread's
// Play, Stop and rewrites. These also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <QStringList>
#include <random>
#include <thread>

#include "model/SongModel.h"
#include "platform/AudioBackend.h"
#include "platform/MidiOutputRecording.h"
#include "playback/MidiPlayerCore.h"
#include "playback/PlaybackWindow.h"
#include "playback/PlayerFixture.h"
#include "playback/VSTiHost.h"
#include "support/AudioFixtures.h"
#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"
#include "support/SoundFontBuilder.h"

namespace {

// Sixteen tracks, one per channel, each with a note-on or note-off every ms
// (one tick is one ms), and a syllable every 100 ms in the first.
QByteArray DenseSong(int seconds) {
  TSmfFile file(1, kMsTicks);
  for (int c = 0; c < 16; ++c) {
    TSmfTrack& track = file.AddTrack();
    if (c == 0) track.Tempo(500000);
    for (int ms = 0; ms < seconds * 1000; ++ms) {
      track.At(std::uint32_t(ms));
      if (c == 0 && ms % 100 == 50) track.Lyric("la ");
      if (ms % 2 == 0)
        track.NoteOn(c, 60 + c, 100);
      else
        track.NoteOff(c, 60 + c);
    }
    track.End();
  }
  return file.Bytes();
}

bool IsBurstMessage(const QByteArray& m) {
  return m.size() == 3 && (std::uint8_t(m[0]) & 0xF0) == 0xB0 && (m[1] == 120 || m[1] == 123);
}

class ThreadedPlayer : public ::testing::Test {
 protected:
  ThreadedPlayer() {
    UseMidiOutputForTests(output_);
    output_->Reserve(4'000'000);
    player_ = std::make_unique<TMidiPlayerCore>(song_, window_);
    song_.Player = &player_->SongSide();
    player_->ChooseMidiPort();
  }
  ~ThreadedPlayer() override {
    player_.reset();
    UseMidiOutputForTests(nullptr);
  }
  void LoadDense(int seconds) {
    song_.LoadSongData(DenseSong(seconds), QStringLiteral("dense.mid"));
    ASSERT_TRUE(song_.MidiFileLoaded);
  }
  // The program's pipeline on SDL's dummy driver with the synthesizer: set up,
  // played, and taken down while the song plays or its tail renders.
  void PlayOnTheDummyDriverAndEnd(bool inTail) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    qunsetenv("LYRABEL_AUDIO_SINK");
    UseAudioBackendForTests(nullptr);  // SDL, chosen afresh
    const TSoundFontScope fonts({FullSoundFont()});
    LoadDense(2);
    song_.Configuration.MidiOutputDeviceName.clear();
    auto host = std::make_unique<TVSTiHost>(song_, *player_, window_);
    player_->SetInstrumentHost(host.get());
    ASSERT_EQ(host->AudioOutDeviceListElm, 1);
    EXPECT_EQ(host->AudioOutDeviceList[0].Name, QStringLiteral("System audio output device"));
    ASSERT_TRUE(host->SetupDue());
    host->SetupVSTi();
    ASSERT_TRUE(player_->VSTRouteActive());
    player_->Play();
    while (player_->State() == psIdle) std::this_thread::yield();  // the driver's blocks start the clock
    WaitUntilPlayedFor(50);
    if (inTail) {
      player_->Stop();
      while (host->VSTiTimeCounter < 20) std::this_thread::yield();
    }
    player_->Shutdown();
    player_->SetInstrumentHost(nullptr);
    host.reset();
    UseAudioBackendForTests(nullptr);
  }
  // Waits on the player's own clock, not on a sleep.
  void WaitUntilPlayedFor(std::int32_t ms) const {
    const std::int32_t from = player_->TimePosition();
    while (player_->Playing && player_->TimePosition() < from + ms) std::this_thread::yield();
  }

  std::shared_ptr<TMidiOutputRecording> output_ = std::make_shared<TMidiOutputRecording>();
  TSongModel song_;
  TPlaybackWindowFake window_;
  std::unique_ptr<TMidiPlayerCore> player_;
};

}  // namespace

TEST_F(ThreadedPlayer, AfterEveryStopBurstNothingComesUntilTheNextPlay) {
  LoadDense(20);
  std::mt19937 random(17);
  for (int cycle = 0; cycle < 1000; ++cycle) {
    player_->Play();
    ASSERT_TRUE(player_->Playing);
    WaitUntilPlayedFor(std::int32_t(random() % 4));
    player_->Stop();
  }
  const std::vector<TRecordedMidi> events = output_->Events();
  using K = TRecordedMidi::TKind;
  const QStringList burst = StopBurst();
  int cycles = 0;
  for (std::size_t i = 0; i < events.size();) {
    ASSERT_EQ(events[i].Kind, K::Open) << i;
    std::size_t close = i + 1;
    while (close < events.size() && events[close].Kind != K::Close) ++close;
    ASSERT_LT(close, events.size());
    ASSERT_GE(close - i - 1, 32u) << "cycle " << cycles;
    // The song's messages, then exactly the burst, then the close.
    for (std::size_t k = i + 1; k < close - 32; ++k) ASSERT_FALSE(IsBurstMessage(events[k].Bytes)) << "cycle " << cycles;
    QStringList tail;
    for (std::size_t k = close - 32; k < close; ++k) tail << Hex(events[k].Bytes);
    ASSERT_EQ(tail, burst) << "cycle " << cycles;
    i = close + 1;
    ++cycles;
  }
  EXPECT_EQ(cycles, 1000);
}

TEST_F(ThreadedPlayer, RewritingTheLyricsWhilePlayingSendsEveryChannelEventOnceInChainOrder) {
  LoadDense(20);
  ASSERT_GT(song_.HyphenArrayElements, 100);
  player_->Play();
  for (int rewrite = 0; rewrite < 200; ++rewrite) {
    song_.TextChanged = true;
    song_.InsertLyrics();
    WaitUntilPlayedFor(2);
  }
  player_->Stop();
  const std::int32_t stoppedAt = player_->TimePosition();
  EXPECT_TRUE(SongInvariantsHold(song_));

  std::vector<std::vector<QByteArray>> perChannel(16);
  for (const QByteArray& m : output_->Messages())
    if (!IsBurstMessage(m)) perChannel[std::uint8_t(m[0]) & 0x0F].push_back(m);
  for (int c = 0; c < 16; ++c) {
    std::vector<QByteArray> expected;
    for (PtrMidiEvent e = song_.MidiTrack[std::size_t(c)].TrkFirstEvent; e; e = e->NextEvent)
      if (e->Command >= 0x80 && e->Command < 0xF0 && e->TimePosition <= stoppedAt)
        expected.push_back(QByteArray(1, char(e->Command)) + char(e->Value[0]) + char(e->Value[1]));
    EXPECT_EQ(perChannel[std::size_t(c)].size(), expected.size()) << c;
    EXPECT_EQ(perChannel[std::size_t(c)], expected) << c;
  }
  EXPECT_GT(stoppedAt, 300);
}

TEST_F(ThreadedPlayer, ShuttingDownWhilePlayingSilencesTheSongAndEndsTheThread) {
  LoadDense(20);
  player_->Play();
  WaitUntilPlayedFor(20);
  player_->Shutdown();
  EXPECT_FALSE(player_->Playing);
  EXPECT_EQ(player_->PlayerTimer.ThreadCpuNs(), 0);  // joined
  const std::vector<QByteArray> sent = output_->Messages();
  ASSERT_GE(sent.size(), 32u);
  EXPECT_EQ(Hex(std::vector<QByteArray>(sent.end() - 32, sent.end())), StopBurst());
  EXPECT_EQ(output_->Events().back().Kind, TRecordedMidi::TKind::Close);
}

// The tail renders on the player thread while the GUI thread moves the sound to
// another device; the host goes only once the player's thread has ended.
TEST_F(ThreadedPlayer, ASwitchDuringTheInstrumentsTailAndTheEndAfterItAreSafe) {
  auto backend = std::make_shared<TManualAudioBackend>(std::vector<TManualAudioDevice>(2));
  const TAudioBackendScope audio(backend);
  const TSoundFontScope fonts({FullSoundFont()});
  LoadDense(2);
  song_.Configuration.MidiOutputDeviceName.clear();  // the instrument is chosen on a first start
  auto host = std::make_unique<TVSTiHost>(song_, *player_, window_);
  player_->SetInstrumentHost(host.get());
  host->SetupVSTi();
  ASSERT_TRUE(player_->VSTRouteActive());
  const int first = host->AudioOutDeviceID - 1;
  player_->Play();
  while (player_->State() == psIdle) backend->Pump(first, 1);
  WaitUntilPlayedFor(30);
  player_->Stop();
  ASSERT_TRUE(host->SwitchAudioDevice(2 - first));
  EXPECT_FALSE(backend->IsOpen(first));
  backend->Pump(1 - first, 5);
  player_->Shutdown();
  player_->SetInstrumentHost(nullptr);
  host.reset();
}

TEST_F(ThreadedPlayer, OnTheDummyDriverTheProgramEndsWhileTheInstrumentPlays) { PlayOnTheDummyDriverAndEnd(false); }

TEST_F(ThreadedPlayer, OnTheDummyDriverTheProgramEndsWhileTheInstrumentsTailRenders) {
  PlayOnTheDummyDriverAndEnd(true);
}
