// Hide note while the song plays: a generated song of 20,000 melody notes and
// 3,000 syllables, each command hiding the next note and assigning every
// syllable again. Besides the time per command it reports the longest time
// the rewrite held the chains' lock, which the player's tick waits for, and
// the longest wait of a tick that takes the lock every millisecond (which on
// a busy machine includes the time it waited to be scheduled).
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

// Every syllable as a lyric event on one of the notes, a line every seventh.
QByteArray GeneratedSong() {
  TSmfFile file(1, kDivision);
  file.AddTrack().At(0).Tempo(500000).TimeSig(4, 2).End();
  TSmfTrack& track = file.AddTrack();
  int syllable = 0;
  for (int n = 0; n < kNotes; ++n) {
    const std::uint32_t tick = kNoteStep * std::uint32_t(n + 1);
    track.At(tick);
    if (syllable < kSyllables && std::int64_t(syllable) * kNotes / kSyllables == n) {
      track.Lyric(syllable % 7 == 6 ? QByteArray("la\r") : QByteArray("la "));
      ++syllable;
    }
    track.NoteOn(1, 60 + n % 12, 100).At(tick + kNoteStep / 2).NoteOff(1, 60 + n % 12);
  }
  track.End();
  return file.Bytes();
}

// The player as the model sees it while it plays. The rewrite asks for its
// time just before it takes the chains' lock and whether it plays just after
// it let go: between the two lies the time the lock was held.
class TPlayingPlayer : public IPlayerHost {
 public:
  std::int32_t TimePosition() const override {
    locked_ = std::chrono::steady_clock::now();
    return 0;
  }
  void SetTimePosition(std::int32_t) override {}
  bool Playing() const override {
    const std::chrono::duration<double, std::micro> held = std::chrono::steady_clock::now() - locked_;
    longestHold_ = std::max(longestHold_, held.count());
    totalHold_ += held.count();
    ++holds_;
    return true;
  }
  void MoveToTimePosition(std::int32_t) override {}
  double LongestHoldMicroseconds() const { return longestHold_; }
  double MeanHoldMicroseconds() const { return holds_ ? totalHold_ / holds_ : 0; }

 private:
  mutable std::chrono::steady_clock::time_point locked_;
  mutable double longestHold_ = 0;
  mutable double totalHold_ = 0;
  mutable int holds_ = 0;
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
  AssignHyphensToNotes(song);
  TPlayingPlayer player;
  song.Player = &player;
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
  state.counters["longest_lock_hold_us"] = player.LongestHoldMicroseconds();
  state.counters["mean_lock_hold_us"] = player.MeanHoldMicroseconds();
  state.counters["longest_tick_wait_us"] = tick.LongestWaitMicroseconds();
  song.Player = nullptr;
}
BENCHMARK(BM_HideNoteWhilePlaying)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
