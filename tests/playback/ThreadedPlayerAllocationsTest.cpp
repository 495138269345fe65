// The player's thread allocates nothing while a song with system-exclusive
// messages plays on the real clock: through the MIDI test sink up to the end
// the song finds itself, and on the instrument route into the WAV test sink.
#include <gtest/gtest.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <thread>

#include "model/SongModel.h"
#include "playback/AllocationCount.h"
#include "playback/MidiPlayerCore.h"
#include "playback/PlayerFixture.h"
#include "playback/VSTiHost.h"
#include "platform/AudioBackendSink.h"
#include "platform/AudioErrors.h"
#include "platform/SoftwareInstrument.h"
#include "support/AudioFixtures.h"
#include "support/PlaybackWindowFake.h"
#include "support/SinkFrames.h"
#include "support/SmfBuilder.h"
#include "support/SoundFontBuilder.h"

namespace {

constexpr int kSongMs = 300;

// A note every 10 ms and, every 50 ms, a General MIDI on and a longer
// system-exclusive message.
QByteArray SysexSong() {
  TSmfFile file(1, kMsTicks);
  file.AddTrack().Tempo(500000).End();
  TSmfTrack& track = file.AddTrack();
  for (std::uint32_t ms = 0; ms < kSongMs; ms += 10) {
    track.At(ms).NoteOn(0, 60, 100);
    if (ms % 50 == 0)
      track.Sysex(Bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7})).Sysex(Bytes({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}));
    track.At(ms + 5).NoteOff(0, 60);
  }
  track.End();
  return file.Bytes();
}

// Counts what reaches it and renders silence.
class TCountingInstrument : public ISoftwareInstrument {
 public:
  TCountingInstrument(std::atomic<int>& shortEvents, std::atomic<int>& sysexBytes)
      : shortEvents_(shortEvents), sysexBytes_(sysexBytes) {}
  TInstrumentInfo Info() const override { return {kInstrumentUniqueID, true, 1, 0}; }
  void ShortEvent(std::uint8_t, std::uint8_t, std::uint8_t) override { ++shortEvents_; }
  void Sysex(QByteArrayView body) override { sysexBytes_ += int(body.size()); }
  void Render(float* frames, std::size_t count) override { std::fill(frames, frames + 2 * count, 0.0f); }

 private:
  std::atomic<int>& shortEvents_;
  std::atomic<int>& sysexBytes_;
};

class ThreadedPlayerAllocations : public ::testing::Test {
 protected:
  ThreadedPlayerAllocations() { song_.LoadSongData(SysexSong(), QStringLiteral("sysex.mid")); }
  ~ThreadedPlayerAllocations() override {
    if (player_) player_->Shutdown();
    qunsetenv("LYRABEL_MIDI_SINK");
  }
  // The player, each of its ticks counted.
  void MakePlayer() {
    player_ = std::make_unique<TMidiPlayerCore>(song_, window_);
    song_.Player = &player_->SongSide();
    player_->PlayerTimer.OnTimer = [this] {
      const TAllocationCount count;
      player_->PlayerTimerTimer();
      allocations_ += count.Allocations();
      ++ticks_;
    };
  }
  void WaitUntilPlayedTo(std::int32_t ms) const {
    while (player_->Playing && player_->TimePosition() < ms) std::this_thread::yield();
  }

  TSongModel song_;
  TPlaybackWindowFake window_;
  std::unique_ptr<TMidiPlayerCore> player_;
  std::atomic<std::int64_t> allocations_{0};
  std::atomic<int> ticks_{0};
};

}  // namespace

TEST_F(ThreadedPlayerAllocations, ThroughThePortToTheSongsOwnEndTheTickAllocatesNothing) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sink"));
  QLocalServer observer;
  ASSERT_TRUE(observer.listen(path));
  qputenv("LYRABEL_MIDI_SINK", QFile::encodeName(path));
  MakePlayer();
  player_->ChooseMidiPort();
  player_->Play();
  ASSERT_TRUE(player_->Playing);
  while (player_->Playing) std::this_thread::yield();  // 2.5 s after the last event
  player_->Shutdown();

  EXPECT_GT(ticks_, 2000);
  EXPECT_EQ(allocations_, 0);
  ASSERT_TRUE(observer.waitForNewConnection(5000));
  QLocalSocket* connection = observer.nextPendingConnection();
  connection->waitForReadyRead(5000);
  const std::vector<QByteArray> sent = SinkFrames(connection->readAll());
  EXPECT_EQ(std::count(sent.begin(), sent.end(), Bytes({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7})), kSongMs / 50);
}

// The layer's side of the instrument route: events, system-exclusive bodies,
// the mixer, the push stream. The instrument only counts what it gets and
// renders silence; FluidSynth's own renderer takes memory on every block
// through its OpenMP runtime, which is no code of ours.
TEST_F(ThreadedPlayerAllocations, OnTheInstrumentRouteTheTickAllocatesNothing) {
  QTemporaryDir folder;
  const TAudioBackendScope audio(std::make_shared<TSinkAudioBackend>(folder.filePath(QStringLiteral("out.wav"))));
  const TSoundFontScope fonts({FullSoundFont()});
  std::atomic<int> shortEvents{0};
  std::atomic<int> sysexBytes{0};
  UseInstrumentForTests([&](int, const QString&, std::int32_t& error) -> std::unique_ptr<ISoftwareInstrument> {
    error = aeOk;
    return std::make_unique<TCountingInstrument>(shortEvents, sysexBytes);
  });
  UseMidiOutputForTests(std::make_shared<TMidiOutputRecording>());
  MakePlayer();
  UseMidiOutputForTests(nullptr);
  song_.Configuration.MidiOutputDeviceName.clear();  // a first start chooses the instrument
  TVSTiHost host(song_, *player_, window_);
  player_->SetInstrumentHost(&host);
  ASSERT_TRUE(host.SetupDue());
  host.SetupVSTi();
  ASSERT_TRUE(player_->VSTRouteActive());
  player_->Play();
  WaitUntilPlayedTo(kSongMs + 50);
  player_->Shutdown();
  player_->SetInstrumentHost(nullptr);
  UseInstrumentForTests({});

  EXPECT_GT(ticks_, kSongMs);
  EXPECT_EQ(allocations_, 0);
  EXPECT_EQ(sysexBytes, kSongMs / 50 * (4 + 9));  // each body without its F0 and F7
  EXPECT_GE(shortEvents, 2 * kSongMs / 10);
}
