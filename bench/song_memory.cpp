// What a big song leaves in memory: a generated format 1 song of 2.1 million
// events is opened, then a small song in the same model, as the user opens one
// file after another; the resident size after each is set against that of a
// fresh start of this program that opens the small song alone. Run once, with
// the figures as counters (megabytes, and the bytes each stored event costs).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "model/SongModel.h"
#include "support/SmfBuilder.h"

namespace {

constexpr int kTracks = 16;
constexpr int kNotesPerTrack = 66000;  // two events a note: 2.1 million in all
const char* const kSmallAloneOption = "--small-song-alone";
const QString kSmallSong = QStringLiteral(LRB_TESTDATA_DIR "/test-karaoke-kar.mid");

std::int64_t ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

double Megabytes(std::int64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// Sixteen tracks of a rising and falling line of short notes.
QByteArray BigSong() {
  TSmfFile file(1, 480);
  for (int t = 0; t < kTracks; ++t) {
    TSmfTrack& track = file.AddTrack();
    track.Name("Track").Program(t, t * 7);
    for (int i = 0; i < kNotesPerTrack; ++i) {
      const int key = 36 + (i * 5 + t) % 60;
      track.Delta(i == 0 ? 0 : 30).NoteOn(t, key, 80).Delta(30).NoteOff(t, key);
    }
    track.End();
  }
  return file.Bytes();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The resident size of a fresh start of this program with the small song alone.
std::int64_t FreshStartResidentBytes() {
  QProcess fresh;
  fresh.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kSmallAloneOption)});
  if (!fresh.waitForFinished(-1) || fresh.exitCode() != 0) return 0;
  return fresh.readAllStandardOutput().trimmed().toLongLong();
}

std::int64_t StoredEvents(const TSongModel& song) {
  std::int64_t events = 0;
  for (const TMyTrack& track : song.MidiTrack)
    for (PtrMidiEvent e = track.TrkFirstEvent; e; e = e->NextEvent) ++events;
  return events;
}

void BM_BigSongThenSmall(benchmark::State& state) {
  QTemporaryDir folder;
  const QString bigSong = folder.filePath(QStringLiteral("big.mid"));
  if (!WriteFile(bigSong, BigSong())) {
    state.SkipWithError("cannot write the big song");
    return;
  }
  const std::int64_t fresh = FreshStartResidentBytes();
  for (auto _ : state) {
    const std::int64_t before = ResidentBytes();
    TSongModel song;
    song.LoadSongFile(bigSong);
    const std::int64_t big = ResidentBytes();
    const std::int64_t events = StoredEvents(song);
    song.LoadSongFile(kSmallSong);
    const std::int64_t small = ResidentBytes();
    state.counters["events"] = double(events);
    state.counters["bytes_per_event"] = double(big - before) / double(events);
    state.counters["node_bytes"] = double(sizeof(TypMidiEvent));
    state.counters["big_MB"] = Megabytes(big);
    state.counters["small_after_big_MB"] = Megabytes(small);
    state.counters["small_fresh_MB"] = Megabytes(fresh);
    state.counters["after_big_per_fresh"] = fresh > 0 ? double(small) / double(fresh) : 0;
  }
}

// The small song alone, as in a fresh start; prints the resident size.
int OpenSmallSongAlone() {
  TSongModel song;
  song.LoadSongFile(kSmallSong);
  std::printf("%lld\n", static_cast<long long>(ResidentBytes()));
  return song.MidiFileLoaded ? 0 : 1;
}

}  // namespace

BENCHMARK(BM_BigSongThenSmall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 2 && qstrcmp(argv[1], kSmallAloneOption) == 0) return OpenSmallSongAlone();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
