/*
 * Runs each sink output on its own thread, which wakes at absolute monotonic deadlines one block
 * apart. While playing, that thread pulls a block, appends it to the WAV file and writes a line to
 * the .blocks file. mutex_ guards playing_ and stop_ and is held while a block is pulled and
 * written. This lets Pause wait out a block in progress, and lets the destructor stop and join the
 * thread before finishing the header and closing the files. The backend's shared open_ flag admits
 * one output at a time, and the output clears it when destroyed.
 */
#include "platform/AudioBackendSink.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "base/LittleEndian.h"

namespace {
// One block's period; a deadline advances by this after each block.
constexpr std::int64_t kBlockNs = 1'000'000'000 / kAudioBlocksPerSecond;
// Ten blocks of 10 ms; lateness of this much restarts the deadlines.
constexpr std::int64_t kStallNs = 100'000'000;
constexpr std::uint64_t kBlocksPerHeaderUpdate = kAudioBlocksPerSecond;

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SleepUntilNs(std::int64_t deadline) {
  // An absolute deadline makes a sleep interrupted by a signal resume toward the same instant
  // instead of stretching.
  const timespec at{time_t(deadline / 1'000'000'000), long(deadline % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

class TSinkOutput : public IAudioOutputDevice {
 public:
  TSinkOutput(std::shared_ptr<std::atomic<bool>> open, int rate, TAudioBlockSource source)
      : open_(std::move(open)), rate_(rate), source_(std::move(source)), block_(2 * AudioBlockFrames(rate)) {}

  // stop_ is set under the lock and the thread is woken from its wait, then joined. Only then is
  // the final header written, since the thread no longer appends. open_ is cleared last, so no new
  // Open starts before the files are closed.
  ~TSinkOutput() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (wav_) {
      UpdateHeader();
      std::fclose(wav_);
    }
    if (blocks_) std::fclose(blocks_);
    *open_ = false;
  }
  TSinkOutput(const TSinkOutput&) = delete;
  TSinkOutput& operator=(const TSinkOutput&) = delete;

  bool CreateFiles(const QString& path) {
    wav_ = std::fopen(QFile::encodeName(path).constData(), "wb");
    blocks_ = std::fopen(QFile::encodeName(path + ".blocks").constData(), "w");
    if (!wav_ || !blocks_) return false;
    // The header is written first with 0 frames, so the samples start at byte 44.
    UpdateHeader();
    // The thread is started only once both files exist.
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  bool Start() override {
    {
      std::lock_guard lock(mutex_);
      playing_ = true;
    }
    wake_.notify_all();
    return true;
  }
  void Pause() override {
    // Taking the lock waits for the block in progress.
    std::lock_guard lock(mutex_);  // waits for a block being pulled
    playing_ = false;
  }

 private:
  // resync is set after each wait, so a resumed output starts its deadlines from the present
  // instead of catching up on the paused time.
  void Run() {
    std::unique_lock lock(mutex_);
    std::int64_t deadline = 0;
    bool resync = true;
    while (!stop_) {
      if (!playing_) {
        wake_.wait(lock, [this] { return stop_ || playing_; });
        resync = true;
        continue;
      }
      if (resync) deadline = MonotonicNs();
      resync = false;
      // The lock is released while sleeping, so Start, Pause and the destructor are not held up.
      lock.unlock();
      SleepUntilNs(deadline);
      lock.lock();
      // The state may have changed during the sleep.
      if (stop_ || !playing_) continue;
      // After a lateness of 250 ms the deadline restarts at now. A smaller lateness keeps the
      // schedule, so 30 ms late plays about three blocks back to back.
      if (MonotonicNs() - deadline >= kStallNs) deadline = MonotonicNs();
      PlayBlock(deadline);
      deadline += kBlockNs;
    }
  }

  void PlayBlock(std::int64_t stamp) {
    const std::size_t frames = block_.size() / 2;
    // An idle block writes nothing and is not counted, though the deadline still advances.
    if (!source_(block_.data(), frames)) return;
    std::fwrite(block_.data(), sizeof(float), block_.size(), wav_);
    std::fprintf(blocks_, "%llu %llu %lld\n", static_cast<unsigned long long>(blockCount_),
                 static_cast<unsigned long long>(framesWritten_), static_cast<long long>(stamp));
    ++blockCount_;
    framesWritten_ += frames;
    // The header sizes are refreshed once per kBlocksPerHeaderUpdate written blocks.
    if (blockCount_ % kBlocksPerHeaderUpdate == 0) UpdateHeader();
  }

  void UpdateHeader() {
    const QByteArray header = FloatWavHeader(rate_, framesWritten_);
    // The header is overwritten in place, and the seek back to the end lets the next block append;
    // flushing both files lets a reader see complete data.
    std::fseek(wav_, 0, SEEK_SET);
    std::fwrite(header.constData(), 1, std::size_t(header.size()), wav_);
    std::fseek(wav_, 0, SEEK_END);
    std::fflush(wav_);
    if (blocks_) std::fflush(blocks_);
  }

  std::shared_ptr<std::atomic<bool>> open_;
  const int rate_;
  TAudioBlockSource source_;
  std::vector<float> block_;
  std::FILE* wav_ = nullptr;
  std::FILE* blocks_ = nullptr;
  std::uint64_t blockCount_ = 0;
  std::uint64_t framesWritten_ = 0;
  std::mutex mutex_;  // held while a block is pulled
  std::condition_variable wake_;
  bool playing_ = false;
  bool stop_ = false;
  std::thread thread_;
};
}  // namespace

QByteArray FloatWavHeader(int rate, std::uint64_t frames) {
  constexpr std::uint16_t kFloatFormat = 3;
  constexpr std::uint16_t kChannels = 2;
  constexpr std::uint16_t kFrameBytes = kChannels * sizeof(float);
  // The cap keeps 36 + dataBytes within 32 bits. 48000 frames give 384000 data bytes and a RIFF
  // size of 384036.
  const std::uint64_t dataBytes = std::min<std::uint64_t>(frames * kFrameBytes, 0xFFFFFFFFu - 36);
  QByteArray header;
  header.append("RIFF");
  AppendLittleEndian32(header, std::uint32_t(36 + dataBytes));
  header.append("WAVEfmt ");
  AppendLittleEndian32(header, 16);
  AppendLittleEndian16(header, kFloatFormat);
  AppendLittleEndian16(header, kChannels);
  AppendLittleEndian32(header, std::uint32_t(rate));
  // The byte rate is eight bytes per frame: 384000 at 48000 Hz.
  AppendLittleEndian32(header, std::uint32_t(rate) * kFrameBytes);
  AppendLittleEndian16(header, kFrameBytes);
  AppendLittleEndian16(header, 32);
  header.append("data");
  AppendLittleEndian32(header, std::uint32_t(dataBytes));
  return header;
}

std::unique_ptr<IAudioOutputDevice> TSinkAudioBackend::Open(int index, int rate, TAudioBlockSource source) {
  // exchange sets the flag and returns its old value, so Open fails while another output is open;
  // only index 0 exists.
  if (index != 0 || open_->exchange(true)) return nullptr;
  auto output = std::make_unique<TSinkOutput>(open_, rate, std::move(source));
  if (!output->CreateFiles(path_)) return nullptr;  // its destructor frees the device again
  return output;
}
