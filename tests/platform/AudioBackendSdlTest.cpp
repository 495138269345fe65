/*
 * Runs the audio layer on the real SDL backend with its dummy and disk drivers. It checks the
 * device list, and that an output hands 441-frame stereo float blocks to its DSP procedure and
 * refuses a second output. It also checks that sources can be freed mid-play, that the disk
 * driver's file holds the pushed samples, that SIGTERM still ends a playing process, and which
 * backend the environment picks. SDL_AUDIODRIVER names the driver, clearing LYRABEL_AUDIO_SINK
 * keeps SDL chosen, and UseAudioBackendForTests(nullptr) makes the layer choose again from the
 * environment.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "platform/AudioLayer.h"
#include "support/AudioFixtures.h"

namespace {
constexpr int kRate = 44100;

// Counts the blocks an output hands to its DSP procedure, on the output's thread.
class TBlockCounter {
 public:
  // The procedure runs on the output's thread, so counting happens under the mutex and waiters are
  // woken per block; 3528 bytes is one 10 ms block at 44,100 Hz (441 frames × 2 channels × 4
  // bytes), and any other size is tallied.
  TAudioDspProc Proc() {
    return [this](std::uint32_t bytes) {
      std::lock_guard lock(mutex_);
      ++blocks_;
      if (bytes != 3528) ++otherSizes_;
      counted_.notify_all();
    };
  }
  // Waits until `blocks` more blocks came; false when they do not within 10 s.
  bool WaitFor(int blocks) {
    std::unique_lock lock(mutex_);
    // The target is relative to the count now, so blocks already seen do not satisfy the wait.
    const int target = blocks_ + blocks;
    return counted_.wait_for(lock, std::chrono::seconds(10), [&] { return blocks_ >= target; });
  }
  int OtherSizes() {
    std::lock_guard lock(mutex_);
    return otherSizes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable counted_;
  int blocks_ = 0;
  int otherSizes_ = 0;
};

// The layer on SDL with the driver named; SDL starts afresh for each test.
class AudioSdl : public ::testing::Test {
 protected:
  // The sink variable is cleared before the layer chooses again, so SDL with the named driver is
  // picked.
  void UseDriver(const char* driver) {
    qputenv("SDL_AUDIODRIVER", driver);
    qunsetenv("LYRABEL_AUDIO_SINK");
    UseAudioBackendForTests(nullptr);
  }
  ~AudioSdl() override {
    // AudioSetDevice(1) succeeds only when device 1 is initialised, so only then is it freed; the
    // reset leaves the next test to choose its backend afresh.
    if (AudioSetDevice(1)) AudioFree();
    UseAudioBackendForTests(nullptr);
  }
};
}  // namespace

TEST_F(AudioSdl, TheDummyDriverListsOneDeviceWithoutAPreferredRate) {
  UseDriver("dummy");
  TAudioDeviceInfo device;
  ASSERT_TRUE(AudioGetDeviceInfo(1, device));
  // Device numbers start at 1; the dummy driver lists just one, so device 2 fails with aeDevice.
  EXPECT_EQ(device, (TAudioDeviceInfo{"System audio output device", "dummy", true}));
  EXPECT_FALSE(AudioGetDeviceInfo(2, device));
  EXPECT_EQ(AudioErrorGetCode(), aeDevice);

  ASSERT_TRUE(AudioInit(1, kRate));
  TAudioInfo info;
  ASSERT_TRUE(AudioGetInfo(info));
  // The first field is 0, which the test name reads as no preferred rate.
  EXPECT_EQ(info, (TAudioInfo{0, 8000, 192000, 30, -1}));
}

TEST_F(AudioSdl, BlocksOf3528BytesReachTheDspAndASecondOutputIsRefused) {
  UseDriver("dummy");
  ASSERT_TRUE(AudioInit(1, kRate));
  const TAudioHandle mixer = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  ASSERT_NE(mixer, 0u);
  TBlockCounter counter;
  ASSERT_NE(AudioChannelSetDsp(mixer, counter.Proc(), 1000), 0u);
  ASSERT_TRUE(AudioChannelPlay(mixer, true));
  // Five blocks show the output is running before a second output is tried.
  ASSERT_TRUE(counter.WaitFor(5));

  // A second output on the same device is refused with aeDriver, while the first keeps delivering
  // blocks, all of 3528 bytes.
  EXPECT_EQ(AudioMixerCreate(kRate, 2, TAudioMixerKind::Output), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeDriver);
  EXPECT_TRUE(counter.WaitFor(3));
  EXPECT_EQ(counter.OtherSizes(), 0);
}

TEST_F(AudioSdl, FreeingASourceWhileTheOutputPlaysIsSafe) {
  UseDriver("dummy");
  ASSERT_TRUE(AudioInit(1, kRate));
  const TAudioHandle mixer = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  TBlockCounter counter;
  AudioChannelSetDsp(mixer, counter.Proc(), 1000);
  ASSERT_TRUE(AudioChannelPlay(mixer, true));
  // Each round adds a stream holding 4410 frames (100 ms) of 0.5, waits two blocks so the output
  // reads it, then frees it while playing; AudioFree must still succeed after three rounds.
  for (int round = 0; round < 3; ++round) {
    const TAudioHandle stream = AudioPushStreamCreate(kRate, 2);
    ASSERT_TRUE(AudioMixerAddChannel(mixer, stream));
    const std::vector<float> frames(2 * 4410, 0.5f);
    AudioStreamPutData(stream, frames.data(), std::uint32_t(frames.size() * sizeof(float)));
    ASSERT_TRUE(counter.WaitFor(2));
    ASSERT_TRUE(AudioStreamFree(stream));
  }
  ASSERT_TRUE(AudioFree());
}

TEST_F(AudioSdl, TheDiskDriverWritesWhatThePushStreamHolds) {
  QTemporaryDir dir;
  const QString path = dir.filePath("disk.raw");
  // The disk driver writes the output to the file named by SDL_DISKAUDIOFILE, which is set before
  // the driver is chosen.
  qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(path));
  UseDriver("disk");
  ASSERT_TRUE(AudioInit(1, kRate));
  const TAudioHandle mixer = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  ASSERT_NE(mixer, 0u);
  TBlockCounter counter;
  AudioChannelSetDsp(mixer, counter.Proc(), 1000);
  const TAudioHandle stream = AudioPushStreamCreate(kRate, 2);
  ASSERT_TRUE(AudioMixerAddChannel(mixer, stream));
  // Two seconds of 0.25 are queued before play starts.
  const std::vector<float> frames(2 * kRate, 0.25f);
  AudioStreamPutData(stream, frames.data(), std::uint32_t(frames.size() * sizeof(float)));
  ASSERT_TRUE(AudioChannelPlay(mixer, true));
  ASSERT_TRUE(counter.WaitFor(4));
  ASSERT_TRUE(AudioFree());

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_GE(bytes.size(), 3 * 3528);
  std::vector<float> written(std::size_t(bytes.size()) / sizeof(float));
  std::memcpy(written.data(), bytes.constData(), written.size() * sizeof(float));
  // SDL writes silence while the output is paused, before it plays.
  const auto first = std::find_if(written.begin(), written.end(), [](float s) { return s != 0; });
  // 882 floats are one 441-frame stereo block, so three whole blocks of 0.25 must follow the
  // leading silence.
  ASSERT_GE(written.end() - first, 3 * 882);
  EXPECT_EQ(std::vector<float>(first, first + 3 * 882), std::vector<float>(3 * 882, 0.25f));
}

TEST(AudioSdlSignals, SigtermStillEndsAProgramThatPlays) {
  // The threadsafe style re-executes the test binary for the child instead of only forking a
  // process that may already run audio threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        qputenv("SDL_AUDIODRIVER", "dummy");
        qunsetenv("LYRABEL_AUDIO_SINK");
        UseAudioBackendForTests(nullptr);
        AudioInit(1, kRate);
        AudioChannelPlay(AudioMixerCreate(kRate, 2, TAudioMixerKind::Output), true);
        std::raise(SIGTERM);
        _exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

TEST(AudioBackendChoice, TheEnvironmentChoosesTheBackend) {
  qputenv("SDL_AUDIODRIVER", "dummy");
  const struct {
    const char* sink;
    std::vector<TAudioDeviceInfo> devices;
  } cases[] = {
      {"", {{"System audio output device", "dummy", true}}},
      {"none", {}},
      {"relative/path.wav", {}},
      {"/tmp/sink.wav", {{"Test sink", "null", true}}},
  };
  for (const auto& c : cases) {
    qputenv("LYRABEL_AUDIO_SINK", c.sink);
    UseAudioBackendForTests(nullptr);
    EXPECT_EQ(CurrentAudioBackend()->Devices(), c.devices) << c.sink;
  }
  // Clears the sink variable and chooses again so later tests start from SDL.
  qunsetenv("LYRABEL_AUDIO_SINK");
  UseAudioBackendForTests(nullptr);
}
