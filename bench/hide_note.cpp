// Hide note while the song plays: a generated song of 20,000 melody notes and
// 3,000 syllables, each command hiding the next note and assigning every
// syllable again. Besides the time per command it reports the longest time
// the player's tick, which takes the chains' lock every millisecond, waited
// for that lock while the syllables were written back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "lyrics/SyllableCommands.h"
#include "model/SongModel.h"
#include "support/SmfBuilder.h"

namespace {

constexpr int kDivision = 480;
constexpr int kNotes = 20000;
constexpr int kSyllables = 3000;
constexpr std::uint32_t kNoteStep = 120;

QByteArray GeneratedSong() {
  TSmfFile file(1, kDivision);
  file.AddTrack().At(0).Tempo(500000).TimeSig(4, 2).End();
  TSmfTrack& track = file.AddTrack();
  const std::uint32_t lyricStep = kNoteStep * kNotes / kSyllables;
  int syllable = 0;
  for (int n = 0; n < kNotes; ++n) {
    const std::uint32_t tick = kNoteStep * std::uint32_t(n + 1);
    while (syllable < kSyllables && lyricStep * std::uint32_t(syllable) < tick) {
      track.At(lyricStep * std::uint32_t(syllable));
      track.Lyric(syllable % 7 == 6 ? QByteArray("la\r") : QByteArray("la "));
      ++syllable;
    }
    track.At(tick).NoteOn(1, 60 + n % 12, 100).At(tick + kNoteStep / 2).NoteOff(1, 60 + n % 12);
  }
  track.End();
  return file.Bytes();
}

// The player as the model sees it while it plays.
class TPlayingPlayer : public IPlayerHost {
 public:
  std::int32_t TimePosition() const override { return 0; }
  void SetTimePosition(std::int32_t) override {}
  bool Playing() const override { return true; }
  void MoveToTimePosition(std::int32_t) override {}
};

// The player's tick: takes the chains' lock every millisecond and notes the
// longest wait.
class TTickThread {
 public:
  explicit TTickThread(const TSongModel& song)
      : thread_([this, &song] {
          while (!stop_) {
            const auto start = std::chrono::steady_clock::now();
            { std::lock_guard lock(song.ChainMutex()); }
            const auto waited = std::chrono::steady_clock::now() - start;
            longest_ = std::max(longest_.load(), std::chrono::duration<double, std::micro>(waited).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~TTickThread() {
    stop_ = true;
    thread_.join();
  }
  double LongestWaitMicroseconds() const { return longest_; }

 private:
  std::atomic<bool> stop_ = false;
  std::atomic<double> longest_ = 0;
  std::thread thread_;
};

void BM_HideNoteWhilePlaying(benchmark::State& state) {
  TSongModel song;
  song.Configuration.MelodyChannel = 1;
  song.LoadSongData(GeneratedSong(), QStringLiteral("generated.mid"));
  TPlayingPlayer player;
  song.Player = &player;
  AssignHyphensToNotes(song);
  const std::int32_t songTime = song.MaxSongPositionTime;
  std::int32_t at = 0;
  TTickThread tick(song);
  for (auto _ : state) {
    if (!HideNote(song, at)) {  // every note hidden: start again on a new copy
      state.PauseTiming();
      BuildMelodyTrack(song);
      at = 0;
      state.ResumeTiming();
      HideNote(song, at);
    }
    at = (at + 997) % std::max(1, songTime);
  }
  state.counters["syllables"] = song.HyphenArrayElements;
  state.counters["longest_lock_wait_us"] = tick.LongestWaitMicroseconds();
  song.Player = nullptr;
}
BENCHMARK(BM_HideNoteWhilePlaying)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
