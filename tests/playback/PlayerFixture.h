#pragma once
// A song loaded from bytes as the program loads it, and a player on the
// recording output, an injected clock and a timer without a thread: the test
// runs the player's ticks by hand.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "model/SongModel.h"
#include "platform/MidiOutputRecording.h"
#include "playback/InstrumentHost.h"
#include "playback/MidiPlayerCore.h"
#include "playback/PlaybackWindow.h"
#include "support/FakeClock.h"
#include "support/PlaybackWindowFake.h"
#include "support/NotifyRecorder.h"
#include "support/QtPrinters.h"


// An instrument host that records what reaches it.
class TInstrumentFake : public IInstrumentHost {
 public:
  bool VSTiLoaded() const override { return Loaded; }
  std::uint32_t AudioTotalLatencyTime() const override { return TotalLatency; }
  void SendMidiData(std::uint8_t command, std::uint8_t data1, std::uint8_t data2) override;
  void SendSysex(QByteArrayView bytes) override;
  void PutNewData(std::uint32_t bytes) override { Puts.push_back(bytes); }
  QStringList PrepareForPlay() override;
  void ArmDelayStart(std::atomic<std::int32_t>& delayStart, std::int32_t blocks) override;
  void SetVolumeGain(float gain) override { Gains.push_back(gain); }

  bool Loaded = true;
  std::uint32_t TotalLatency = 41;
  QStringList PrepareTexts;
  std::vector<QByteArray> Messages;  // short messages as 3 bytes, sysex as sent
  std::vector<std::uint32_t> Puts;
  std::vector<std::int32_t> Arms;
  std::vector<float> Gains;
  int Prepares = 0;
};

// "C0 05": the bytes of a message in hex.
QString Hex(const QByteArray& bytes);
QStringList Hex(const std::vector<QByteArray>& messages);

// The 32 messages of Stop: controllers 120 and 123 at 0, channel by channel.
QStringList StopBurst();

// At 500 ticks per quarter and 500000 µs per quarter, one tick is one ms.
inline constexpr int kMsTicks = 500;

// Loads each test song that loads into `song` in turn and runs `play` with its
// file name; returns how many loaded.
int ForEachLoadableTestSong(TSongModel& song, const std::function<void(const QString& name)>& play);

class TSmfTrack;
// Format 1 at one tick per ms: a tempo track, then `events` as track 1.
QByteArray MsSong(const std::function<void(TSmfTrack&)>& events);

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest();
  ~PlayerTest() override;

  // Loads the song (format 1 or 0 bytes) and makes the player.
  void Load(const QByteArray& bytes);
  void MakePlayer();
  TMidiPlayerCore& Player() { return *player_; }
  // One tick at song time ms, counted from the last Play.
  void TickAt(std::int32_t songMs);
  // The messages sent so far, in hex, and forgets them.
  QStringList TakeMessages();
  // Runs the calls queued to the GUI thread.
  static void RunQueued();

  std::shared_ptr<TMidiOutputRecording> output_ =
      std::make_shared<TMidiOutputRecording>(std::vector<TRecordingDevice>{{QStringLiteral("Port")}});
  TFakeClock clock_;
  TNotifyRecorder notes_;
  TSongModel song_;
  TPlaybackWindowFake window_;
  std::unique_ptr<TMidiPlayerCore> player_;
};
