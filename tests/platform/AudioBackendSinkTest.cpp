#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/AudioBackendSink.h"
#include "platform/AudioLayer.h"
#include "support/AudioFixtures.h"

namespace {
constexpr int kRate = 44100;

std::uint32_t Le32(const QByteArray& bytes, int at) { return qFromLittleEndian<std::uint32_t>(bytes.constData() + at); }
std::uint16_t Le16(const QByteArray& bytes, int at) { return qFromLittleEndian<std::uint16_t>(bytes.constData() + at); }

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

TEST(AudioSink, OneSecondOfBlocksInTheWavFileWithTheirStamps) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sink.wav");
  TAudioBackendScope scope(std::make_shared<TSinkAudioBackend>(path));
  ASSERT_TRUE(AudioSetConfig(kAudioConfigBuffer, 41));
  ASSERT_TRUE(AudioInit(1, kRate));
  const TAudioHandle mixer = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  ASSERT_NE(mixer, 0u);
  std::mutex mutex;
  std::condition_variable counted;
  int blocks = 0;
  AudioChannelSetDsp(
      mixer,
      [&](std::uint32_t) {
        std::lock_guard lock(mutex);
        ++blocks;
        counted.notify_all();
      },
      1000);
  const TAudioHandle stream = AudioPushStreamCreate(kRate, 2);
  AudioMixerAddChannel(mixer, stream);
  const std::vector<float> half(2 * kRate / 2, 0.5f);  // half a second, then silence
  AudioStreamPutData(stream, half.data(), std::uint32_t(half.size() * sizeof(float)));
  ASSERT_TRUE(AudioChannelPlay(mixer, true));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(counted.wait_for(lock, std::chrono::seconds(20), [&] { return blocks >= 100; }));
  }
  ASSERT_TRUE(AudioFree());

  const QByteArray wav = ReadFile(path);
  ASSERT_GE(wav.size(), 44);
  EXPECT_EQ(wav.left(4), "RIFF");
  EXPECT_EQ(Le32(wav, 4), std::uint32_t(wav.size() - 8));
  EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(wav, 16), 16u);
  EXPECT_EQ(Le16(wav, 20), 3);  // IEEE float
  EXPECT_EQ(Le16(wav, 22), 2);
  EXPECT_EQ(Le32(wav, 24), std::uint32_t(kRate));
  EXPECT_EQ(Le32(wav, 28), std::uint32_t(kRate * 8));
  EXPECT_EQ(Le16(wav, 32), 8);
  EXPECT_EQ(Le16(wav, 34), 32);
  EXPECT_EQ(wav.mid(36, 4), "data");
  const std::uint32_t dataBytes = Le32(wav, 40);
  EXPECT_EQ(dataBytes, std::uint32_t(wav.size() - 44));

  const QList<QByteArray> lines = ReadFile(path + ".blocks").split('\n');
  ASSERT_GE(lines.size(), 101);
  EXPECT_TRUE(lines.last().isEmpty());
  const qsizetype blockLines = lines.size() - 1;
  EXPECT_EQ(dataBytes, std::uint32_t(blockLines * 441 * 8));
  std::int64_t previous = 0;
  for (qsizetype i = 0; i < blockLines; ++i) {
    const QList<QByteArray> fields = lines[i].split(' ');
    ASSERT_EQ(fields.size(), 3) << lines[i].constData();
    EXPECT_EQ(fields[0].toLongLong(), i);
    EXPECT_EQ(fields[1].toLongLong(), i * 441);
    const std::int64_t stamp = fields[2].toLongLong();
    // 10 ms apart, unless a stall of 100 ms or more restarted the deadlines
    if (i > 0 && stamp - previous != 10'000'000) {
      EXPECT_GE(stamp - previous, 100'000'000) << i;
    }
    previous = stamp;
  }

  std::vector<float> samples(dataBytes / sizeof(float));
  std::memcpy(samples.data(), wav.constData() + 44, dataBytes);
  EXPECT_EQ(std::vector<float>(samples.begin(), samples.begin() + kRate), std::vector<float>(kRate, 0.5f));
  EXPECT_EQ(std::vector<float>(samples.begin() + kRate, samples.end()), std::vector<float>(samples.size() - kRate, 0.0f));
}

TEST(AudioSink, InitFailsWhenItsFileCannotBeCreated) {
  QTemporaryDir dir;
  TAudioBackendScope scope(std::make_shared<TSinkAudioBackend>(dir.filePath("missing/sink.wav")));
  EXPECT_FALSE(AudioInit(1, kRate));
  EXPECT_EQ(AudioErrorGetCode(), aeDriver);
}
