// Playback timing as the listener hears it: a dense song played by the real
// player thread on the real clock into the recording output. Each message's
// lateness is its stamp minus its due instant, StartTime + the event's time.
// Reported: lateness median, p99 and max, the drift (least-squares slope of
// lateness against due time), and the player thread's CPU while idle and while
// playing. Goals: p99 <= 1 ms, max <= 3 ms, no drift, idle <= 1 % of a core.
//   playback_timing --benchmark_filter='seconds:60/'   (or seconds:600 for the long run)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "DenseSong.h"
#include "TimingStats.h"
#include "base/Clock.h"
#include "model/SongModel.h"
#include "platform/MidiOutputRecording.h"
#include "playback/MidiPlayerCore.h"
#include "playback/PlaybackWindow.h"

namespace {

// A main window without settings: the player reads only its two words.
class TWindow : public IPlaybackWindow {
 public:
  QString StoredAudioOutDeviceName() const override { return {}; }
  void StoreAudioOutDeviceName(const QString&) override {}
  std::int32_t StoredVolumeValue() const override { return 100; }
  int ReportedWindowsMajorVersion() const override { return 10; }
  std::int32_t ReadStoredInt(const QString&, std::int32_t defValue) override { return defValue; }
  void ShowVolumeLabel() override {}
  void ShowPlaybackStopped() override {}
};

double CpuPercent(std::int64_t cpuNs, std::int64_t wallNs) { return 100.0 * double(cpuNs) / double(wallNs); }

std::vector<TArrival> Messages(const std::vector<TRecordedMidi>& events) {
  std::vector<TArrival> arrivals;
  for (const TRecordedMidi& event : events)
    if (event.Kind == TRecordedMidi::TKind::Message) arrivals.push_back({event.StampNs, event.Bytes});
  return arrivals;
}

void BM_PlaybackTiming(benchmark::State& state) {
  const int seconds = int(state.range(0));
  auto output = std::make_shared<TMidiOutputRecording>();
  output->Reserve(std::size_t(seconds) * 2400 + 1000);
  UseMidiOutputForTests(output);
  TSongModel song;
  TWindow window;
  song.LoadSongData(DenseTimingSong(seconds), QStringLiteral("dense.mid"));
  TMidiPlayerCore player(song, window);
  song.Player = &player.SongSide();
  player.ChooseMidiPort();
  UseMidiOutputForTests(nullptr);

  for (auto _ : state) {
    // Idle: the thread waits without waking.
    const std::int64_t idleCpu0 = player.PlayerTimer.ThreadCpuNs();
    const auto idle0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const std::int64_t idleWall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now() - idle0).count();
    const std::int64_t idleCpu = player.PlayerTimer.ThreadCpuNs() - idleCpu0;

    const std::int64_t before = NowMs();
    const std::int64_t playCpu0 = player.PlayerTimer.ThreadCpuNs();
    player.Play();
    const std::int64_t startMs = before + std::int32_t(player.StartTime - std::uint32_t(before));
    while (player.Playing) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      QCoreApplication::processEvents();
    }
    const std::int64_t playWall = (NowMs() - startMs) * 1'000'000;
    const std::int64_t playCpu = player.PlayerTimer.ThreadCpuNs() - playCpu0;
    QCoreApplication::processEvents();

    const TLateness lateness = MeasureLateness(song, Messages(output->Events()), double(startMs));
    state.counters["messages"] = double(lateness.LateUs.size());
    state.counters["late_median_us"] = Percentile(lateness.LateUs, 0.5);
    state.counters["late_p99_us"] = Percentile(lateness.LateUs, 0.99);
    state.counters["late_max_us"] = Percentile(lateness.LateUs, 1.0);
    state.counters["drift_us_per_min"] = DriftUsPerMinute(lateness);
    state.counters["cpu_idle_pct"] = CpuPercent(idleCpu, idleWall);
    state.counters["cpu_playing_pct"] = CpuPercent(playCpu, playWall);
    state.SetLabel(player.PlayerTimer.RealTimeGranted() ? "SCHED_FIFO" : "SCHED_OTHER, timer slack 1 ns");
  }
}

}  // namespace

BENCHMARK(BM_PlaybackTiming)->ArgName("seconds")->Arg(60)->Arg(600)->Iterations(1)->UseRealTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
