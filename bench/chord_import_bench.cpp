// What the user waits for in the chord import: the analysis of every channel
// under the hourglass, and Import with every channel chosen.
#include <benchmark/benchmark.h>

#include "chords/engine/ChordsTable.h"
#include "chords/xf/BeatAssignment.h"
#include "chords/xf/ChannelAnalysis.h"
#include "model/SongModel.h"
#include "songs/FiveMinuteSong.h"

namespace {

TSongModel& LoadedSong() {
  static TSongModel song = [] {
    BuildChordsTable();
    TSongModel s;
    s.LoadSongData(FiveMinuteSong(), QStringLiteral("five minutes.mid"));
    return s;
  }();
  return song;
}

// The bass guess, the skip rules and the sixteen records.
void BM_AnalyseTheChannelsOfAFiveMinuteSong(benchmark::State& state) {
  TSongModel& song = LoadedSong();
  AChordsOnChannel records;
  for (auto _ : state) {
    song.BassChannel = GuessBassChannel(song);
    AnalyseChannels(song, records);
    benchmark::DoNotOptimize(records.data());
  }
  int segments = 0;
  for (const TChordsOnChannel& r : records) segments += r.Count;
  state.counters["segments"] = segments;
}
BENCHMARK(BM_AnalyseTheChannelsOfAFiveMinuteSong)->Unit(benchmark::kMillisecond);

// Import with all channels chosen; the song has no lyrics and the offer of
// placeholder lyrics is declined, so this is the whole wait.
void BM_ImportEveryChannelOfAFiveMinuteSong(benchmark::State& state) {
  TSongModel& song = LoadedSong();
  song.BassChannel = GuessBassChannel(song);
  AChordsOnChannel records;
  AnalyseChannels(song, records);
  TImportChoice choice;
  choice.Channels.fill(true);
  choice.BassButton = song.BassChannel;
  AXFArrayRec chords;
  std::int32_t count = 0;
  for (auto _ : state) {
    ImportChords(song, records, choice, chords, count);
    benchmark::DoNotOptimize(chords.data());
  }
  state.counters["chords"] = count;
}
BENCHMARK(BM_ImportEveryChannelOfAFiveMinuteSong)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
