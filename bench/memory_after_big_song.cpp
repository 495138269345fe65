// Memory after a big song: a generated song of 2,000,000 events is opened, then
// a small song (the karaoke test file), and the resident memory is read before,
// after each, and in a fresh process that opens the small song alone. Songs are
// opened through the main window, as the user opens them (window:1), or into
// the headless model (window:0). Reports megabytes, the small song's resident
// size against that of the fresh start, and the resident bytes per stored
// event of the big song.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "model/SongModel.h"
#include "platform/SettingsStore.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/LRB_Main.h"
#include "support/FreshProcess.h"
#include "support/GeneratedSongs.h"

namespace {

constexpr int kBigSongEvents = 2000000;

const QString kSmallSong = QStringLiteral(LRB_TESTDATA_DIR "/test-karaoke-kar.mid");

TGeneratedSongShape BigSongShape() {
  TGeneratedSongShape shape;
  shape.Events = kBigSongEvents;
  return shape;
}

// Opens songs the way the benchmark asks: through the main window, settings
// in memory, or into a model of its own.
class TSongOpener {
 public:
  explicit TSongOpener(bool throughWindow) {
    if (throughWindow) windows_ = std::make_unique<TApplicationWindows>(store_);
  }

  bool Open(const QString& path) {
    if (windows_)
      windows_->MainForm->DateiOeffnen(path);
    else
      headless_.LoadSongFile(path);
    return Song().MidiFileLoaded;
  }

  const TSongModel& Song() const { return windows_ ? *windows_->MainForm : headless_; }

 private:
  TMemorySettingsStore store_;
  std::unique_ptr<TApplicationWindows> windows_;
  TSongModel headless_;
};

const QString kFreshSmallSong = QStringLiteral("--fresh-small-song");

int RunFreshSmallSong(bool throughWindow) {
  TSongOpener opener(throughWindow);
  if (!opener.Open(kSmallSong)) return 1;
  PrintFigure(ResidentMegabytes());
  return 0;
}

void BM_MemoryAfterBigSong(benchmark::State& state) {
  const bool throughWindow = state.range(0) == 1;
  const TSongFile big(GeneratedSong(BigSongShape()));
  if (!big.Written()) {
    state.SkipWithError("cannot write the song file");
    return;
  }
  for (auto _ : state) {
    TSongOpener opener(throughWindow);
    const double before = ResidentMegabytes();
    if (!opener.Open(big.Path())) return state.SkipWithError("the big song did not load");
    const double afterBig = ResidentMegabytes();
    const double bigEvents = double(FileEvents(opener.Song()));
    if (!opener.Open(kSmallSong)) return state.SkipWithError("the small song did not load");
    const double afterSmall = ResidentMegabytes();
    const std::vector<double> fresh =
        FiguresOfFreshProcess({kFreshSmallSong, QString::number(int(throughWindow))});
    if (fresh.size() != 1) return state.SkipWithError("the fresh start failed");
    state.counters["before_MB"] = before;
    state.counters["after_big_MB"] = afterBig;
    state.counters["after_small_MB"] = afterSmall;
    state.counters["fresh_small_MB"] = fresh[0];
    state.counters["small_to_fresh"] = afterSmall / fresh[0];
    state.counters["big_events"] = bigEvents;
    state.counters["bytes_per_event"] = (afterBig - before) * 1024.0 * 1024.0 / bigEvents;
    state.counters["node_bytes"] = double(sizeof(TypMidiEvent));
  }
}

}  // namespace

BENCHMARK(BM_MemoryAfterBigSong)->ArgName("window")->Arg(0)->Arg(1)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() == 3 && arguments[1] == kFreshSmallSong) return RunFreshSmallSong(arguments[2] == "1");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
