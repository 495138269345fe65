// Opening a song as the user waits for it: a generated format 1 song of 16
// tracks and 200,000 events besides 20,000 syllables, written to a file once and
// loaded again and again into one model, as reopening does. The syllables are
// lyric events, or the text events of a karaoke file. Then the same through the
// main window (view filled, menus set, recent list stored), and the start-up's
// windows.
#include <benchmark/benchmark.h>

#include <chrono>

#include "OffscreenMain.h"
#include "model/SongModel.h"
#include "platform/SettingsStore.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/LRB_Main.h"
#include "support/GeneratedSongs.h"

namespace {

TGeneratedSongShape ShapeOf(const benchmark::State& state) {
  TGeneratedSongShape shape;
  shape.TempoChanges = int(state.range(0));
  shape.Karaoke = state.range(1) == 1;
  return shape;
}

// Opens the song with state.range(0) tempo changes, a karaoke file when
// state.range(1) is 1; reports the time per load and, as counters, the
// milliseconds per megabyte and the megabytes per second.
void BM_OpenSong(benchmark::State& state) {
  const TSongFile file(GeneratedSong(ShapeOf(state)));
  if (!file.Written()) {
    state.SkipWithError("cannot write the song file");
    return;
  }
  const QString& path = file.Path();
  TSongModel song;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    song.LoadSongFile(path);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(song.MaxSongPosition);
  }
  const double megabytes = double(file.Size()) / (1024.0 * 1024.0);
  const double loads = double(state.iterations());
  state.counters["file_MB"] = megabytes;
  state.counters["events"] = double(FileEvents(song));
  state.counters["syllables"] = double(song.HyphenArrayElements);
  state.counters["ms_per_MB"] = seconds * 1000.0 / loads / megabytes;
  state.counters["MB_per_s"] = megabytes * loads / seconds;
}

const QString kKaraokeFile = QStringLiteral(LRB_TESTDATA_DIR "/test-karaoke-kar.mid");

// Opens a song again and again in the headless model or through the main
// window of the fourteen windows, settings in memory.
void OpenRepeatedly(benchmark::State& state, const QString& path, bool throughWindow) {
  TMemorySettingsStore store;
  TApplicationWindows windows(store);
  TSongModel headless;
  for (auto _ : state) {
    if (throughWindow)
      windows.MainForm->DateiOeffnen(path);
    else
      headless.LoadSongFile(path);
  }
  const TSongModel& song = throughWindow ? *windows.MainForm : headless;
  if (!song.MidiFileLoaded) state.SkipWithError("the song did not load");
  state.counters["events"] = double(FileEvents(song));
}

void BM_OpenKaraokeFile(benchmark::State& state) {
  OpenRepeatedly(state, kKaraokeFile, state.range(0) == 1);
}

void BM_OpenGeneratedSongInWindow(benchmark::State& state) {
  const TSongFile file(GeneratedSong(ShapeOf(state)));
  if (!file.Written()) {
    state.SkipWithError("cannot write the song file");
    return;
  }
  OpenRepeatedly(state, file.Path(), true);
}

// The start-up's windows, main window first, with the settings in memory.
void BM_CreateWindows(benchmark::State& state) {
  TMemorySettingsStore store;
  for (auto _ : state) {
    TApplicationWindows windows(store);
    benchmark::DoNotOptimize(windows.MainForm.get());
  }
}

}  // namespace

// 200 tempo changes as in a real song, with lyric events and as a karaoke
// file; 20,000 show that the zone work stays linear.
BENCHMARK(BM_OpenSong)->ArgNames({"tempo_changes", "karaoke"})->Args({200, 0})->Args({200, 1})
    ->Args({20000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenKaraokeFile)->ArgName("window")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenGeneratedSongInWindow)->ArgNames({"tempo_changes", "karaoke"})
    ->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CreateWindows)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return RunBenchmarksOffscreen(argc, argv); }
