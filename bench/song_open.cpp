// Opening a song as the user waits for it: a generated format 1 song of 16
// tracks and 200,000 events besides 20,000 syllables, written to a file once and
// loaded again and again into one model, as reopening does. The syllables are
// lyric events, or the text events of a karaoke file. Then the same through the
// main window (view filled, menus set, recent list stored), and the start-up's
// windows.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

#include "OffscreenMain.h"
#include "model/SongModel.h"
#include "platform/SettingsStore.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/LRB_Main.h"
#include "support/SmfBuilder.h"

namespace {

constexpr int kDivision = 480;
constexpr int kTracks = 16;
constexpr int kEvents = 200000;
constexpr int kLyrics = 20000;
constexpr int kXFChords = 2000;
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

// The syllables of the first channel track: lyric events with a line break
// after every seventh, or the text events of a karaoke file with its header and
// a "/" at the start of every eighth.
class TSyllables {
 public:
  explicit TSyllables(bool karaoke) : karaoke_(karaoke) {}

  void Header(TSmfTrack& track) const {
    if (karaoke_) track.Text(1, "@KMIDI KARAOKE FILE").Text(1, "@T Song").Text(1, "@T Singer");
  }

  void Put(TSmfTrack& track) {
    const int n = written_++;
    if (karaoke_)
      track.Text(1, n % 8 == 0 ? QByteArray("/la") : QByteArray("la "));
    else
      track.Lyric(n % 8 == 7 ? QByteArray("\r") : QByteArray("la "));
  }

  int Written() const { return written_; }

 private:
  bool karaoke_;
  int written_ = 0;
};

// A channel track: bank, program, then notes (the note-off is a note-on with
// velocity 0) with a controller now and then, and the syllables spread evenly
// between the notes when it carries them.
void FillChannelTrack(TSmfTrack& track, int channel, int events, TSyllables* syllables) {
  track.Name("Track").Control(channel, 0, 0).Control(channel, 32, 0).Program(channel, channel * 5);
  if (syllables) syllables->Header(track);
  events -= 3;
  const int notes = events * 16 / 33;  // two note events per note, a controller every 16
  for (int i = 0; events > 0; ++i) {
    const int key = 48 + (i * 7) % 24;
    const std::uint32_t on = std::uint32_t(i) * 120 + 60;
    track.At(on).NoteOn(channel, key, 90);
    const int due = syllables ? std::min(kLyrics, int(std::int64_t(kLyrics) * (i + 1) / notes)) : 0;
    for (int k = 0; syllables && syllables->Written() < due; ++k)
      syllables->Put(track.At(on + std::uint32_t(k) * 8));
    track.At(on + 60).NoteOn(channel, key, 0);
    events -= 2;
    if (i % 16 == 0 && events > 0) {
      track.Delta(0).Control(channel, 7, 100 - i % 20);
      --events;
    }
  }
  while (syllables && syllables->Written() < kLyrics) syllables->Put(track.Delta(8));
  track.End();
}

QByteArray GeneratedSong(int tempoChanges, bool karaoke) {
  TSmfFile file(1, kDivision);
  TSyllables syllables(karaoke);
  const int perTrack = (kEvents - kXFChords - kTimeSignatures - tempoChanges) / (kTracks - 1);
  const std::uint32_t songTicks = std::uint32_t(perTrack / 2) * 120;
  FillConductor(file.AddTrack(), tempoChanges, songTicks);
  for (int t = 1; t < kTracks; ++t)
    FillChannelTrack(file.AddTrack(), t - 1, perTrack, t == 1 ? &syllables : nullptr);
  return file.Bytes();
}

// Opens the song with state.range(0) tempo changes, a karaoke file when
// state.range(1) is 1; reports the time per load and, as counters, the
// milliseconds per megabyte and the megabytes per second.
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
  const QByteArray bytes = GeneratedSong(int(state.range(0)), state.range(1) == 1);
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
  state.counters["syllables"] = double(song.HyphenArrayElements);
  state.counters["ms_per_MB"] = seconds * 1000.0 / loads / megabytes;
  state.counters["MB_per_s"] = megabytes * loads / seconds;
}

// The generated song in a file of its own.
class TGeneratedSongFile {
 public:
  TGeneratedSongFile(int tempoChanges, bool karaoke)
      : path_(folder_.filePath(QStringLiteral("song.mid"))) {
    QFile file(path_);
    written_ = file.open(QIODevice::WriteOnly) &&
               file.write(GeneratedSong(tempoChanges, karaoke)) > 0;
  }
  bool Written() const { return written_; }
  const QString& Path() const { return path_; }

 private:
  QTemporaryDir folder_;
  QString path_;
  bool written_ = false;
};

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
  const TGeneratedSongFile file(int(state.range(0)), state.range(1) == 1);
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
