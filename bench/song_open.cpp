// Opening a song as the user waits for it: a generated format 1 song of 16
// tracks and 200,000 events, written to a file once and loaded again and again
// into one model, as reopening does.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

#include "model/SongModel.h"
#include "support/SmfBuilder.h"

namespace {

constexpr int kDivision = 480;
constexpr int kTracks = 16;
constexpr int kEvents = 200000;
constexpr int kLyrics = 2000;
constexpr int kXFChords = 300;
constexpr int kTimeSignatures = 10;

// The conductor track: tempo changes, time signatures and XF chords spread
// evenly over the song.
void FillConductor(TSmfTrack& track, int tempoChanges, std::uint32_t songTicks) {
  struct TItem { std::uint32_t tick; int kind; int n; };
  std::vector<TItem> items;
  for (int i = 0; i < tempoChanges; ++i) items.push_back({songTicks / tempoChanges * i, 0, i});
  for (int i = 0; i < kTimeSignatures; ++i) items.push_back({songTicks / kTimeSignatures * i, 1, i});
  for (int i = 0; i < kXFChords; ++i) items.push_back({songTicks / kXFChords * i, 2, i});
  std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) { return a.tick < b.tick; });
  for (const TItem& item : items) {
    track.At(item.tick);
    if (item.kind == 0) track.Tempo(400000 + std::uint32_t(item.n % 50) * 4000);
    if (item.kind == 1) track.TimeSig(item.n % 2 ? 3 : 4, 2);
    if (item.kind == 2) track.XFChord(0x31 + item.n % 7, item.n % 20);
  }
  track.End();
}

// A channel track: bank, program, then notes under running status (the note-off
// is a note-on with velocity 0) with a controller now and then.
void FillChannelTrack(TSmfTrack& track, int channel, int events, bool withLyrics) {
  track.Name("Track").Control(channel, 0, 0).Control(channel, 32, 0).Program(channel, channel * 5);
  events -= 3;
  int lyrics = withLyrics ? kLyrics : 0;
  const int lyricEvery = withLyrics ? std::max(1, events / kLyrics) : 0;
  for (int i = 0; events > 0; ++i) {
    const int key = 48 + (i * 7) % 24;
    track.Delta(60).NoteOn(channel, key, 90).Delta(60).RunningData(key, 0);
    events -= 2;
    if (lyrics > 0 && i % lyricEvery == 0) {
      track.Delta(0).Lyric(i % 8 == 7 ? QByteArray("\r") : QByteArray("la"));
      --lyrics;
      --events;
    }
    if (i % 16 == 0 && events > 0) {
      track.Delta(0).Control(channel, 7, 100 - i % 20);
      --events;
    }
  }
  track.End();
}

QByteArray GeneratedSong(int tempoChanges) {
  TSmfFile file(1, kDivision);
  const int perTrack = (kEvents - kXFChords - kTimeSignatures - tempoChanges) / (kTracks - 1);
  const std::uint32_t songTicks = std::uint32_t(perTrack / 2) * 120;
  FillConductor(file.AddTrack(), tempoChanges, songTicks);
  for (int t = 1; t < kTracks; ++t) FillChannelTrack(file.AddTrack(), t - 1, perTrack, t == 1);
  return file.Bytes();
}

// Opens the song with state.range(0) tempo changes; reports the time per load
// and, as counters, the milliseconds per megabyte and the megabytes per second.
// The file's events: every node but the port, end-of-track and "Lyrics" name events.
std::int64_t FileEvents(const TSongModel& song) {
  std::int64_t nodes = -1;
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent) ++nodes;
  return nodes - 2 * std::int64_t(song.MidiTrack.size());
}

void BM_OpenSong(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("song.mid"));
  const QByteArray bytes = GeneratedSong(int(state.range(0)));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    state.SkipWithError("cannot write the song file");
    return;
  }
  file.close();
  TSongModel song;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    song.LoadSongFile(path);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(song.MaxSongPosition);
  }
  const double megabytes = double(bytes.size()) / (1024.0 * 1024.0);
  const double loads = double(state.iterations());
  state.counters["file_MB"] = megabytes;
  state.counters["events"] = double(FileEvents(song));
  state.counters["ms_per_MB"] = seconds * 1000.0 / loads / megabytes;
  state.counters["MB_per_s"] = megabytes * loads / seconds;
}

}  // namespace

// 200 tempo changes as in a real song; 20,000 show that the zone work stays linear.
BENCHMARK(BM_OpenSong)->ArgName("tempo_changes")->Arg(200)->Arg(20000)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
