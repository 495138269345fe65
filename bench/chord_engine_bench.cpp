// What the user waits for in chord analysis: recognising note sets, detecting
// the chords of a whole song, and building the chord table at every start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "chords/engine/ChordRecognition.h"
#include "chords/engine/ChordsTable.h"
#include "model/SongModel.h"
#include "songs/FiveMinuteSong.h"

namespace {

// Each key in `keys` sets its character to '1' in a string of `length` '0's; a repeated key only
// sets the same character again, and every key must lie below `length`. For example, {60, 64, 67}
// gives '1' at indices 60, 64 and 67.
QByteArray KeyMap(const std::vector<int>& keys, int length = 128) {
  QByteArray map(length, '0');
  for (int k : keys) map[k] = '1';
  return map;
}

// The maps of the recogniser's own cases and 10,000 chords of 3 to 6 keys in
// the middle of the keyboard, from a fixed seed.
std::vector<QByteArray> MixedMaps() {
  std::vector<QByteArray> maps = {
      KeyMap({60, 64, 67}),         KeyMap({55, 60, 64, 67}),         KeyMap({48, 53, 60}),
      KeyMap({60, 62, 67}),         KeyMap({57, 60, 64, 67}),         KeyMap({50, 60, 64, 67, 71}),
      KeyMap({62, 72, 76, 79}),     KeyMap({24, 36, 48, 52, 55}),     KeyMap({24, 48, 52, 55, 64}),
      KeyMap({24, 31, 48, 52, 55}), KeyMap({24, 27, 48, 52, 55}),     KeyMap({60, 64}),
      KeyMap({}),                   KeyMap({40, 63, 66, 70, 73}),     KeyMap({30, 33, 54, 58, 61}),
      KeyMap({58, 60, 67, 69, 72}), KeyMap({66, 70, 73}),             KeyMap({60, 64, 66}),
      KeyMap({60, 62, 64, 67}),     KeyMap({57, 60, 64, 67, 70}),     KeyMap({59, 71, 74, 78}),
      KeyMap({0, 4, 7, 127}),       KeyMap({48, 55, 60}),
      KeyMap({36, 40, 43, 48, 52, 55, 60, 64, 67}),
      QByteArray("000001010100100000000000")};
  // The fixed seed gives every run the same 10,000 maps. Keys are drawn with repeats, so a chord
  // of six draws may have fewer distinct keys.
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> count(3, 6), key(36, 84);
  for (int i = 0; i < 10000; ++i) {
    std::vector<int> keys;
    for (int n = count(random); n > 0; --n) keys.push_back(key(random));
    maps.push_back(KeyMap(keys));
  }
  return maps;
}

// Builds the chord table before the timed loop, then reuses one chord and cycles through the maps,
// wrapping back to the first after the last. With a single map, as in the worst case, every
// iteration recognises the same keys.
void Recognize(benchmark::State& state, const std::vector<QByteArray>& maps) {
  BuildChordsTable();
  TChord chord;
  std::size_t i = 0;
  for (auto _ : state) {
    chord.Topology = maps[i];
    benchmark::DoNotOptimize(RecognizeChord(chord));
    if (++i == maps.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RecognizeMixedSets(benchmark::State& state) {
  // Static, so the maps are built once for all runs and never inside the timed loop.
  static const std::vector<QByteArray> maps = MixedMaps();
  Recognize(state, maps);
}
BENCHMARK(BM_RecognizeMixedSets);

// Nine keys that miss all six look-ups.
void BM_RecognizeWorstCase(benchmark::State& state) {
  Recognize(state, {KeyMap({36, 40, 43, 48, 52, 55, 60, 64, 67})});
}
BENCHMARK(BM_RecognizeWorstCase);

void BM_DetectAllChannelsOfAFiveMinuteSong(benchmark::State& state) {
  BuildChordsTable();
  TSongModel song;
  song.LoadSongData(FiveMinuteSong(), QStringLiteral("five minutes.mid"));
  int segments = 0;
  for (auto _ : state) {
    // Reset each pass, so the counter reports the segments of one pass over all sixteen channels.
    // Only channels whose detection succeeds add to it.
    segments = 0;
    for (int channel = 0; channel < 16; ++channel) {
      song.ChordMidiChannel = channel;
      if (song.DetectSongChords()) segments += song.ChordsArrayElements;
    }
  }
  state.counters["segments"] = segments;
}
BENCHMARK(BM_DetectAllChannelsOfAFiveMinuteSong)->Unit(benchmark::kMillisecond);

void BM_BuildChordsTable(benchmark::State& state) {
  // Constructing the table is the timed work; DoNotOptimize on its rows keeps the construction
  // from being dropped.
  for (auto _ : state) {
    TChordsTable table;
    benchmark::DoNotOptimize(table.Rows().data());
  }
}
BENCHMARK(BM_BuildChordsTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
