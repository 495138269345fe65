// Rebuilding the lyrics view with chord lines, as after every edit of the
// syllables or chords: a generated song of 3,000 syllables in 300 lines (and a
// 12,000-syllable one), TB 480, 4/4, 20 tempo changes, a chord on every
// measure and 20 instrumental gaps of four measures, already laid out once.
// The model half alone, then the whole refresh into the view control, and the
// highlight of the last syllable that playback pays every 30 ms.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "OffscreenMain.h"
#include "model/SongModel.h"
#include "platform/SettingsStore.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/LRB_Main.h"
#include "support/SmfBuilder.h"

namespace {

constexpr std::uint32_t kQuarter = 480;
constexpr std::uint32_t kMeasure = 4 * kQuarter;
constexpr int kSyllablesPerLine = 10;
constexpr int kLinesPerGap = 15;  // a gap after every 15th line
constexpr std::uint32_t kMeasuresPerLine = 3;
constexpr std::uint32_t kGapMeasures = 4;
constexpr int kTempoChanges = 20;

// `lines` lines of ten syllables, one a beat, each line three measures long;
// four empty measures after every 15th line.
QByteArray GeneratedSong(int lines) {
  TSmfFile file(0, int(kQuarter));
  TSmfTrack& track = file.AddTrack();
  std::uint32_t measures = 0;
  std::vector<std::uint32_t> lineStarts;
  for (int line = 0; line < lines; ++line) {
    lineStarts.push_back(measures * kMeasure);
    measures += kMeasuresPerLine + ((line + 1) % kLinesPerGap == 0 ? kGapMeasures : 0);
  }
  const std::uint32_t songEnd = measures * kMeasure;
  // Events in time order: tempo changes, a chord on each downbeat, syllables.
  struct TEvent {
    std::uint32_t Tick;
    int Kind;  // 0 tempo, 1 chord, 2 syllable
    QByteArray Text;
  };
  std::vector<TEvent> events;
  for (int i = 0; i < kTempoChanges; ++i) events.push_back({songEnd / kTempoChanges * std::uint32_t(i), 0, {}});
  for (std::uint32_t m = 0; m < measures; ++m) events.push_back({m * kMeasure, 1, {}});
  for (const std::uint32_t start : lineStarts)
    for (int s = 0; s < kSyllablesPerLine; ++s)
      events.push_back({start + std::uint32_t(s) * kQuarter, 2, s + 1 < kSyllablesPerLine ? "la " : "la\r"});
  std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) { return a.Tick < b.Tick; });
  track.At(0).NoteOn(0, 60, 90);
  int n = 0;
  for (const TEvent& event : events) {
    track.At(event.Tick);
    if (event.Kind == 0) track.Tempo(450000 + std::uint32_t(n++ % 5) * 20000);
    if (event.Kind == 1) track.XFChord(0x31 + int(event.Tick / kMeasure % 7), int(event.Tick / kMeasure % 3) * 8);
    if (event.Kind == 2) track.Lyric(event.Text);
  }
  track.At(songEnd).NoteOff(0, 60).End();
  return file.Bytes();
}

int LinesFor(const benchmark::State& state) { return int(state.range(0)) / kSyllablesPerLine; }

void BM_LayOutModelHalf(benchmark::State& state) {
  TSongModel song;
  song.LoadSongData(GeneratedSong(LinesFor(state)), QStringLiteral("song.mid"));
  if (!song.ChordLinesShown()) state.SkipWithError("the song shows no chord lines");
  for (auto _ : state) song.LayOutLyricsWithChords();
  state.counters["syllables"] = song.HyphenArrayElements;
  state.counters["display_entries"] = song.dHyphenArrayElements;
}

// The song opened in the main window of the program's windows, settings in memory.
class TOpenedSong {
 public:
  explicit TOpenedSong(int lines) : windows_(store_), path_(folder_.filePath(QStringLiteral("song.mid"))) {
    QFile file(path_);
    if (file.open(QIODevice::WriteOnly) && file.write(GeneratedSong(lines)) > 0) {
      file.close();
      windows_.MainForm->DateiOeffnen(path_);
    }
  }
  TLRB_MainForm& Main() { return *windows_.MainForm; }

 private:
  TMemorySettingsStore store_;
  TApplicationWindows windows_;
  QTemporaryDir folder_;
  QString path_;
};

void BM_RefreshIntoTheView(benchmark::State& state) {
  TOpenedSong opened(LinesFor(state));
  if (!opened.Main().ChordLinesShown()) state.SkipWithError("the song shows no chord lines");
  for (auto _ : state) opened.Main().RefreshLyricsView();
  state.counters["view_lines"] = opened.Main().LyricsViewLines.size();
}

// Alternates between the last syllable and the one before, so that every call
// moves the highlight.
void BM_HighlightTheLastSyllable(benchmark::State& state) {
  TOpenedSong opened(LinesFor(state));
  TLRB_MainForm& main = opened.Main();
  if (main.dHyphenArrayElements < 3) state.SkipWithError("the song has no display list");
  const std::int32_t last = main.dHyphenArray[std::size_t(main.dHyphenArrayElements) - 2].TimePosition;
  const std::int32_t before = main.dHyphenArray[std::size_t(main.dHyphenArrayElements) - 3].TimePosition;
  bool atLast = false;
  for (auto _ : state) main.SelectHyphenAtPosition((atLast = !atLast) ? last : before);
  state.counters["entry"] = main.CurrentHyphen;
}

}  // namespace

BENCHMARK(BM_LayOutModelHalf)->ArgName("syllables")->Arg(3000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshIntoTheView)->ArgName("syllables")->Arg(3000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighlightTheLastSyllable)->ArgName("syllables")->Arg(3000)->Arg(12000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunBenchmarksOffscreen(argc, argv); }
