// What the user waits for in chord analysis: recognising note sets, detecting
// the chords of a whole song, and building the chord table at every start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "chords/engine/ChordRecognition.h"
#include "chords/engine/ChordsTable.h"
#include "model/SongModel.h"

namespace {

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
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> count(3, 6), key(36, 84);
  for (int i = 0; i < 10000; ++i) {
    std::vector<int> keys;
    for (int n = count(random); n > 0; --n) keys.push_back(key(random));
    maps.push_back(KeyMap(keys));
  }
  return maps;
}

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
  static const std::vector<QByteArray> maps = MixedMaps();
  Recognize(state, maps);
}
BENCHMARK(BM_RecognizeMixedSets);

// Nine keys that miss all six look-ups.
void BM_RecognizeWorstCase(benchmark::State& state) {
  Recognize(state, {KeyMap({36, 40, 43, 48, 52, 55, 60, 64, 67})});
}
BENCHMARK(BM_RecognizeWorstCase);

// One channel message of a generated track, placed by tick.
struct TTimedMessage {
  int Tick;
  int Order;  // stored order at equal ticks
  QByteArray Bytes;
};

QByteArray TrackChunk(std::vector<TTimedMessage> messages) {
  std::stable_sort(messages.begin(), messages.end(),
                   [](const TTimedMessage& a, const TTimedMessage& b) { return a.Tick < b.Tick; });
  QByteArray data;
  int tick = 0;
  for (const TTimedMessage& m : messages) {
    QByteArray delta;
    unsigned value = unsigned(m.Tick - tick);
    delta.prepend(char(value & 0x7F));
    while (value >>= 7) delta.prepend(char((value & 0x7F) | 0x80));
    data += delta + m.Bytes;
    tick = m.Tick;
  }
  data += QByteArray("\x00\xFF\x2F\x00", 4);
  QByteArray chunk("MTrk");
  for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char(data.size() >> shift & 0xFF));
  return chunk + data;
}

QByteArray Note(int status, int key, int velocity) { return QByteArray{} + char(status) + char(key) + char(velocity); }

// Five minutes at 120 beats per minute in 4/4, 480 ticks per quarter: on each of
// the 16 channels a four- or five-note voicing changes every beat, the next
// chord struck before the previous one is released, under an eighth-note
// melody. Channel 16 never releases a key.
QByteArray FiveMinuteSong() {
  constexpr int kBeat = 480;
  constexpr int kBeats = 150 * 4;
  const std::vector<std::vector<int>> voicings = {
      {48, 55, 64, 67}, {45, 52, 60, 64, 67}, {41, 48, 57, 60, 64}, {43, 50, 59, 62, 65},
      {50, 57, 60, 65}, {52, 59, 62, 67, 71}, {47, 53, 57, 62}, {40, 47, 55, 59, 64}};
  QByteArray file("MThd\x00\x00\x00\x06\x00\x01\x00\x11\x01\xE0", 14);
  file += TrackChunk({{0, 0, QByteArray("\xFF\x58\x04\x04\x02\x18\x08", 7)},
                      {0, 1, QByteArray("\xFF\x51\x03\x07\xA1\x20", 6)}});
  std::mt19937 random(99);
  for (int channel = 0; channel < 16; ++channel) {
    const bool releases = channel != 15;
    std::vector<TTimedMessage> messages;
    int order = 0;
    const std::vector<int>* previous = nullptr;
    for (int beat = 0; beat < kBeats; ++beat) {
      const int tick = beat * kBeat;
      const std::vector<int>& chord = voicings[(beat + channel) % voicings.size()];
      for (int key : chord) messages.push_back({tick, order++, Note(0x90 | channel, key - 12 + channel % 3, 90)});
      if (previous && releases)
        for (int key : *previous) messages.push_back({tick, order++, Note(0x80 | channel, key - 12 + channel % 3, 64)});
      previous = &chord;
      for (int eighth = 0; eighth < 2; ++eighth) {
        const int key = 76 + int(random() % 12);
        const int on = tick + eighth * kBeat / 2;
        messages.push_back({on, order++, Note(0x90 | channel, key, 100)});
        if (releases) messages.push_back({on + 200, order++, Note(0x80 | channel, key, 64)});
      }
    }
    file += TrackChunk(messages);
  }
  return file;
}

void BM_DetectAllChannelsOfAFiveMinuteSong(benchmark::State& state) {
  BuildChordsTable();
  TSongModel song;
  song.LoadSongData(FiveMinuteSong(), QStringLiteral("five minutes.mid"));
  int segments = 0;
  for (auto _ : state) {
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
  for (auto _ : state) {
    TChordsTable table;
    benchmark::DoNotOptimize(table.Rows().data());
  }
}
BENCHMARK(BM_BuildChordsTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
