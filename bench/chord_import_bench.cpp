// What the user waits for in the chord import: the analysis of every channel
// under the hourglass, Import with every channel chosen, the two chord sheets
// over a 600-syllable lyric, and the whole menu command offscreen.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include "OffscreenMain.h"
#include "chords/engine/ChordsTable.h"
#include "chords/xf/BeatAssignment.h"
#include "chords/xf/ChannelAnalysis.h"
#include "chords/xf/ChordSheet.h"
#include "chords/xf/forms/LRB_ImportChords.h"
#include "model/PlainLyricsView.h"
#include "model/SongModel.h"
#include "model/XFChordEvents.h"
#include "platform/SettingsStore.h"
#include "shell/forms/ApplicationWindows.h"
#include "shell/forms/LRB_Main.h"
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

// The analysis as the menu command runs it, and the choice of every channel
// with the guessed bass.
TImportChoice AnalysedWithEveryChannel(TSongModel& song, AChordsOnChannel& records) {
  song.BassChannel = GuessBassChannel(song);
  AnalyseChannels(song, records);
  TImportChoice choice;
  choice.Channels.fill(true);
  choice.BassButton = song.BassChannel;
  return choice;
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
  AChordsOnChannel records;
  const TImportChoice choice = AnalysedWithEveryChannel(song, records);
  AXFArrayRec chords;
  std::int32_t count = 0;
  for (auto _ : state) {
    ImportChords(song, records, choice, chords, count);
    benchmark::DoNotOptimize(chords.data());
  }
  state.counters["chords"] = count;
}
BENCHMARK(BM_ImportEveryChannelOfAFiveMinuteSong)->Unit(benchmark::kMillisecond);

constexpr int kSyllables = 600;
constexpr int kSyllablesPerLine = 8;
constexpr std::int32_t kBeat = 480;

// The five-minute song with 600 syllables, one a beat, eight to a line and a
// beat's rest after each, and the chords Import finds with every channel chosen.
struct TSheetSong {
  TSheetSong() {
    song.LoadSongData(FiveMinuteSong(), QStringLiteral("five minutes.mid"));
    song.HyphenArray.clear();
    const auto add = [&](std::int32_t tick, const QString& text) {
      THyphens entry;
      entry.SongPosition = tick;
      entry.Text = text;
      song.HyphenArray.push_back(entry);
    };
    for (int i = 0; i < kSyllables; ++i) {
      const std::int32_t tick = (i + i / kSyllablesPerLine) * kBeat;  // a beat's rest after each line
      add(tick, QStringLiteral("la "));
      if ((i + 1) % kSyllablesPerLine == 0) add(tick + 4, QStringLiteral("\r"));
    }
    song.HyphenArrayElements = std::int32_t(song.HyphenArray.size());
    add(song.MaxSongPosition + 100000, QStringLiteral("\r"));
    song.HyphensOnlyMemo = TextLines(JoinedSyllables(song.HyphenArray, song.HyphenArrayElements));
    AChordsOnChannel records;
    ImportChords(song, records, AnalysedWithEveryChannel(song, records), chords, count);
  }
  TSongModel song;
  AXFArrayRec chords;
  std::int32_t count = 0;
};

TSheetSong& SheetSong() {
  static TSheetSong s;
  return s;
}

void BM_PreviewSheetOf600Syllables(benchmark::State& state) {
  TSheetSong& s = SheetSong();
  for (auto _ : state) benchmark::DoNotOptimize(ChordsPreviewSheet(s.song, s.chords, s.count));
  state.counters["chords"] = s.count;
}
BENCHMARK(BM_PreviewSheetOf600Syllables)->Unit(benchmark::kMillisecond);

void BM_EditorSheetOf600Syllables(benchmark::State& state) {
  TSheetSong& s = SheetSong();
  WriteXFChords(s.song, s.chords, s.count);
  for (auto _ : state) benchmark::DoNotOptimize(ChordEditorSheet(s.song));
  state.counters["chords"] = s.song.XF_Counter;
}
BENCHMARK(BM_EditorSheetOf600Syllables)->Unit(benchmark::kMillisecond);

// From the menu item to the window with its captions: what the user waits for
// under the hourglass. Each run starts from a newly opened song's reset.
void BM_RecognizeAndInsertMenuCommand(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("five minutes.mid"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(FiveMinuteSong()) < 0) {
    state.SkipWithError("cannot write the song");
    return;
  }
  file.close();
  TMemorySettingsStore store;
  TApplicationWindows windows(store);
  windows.MainForm->DateiOeffnen(path);
  TImportChordsForm& form = *windows.ImportChordsForm;
  QAction* command = windows.MainForm->Item(QStringLiteral("PM_XFChordsInsert"));
  for (auto _ : state) {
    form.ResetForNewSong();
    command->trigger();
  }
  state.counters["analysed"] = form.Tag;
}
BENCHMARK(BM_RecognizeAndInsertMenuCommand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksOffscreen(argc, argv); }
