// How long saving a large song takes, without the disk: 64 tracks of 5,000
// events each, encoded as a format 0 file (every track merged into one) and as
// a format 1 file spread over channel tracks.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include "model/MidiFileEncoder.h"
#include "model/MidiFileWriters.h"
#include "model/SongModel.h"

namespace {

constexpr int kTracks = 64;
constexpr int kEventsPerTrack = 5000;

void AppendBigEndian(QByteArray& out, std::uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.append(char(value >> shift));
}

// One track: a name, then notes on its channel, every event 10 ticks after the
// one before; tracks start a few ticks apart so the merge interleaves them.
QByteArray TrackChunk(int track) {
  QByteArray events;
  const char channel = char(track % 16);
  const QByteArray name = "Track " + QByteArray::number(track);
  AppendVarLen(events, track);
  events += QByteArray("\xFF\x03", 2) + char(name.size()) + name;
  for (int i = 0; i + 1 < kEventsPerTrack; i += 2) {
    const char key = char(36 + (i / 2 + track) % 48);
    AppendVarLen(events, 10);
    events += QByteArray(1, char(0x90 | channel)) + key + char(100);
    AppendVarLen(events, 10);
    events += QByteArray(1, char(0x80 | channel)) + key + char(64);
  }
  events += QByteArray("\x00\xFF\x2F\x00", 4);
  QByteArray chunk("MTrk");
  AppendBigEndian(chunk, std::uint32_t(events.size()), 4);
  return chunk + events;
}

QByteArray LargeSongFile() {
  QByteArray file("MThd");
  AppendBigEndian(file, 6, 4);
  AppendBigEndian(file, 0, 2);  // format 0, so format 1 takes the spread form
  AppendBigEndian(file, kTracks, 2);
  AppendBigEndian(file, 480, 2);
  for (int t = 0; t < kTracks; ++t) file += TrackChunk(t);
  return file;
}

const TSongModel& LargeSong() {
  static const TSongModel song = [] {
    TSongModel loaded;
    loaded.LoadSongData(LargeSongFile(), QStringLiteral("large.mid"));
    return loaded;
  }();
  return song;
}

void ReportPerSong(benchmark::State& state, qsizetype bytes) {
  state.counters["bytes"] = double(bytes);
  state.SetItemsProcessed(state.iterations() * kTracks * kEventsPerTrack);
}

void BM_SaveFormat0(benchmark::State& state) {
  const TSongModel& song = LargeSong();
  qsizetype bytes = 0;
  for (auto _ : state) {
    const QByteArray file = EncodeFormat0(song, QStringLiteral("large.mid"));
    bytes = file.size();
    benchmark::DoNotOptimize(file.constData());
  }
  ReportPerSong(state, bytes);
}

void BM_SaveFormat1Spread(benchmark::State& state) {
  const TSongModel& song = LargeSong();
  qsizetype bytes = 0;
  for (auto _ : state) {
    const TFormat1File file = EncodeFormat1(song);
    bytes = file.Bytes.size();
    benchmark::DoNotOptimize(file.Bytes.constData());
  }
  ReportPerSong(state, bytes);
}

}  // namespace

BENCHMARK(BM_SaveFormat0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFormat1Spread)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
