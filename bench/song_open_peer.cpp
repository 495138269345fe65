// Opening a song against a plain MIDI file library. The same generated files
// (the 16-track song of 200,000 events with syllables and XF chords, and a
// 16-track song of about 70,000 events of block chords) are loaded by the song
// model, headless, into a fresh model and into a reused one, and by libsmf
// (smf_load and a walk over every event). A first load runs in a process of
// its own; repeated loads run here, one of each kind in turn so that a busy
// machine slows all of them alike. Every figure is a median in milliseconds;
// the ratios are libsmf's time divided by ours.
//
// Then the model's load time for songs of 10,000, 100,000 and 1,000,000
// events, first and repeated, which should grow in proportion to the events.
#include <benchmark/benchmark.h>
#include <smf.h>

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "model/SongModel.h"
#include "support/FreshProcess.h"
#include "support/GeneratedSongs.h"

namespace {

constexpr int kFirstLoads = 9;      // fresh processes per reader
constexpr int kRepeatedLoads = 15;  // per reader, after one load to warm up

double SecondsOf(const std::function<void()>& load) {
  const auto start = std::chrono::steady_clock::now();
  load();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// libsmf's load and a walk over every event, as a program that reads the file
// makes; null when it cannot load the file.
smf_t* LoadAndWalkWithLibsmf(const QString& path) {
  smf_t* smf = smf_load(QFile::encodeName(path).constData());
  long sum = 0;
  for (int t = 1; smf && t <= smf->number_of_tracks; ++t) {
    const smf_track_t* track = smf_get_track_by_number(smf, t);
    for (int e = 1; e <= track->number_of_events; ++e) {
      const smf_event_t* event = smf_track_get_event_by_number(track, e);
      sum += event->midi_buffer[0] + event->time_pulses;
    }
  }
  benchmark::DoNotOptimize(sum);
  return smf;
}

// The time of that, without the cleanup, which a program does later; negative
// when libsmf cannot load the file.
double LibsmfSeconds(const QString& path) {
  smf_t* smf = nullptr;
  const double seconds = SecondsOf([&] { smf = LoadAndWalkWithLibsmf(path); });
  if (!smf) return -1;
  smf_delete(smf);
  return seconds;
}

double FreshModelSeconds(const QString& path) {
  std::unique_ptr<TSongModel> song;
  return SecondsOf([&] {
    song = std::make_unique<TSongModel>();
    song->LoadSongFile(path);
  });
}

double ReusedModelSeconds(TSongModel& song, const QString& path) {
  return SecondsOf([&] { song.LoadSongFile(path); });
}

// The arguments that make this program load a file once and print the time.
const QString kFreshLoad = QStringLiteral("--fresh-load");
const QString kModelReader = QStringLiteral("model");
const QString kLibsmfReader = QStringLiteral("libsmf");

double FreshProcessMilliseconds(const QString& reader, const QString& path) {
  const std::vector<double> figures = FiguresOfFreshProcess({kFreshLoad, reader, path});
  return figures.size() == 1 ? figures[0] * 1000.0 : 0;
}

int RunFreshLoad(const QString& reader, const QString& path) {
  if (reader == kLibsmfReader) {
    const double seconds = LibsmfSeconds(path);
    PrintFigure(seconds);
    return seconds >= 0 ? 0 : 1;
  }
  TSongModel song;
  PrintFigure(ReusedModelSeconds(song, path));
  return song.MidiFileLoaded ? 0 : 1;
}

QByteArray SongBytes(std::int64_t song) { return song == 0 ? GeneratedSong({}) : BlockChordSong(); }

void BM_OpenAgainstLibsmf(benchmark::State& state) {
  const TSongFile file(SongBytes(state.range(0)));
  const QString& path = file.Path();
  if (!file.Written() || LibsmfSeconds(path) < 0) {
    state.SkipWithError("cannot write the song file, or libsmf cannot load it");
    return;
  }
  std::map<std::string, std::vector<double>> ms;
  TSongModel reused;
  for (auto _ : state) {
    for (int i = 0; i < kFirstLoads; ++i) {
      ms["ours_first"].push_back(FreshProcessMilliseconds(kModelReader, path));
      ms["libsmf_first"].push_back(FreshProcessMilliseconds(kLibsmfReader, path));
    }
    FreshModelSeconds(path);
    ReusedModelSeconds(reused, path);
    LibsmfSeconds(path);
    for (int i = 0; i < kRepeatedLoads; ++i) {
      ms["ours_fresh_model"].push_back(FreshModelSeconds(path) * 1000.0);
      ms["ours_reused_model"].push_back(ReusedModelSeconds(reused, path) * 1000.0);
      ms["libsmf_again"].push_back(LibsmfSeconds(path) * 1000.0);
    }
  }
  std::map<std::string, double> median;
  for (const auto& [name, values] : ms) median[name] = Median(values);
  for (const auto& [name, value] : median) state.counters[name + "_ms"] = value;
  state.counters["ratio_first"] = median["libsmf_first"] / median["ours_first"];
  state.counters["ratio_fresh_model"] = median["libsmf_again"] / median["ours_fresh_model"];
  state.counters["ratio_reused_model"] = median["libsmf_again"] / median["ours_reused_model"];
  state.counters["events"] = double(FileEvents(reused));
  state.counters["file_KB"] = double(file.Size()) / 1024.0;
}

void BM_OpenScaling(benchmark::State& state) {
  const TSongFile file(GeneratedSong(ScaledShape(int(state.range(0)))));
  if (!file.Written()) {
    state.SkipWithError("cannot write the song file");
    return;
  }
  std::vector<double> first, again;
  TSongModel song;
  for (auto _ : state) {
    for (int i = 0; i < kFirstLoads; ++i) first.push_back(FreshProcessMilliseconds(kModelReader, file.Path()));
    ReusedModelSeconds(song, file.Path());
    for (int i = 0; i < kRepeatedLoads; ++i) again.push_back(ReusedModelSeconds(song, file.Path()) * 1000.0);
  }
  const double events = double(FileEvents(song));
  state.counters["events"] = events;
  state.counters["first_ms"] = Median(first);
  state.counters["again_ms"] = Median(again);
  state.counters["first_ns_per_event"] = Median(first) * 1e6 / events;
  state.counters["again_ns_per_event"] = Median(again) * 1e6 / events;
}

}  // namespace

BENCHMARK(BM_OpenAgainstLibsmf)->ArgName("block_chords")->Arg(0)->Arg(1)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenScaling)->ArgName("events")->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() == 4 && arguments[1] == kFreshLoad) return RunFreshLoad(arguments[2], arguments[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
