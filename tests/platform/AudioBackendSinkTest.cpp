/*
 * Checks the file sink backend, which writes the blocks an output plays into a WAV file and a
 * companion .blocks file instead of a sound device. A counted output waits on blocks pulled by the
 * backend's own thread. The main test feeds a push stream in two bursts with idle spans around
 * them, then parses the WAV header, the float samples and each block's line. A second test shows
 * init failing when the file cannot be created.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/AudioBackendSink.h"
#include "platform/AudioLayer.h"
#include "support/AudioFixtures.h"

namespace {
constexpr int kRate = 44100;

// Reads an unsigned little-endian value at byte offset `at`; callers first check the array is long
// enough.
std::uint32_t Le32(const QByteArray& bytes, int at) { return qFromLittleEndian<std::uint32_t>(bytes.constData() + at); }
std::uint16_t Le16(const QByteArray& bytes, int at) { return qFromLittleEndian<std::uint16_t>(bytes.constData() + at); }

// A file that cannot be opened yields an empty array, so the size checks that follow fail.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

// An output whose blocks are counted as they are pulled.
class TCountedOutput {
 public:
  explicit TCountedOutput(TAudioHandle mixer) {
    AudioChannelSetDsp(
        mixer,
        [this](std::uint32_t) {
          std::lock_guard lock(mutex_);
          ++blocks_;
          counted_.notify_all();
        },
        1000);
  }
  // Waits until `more` blocks were pulled after the ones so far.
  bool WaitForBlocks(int more) {
    std::unique_lock lock(mutex_);
    const int until = blocks_ + more;
    return counted_.wait_for(lock, std::chrono::seconds(20), [&] { return blocks_ >= until; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable counted_;
  int blocks_ = 0;
};

// Queues `frames` stereo frames all equal to `value`; a failing ASSERT here leaves only this
// helper, not the calling test.
void Put(TAudioHandle stream, float value, int frames) {
  const std::vector<float> samples(2 * std::size_t(frames), value);
  ASSERT_GE(AudioStreamPutData(stream, samples.data(), std::uint32_t(samples.size() * sizeof(float))), 0);
}

// Idle before the first put, between the two and after them: only the blocks
// that played something are in the files, counted in step.
TEST(AudioSink, TheBlocksThatPlayedGoIntoTheWavFileWithTheirStampsAndIdleOnesNot) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sink.wav");
  TAudioBackendScope scope(std::make_shared<TSinkAudioBackend>(path));
  // A 41 ms buffer makes the stream start once 1,808 frames are queued; each put of 11,025 frames
  // is well above that.
  ASSERT_TRUE(AudioSetConfig(kAudioConfigBuffer, 41));
  ASSERT_TRUE(AudioInit(1, kRate));
  const TAudioHandle mixer = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  ASSERT_NE(mixer, 0u);
  TCountedOutput output(mixer);
  const TAudioHandle stream = AudioPushStreamCreate(kRate, 2);
  AudioMixerAddChannel(mixer, stream);
  ASSERT_TRUE(AudioChannelPlay(mixer, true));
  // Ten idle blocks before any data, none of which may reach either file.
  ASSERT_TRUE(output.WaitForBlocks(10));
  Put(stream, 0.5f, kRate / 4);  // 25 blocks
  // Forty blocks cover the 25 that play the put and 15 idle ones after it.
  ASSERT_TRUE(output.WaitForBlocks(40));
  Put(stream, -0.5f, kRate / 4);
  ASSERT_TRUE(output.WaitForBlocks(40));
  ASSERT_TRUE(AudioFree());

  const QByteArray wav = ReadFile(path);
  ASSERT_GE(wav.size(), 44);
  EXPECT_EQ(wav.left(4), "RIFF");
  // The RIFF size counts everything after the first 8 bytes.
  EXPECT_EQ(Le32(wav, 4), std::uint32_t(wav.size() - 8));
  EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(wav, 16), 16u);
  EXPECT_EQ(Le16(wav, 20), 3);  // IEEE float
  EXPECT_EQ(Le16(wav, 22), 2);
  EXPECT_EQ(Le32(wav, 24), std::uint32_t(kRate));
  // Byte rate is rate × 8 and block align 8, two 32-bit float channels per frame.
  EXPECT_EQ(Le32(wav, 28), std::uint32_t(kRate * 8));
  EXPECT_EQ(Le16(wav, 32), 8);
  EXPECT_EQ(Le16(wav, 34), 32);
  EXPECT_EQ(wav.mid(36, 4), "data");
  const std::uint32_t dataBytes = Le32(wav, 40);
  EXPECT_EQ(dataBytes, std::uint32_t(wav.size() - 44));
  // Only played blocks are kept: two puts of 11,025 frames, 22,050 frames × 8 bytes, with no idle
  // silence.
  EXPECT_EQ(dataBytes, std::uint32_t(kRate / 2 * 8));

  std::vector<float> samples(dataBytes / sizeof(float));
  std::memcpy(samples.data(), wav.constData() + 44, dataBytes);
  const std::size_t half = samples.size() / 2;
  EXPECT_EQ(std::vector<float>(samples.begin(), samples.begin() + half), std::vector<float>(half, 0.5f));
  EXPECT_EQ(std::vector<float>(samples.begin() + half, samples.end()), std::vector<float>(half, -0.5f));

  const QList<QByteArray> lines = ReadFile(path + ".blocks").split('\n');
  // Fifty lines, one per played block, plus the empty piece after the final newline.
  ASSERT_EQ(lines.size(), 51);
  EXPECT_TRUE(lines.last().isEmpty());
  std::int64_t previous = 0;
  for (qsizetype i = 0; i < 50; ++i) {
    const QList<QByteArray> fields = lines[i].split(' ');
    ASSERT_EQ(fields.size(), 3) << lines[i].constData();
    EXPECT_EQ(fields[0].toLongLong(), i);
    // Each line holds the block's index, its first frame (index × 441) and a stamp; neighbouring
    // stamps normally differ by 10,000,000, one 10 ms block.
    EXPECT_EQ(fields[1].toLongLong(), i * 441);
    const std::int64_t stamp = fields[2].toLongLong();
    // Block 25 is the first of the second put, reached after 15 idle blocks of 10 ms, so its stamp
    // is at least 150 ms after block 24's.
    if (i == 25) {
      EXPECT_GE(stamp - previous, 150'000'000) << "the idle blocks between the two puts";
    } else if (i > 0 && stamp - previous != 10'000'000) {
      EXPECT_GE(stamp - previous, 100'000'000) << i;  // a stall of 100 ms or more restarted the deadlines
    }
    previous = stamp;
  }
}

TEST(AudioSink, InitFailsWhenItsFileCannotBeCreated) {
  QTemporaryDir dir;
  // The sink's directory does not exist, so opening the file fails and init reports aeDriver.
  TAudioBackendScope scope(std::make_shared<TSinkAudioBackend>(dir.filePath("missing/sink.wav")));
  EXPECT_FALSE(AudioInit(1, kRate));
  EXPECT_EQ(AudioErrorGetCode(), aeDriver);
}
