/*
 * Tests the host's fixed rules: how device names are cleaned and sorted, which sample rate and
 * buffer size a device gets, the hint and error texts, the per-thread last error code and the host
 * callback's answers. Each test feeds fixed inputs to one function and compares exact results.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/AudioLayer.h"
#include "playback/InstrumentHostRules.h"
#include "support/AudioFixtures.h"
#include "support/NotifyRecorder.h"
#include "support/QtPrinters.h"

namespace {

// As the rows show, a trailing bracket becomes the leading part and a number such as 2- or 9-
// moves behind it in brackets, while 1- stays. A name with its bracket too far forward, with no
// brackets or with brackets reversed comes back unchanged.
TEST(DeviceNames, AreCleanedAsTheInterfacesAreKnown) {
  const struct {
    const char* raw;
    const char* cleaned;
  } cases[] = {
      {"Speakers (2- USB Audio)", "USB Audio (2) - Speakers"},
      {"Lautsprecher (RME Babyface)", "RME Babyface - Analog (1+2)"},
      {"SPDIF/ADAT (1+2) (RME Babyface)", "RME Babyface - ADAT (1+2)"},
      {"Realtek Digital Output (Realtek(R) Audio)", "Realtek(R) Audio - Digital Output"},
      {"Out (9- Foo)", "Foo (9) - Out"},
      {"Out (1- Foo)", "1- Foo - Out"},
      {"AB(x)", "x - AB"},
      {"A(x)", "A(x)"},  // the bracket stands too far forward
      {"No brackets", "No brackets"},
      {"Bad )(", "Bad )("},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanDeviceName(QString::fromUtf8(c.raw)), QString::fromUtf8(c.cleaned)) << c.raw;
}

// Ids count up from 1 in list order, so the suffix Names adds shows where each entry started.
std::vector<TAudioDeviceEntry> Devices(std::initializer_list<const char*> names) {
  std::vector<TAudioDeviceEntry> devices;
  int id = 0;
  for (const char* name : names) devices.push_back({false, ++id, QStringLiteral("drv"), 0, false, QString::fromUtf8(name)});
  return devices;
}

QStringList Names(const std::vector<TAudioDeviceEntry>& devices) {
  QStringList names;
  for (const TAudioDeviceEntry& d : devices) names << d.Name + u'#' + QString::number(d.DeviceID);
  return names;
}

TEST(DeviceNames, TwoOrMoreAreCleanedAndSortedWithoutCase) {
  auto devices = Devices({"beta", "Speakers (2- USB Audio)", "Alpha"});
  CleanAndSortDevices(devices);
  EXPECT_EQ(Names(devices), QStringList({"Alpha#3", "beta#1", "USB Audio (2) - Speakers#2"}));
}

TEST(DeviceNames, ASingleDeviceKeepsItsRawName) {
  auto devices = Devices({"Speakers (2- USB Audio)"});
  CleanAndSortDevices(devices);
  EXPECT_EQ(Names(devices), QStringList({"Speakers (2- USB Audio)#1"}));
}

// Both x entries keep their raw names, Out (2- Foo) alone is cleaned, and all three are still
// sorted.
TEST(DeviceNames, NamesThatWouldCollideKeepTheirRawNames) {
  auto devices = Devices({"x (a) c", "x (a) b", "Out (2- Foo)"});
  CleanAndSortDevices(devices);
  EXPECT_EQ(Names(devices), QStringList({"Foo (2) - Out#3", "x (a) b#2", "x (a) c#1"}));
}

// Each row gives the requested Freq, the device's rate range and the rate expected; a nonzero Freq
// such as 96000 is taken as it stands.
TEST(DeviceSetUp, TheRateFollowsWhatTheDeviceTakes) {
  const struct {
    std::int32_t freq, minRate, maxRate, expected;
  } cases[] = {
      {0, 8000, 192000, 44100}, {0, 48000, 96000, 48000}, {0, 22050, 22050, 22050},
      {96000, 8000, 192000, 96000}, {0, 96000, 192000, 44100},
  };
  for (const auto& c : cases) {
    TAudioInfo info;
    info.Freq = c.freq;
    info.MinRate = c.minRate;
    info.MaxRate = c.maxRate;
    EXPECT_EQ(ChooseDeviceSampleRate(info), c.expected) << c.freq << " " << c.minRate << ".." << c.maxRate;
  }
}

// Milliseconds become whole frames before scaling to bytes: 41 ms at 44100 Hz is 1808.1 frames,
// cut to 1808, times 8 bytes gives 14464, and at 48000 Hz 1968 frames give 15744.
TEST(DeviceSetUp, TheBufferIsWholeFramesAtTheDeviceRate) {
  EXPECT_EQ(LatencyBytes(41, 48000), 15744u);
  EXPECT_EQ(LatencyBytes(41, 44100), 14464u);
  EXPECT_EQ(LatencyBytes(5000, 192000), 7680000u);  // 960,000 frames
}

TEST(DeviceSetUp, TheHintListsTheFiveValues) {
  EXPECT_EQ(AudioHintText({30, 0, 10, 41, 44100}),
            QStringLiteral("BASSInfo.minbuf: 30\rAudioLatencyTime: 0\rAudioUpdatePeriod: 10\r"
                           "AudioBufferTime: 41\rDeviceSampleRate: 44100"));
}

// Code 0 gives BASS_OK with no prefix in either language; other codes get Error or Fehler before
// the quoted name, and an unlisted code such as 10 or -1 shows as BASS_ERROR_UNKNOWN with its
// number.
TEST(AudioErrorText, NamesTheCodeInEitherLanguage) {
  const struct {
    std::int32_t code;
    const char* english;
    const char* german;
  } cases[] = {
      {0, "BASS_OK", "BASS_OK"},
      {1, "Error \"BASS_ERROR_MEM\"", "Fehler \"BASS_ERROR_MEM\""},
      {23, "Error \"BASS_ERROR_DEVICE\"", "Fehler \"BASS_ERROR_DEVICE\""},
      {46, "Error \"BASS_ERROR_BUSY\"", "Fehler \"BASS_ERROR_BUSY\""},
      {5000, "Error \"BASS_ERROR_WASAPI\"", "Fehler \"BASS_ERROR_WASAPI\""},
      {5001, "Error \"BASS_ERROR_WASAPI_BUFFER\"", "Fehler \"BASS_ERROR_WASAPI_BUFFER\""},
      {10, "Error \"BASS_ERROR_UNKNOWN: 10\"", "Fehler \"BASS_ERROR_UNKNOWN: 10\""},
      {-1, "Error \"BASS_ERROR_UNKNOWN: -1\"", "Fehler \"BASS_ERROR_UNKNOWN: -1\""},
  };
  for (const auto& c : cases) {
    {
      const TLanguageScope english(QStringLiteral("Englisch"));
      EXPECT_EQ(BassErrorText(c.code), QString::fromUtf8(c.english));
    }
    const TLanguageScope german(QStringLiteral("Deutsch"));
    EXPECT_EQ(BassErrorText(c.code), QString::fromUtf8(c.german));
  }
}

// The backend without devices makes both calls fail; the code set on the worker thread must not
// overwrite the one this thread set.
TEST(AudioErrorText, EachThreadReadsItsOwnLastCode) {
  const TAudioBackendScope none(std::make_shared<TManualAudioBackend>());
  TAudioDeviceInfo info;
  AudioGetDeviceInfo(1, info);  // 23 here: there is no device
  std::int32_t other = 0;
  std::thread([&] {
    AudioStreamFree(123456);  // 5 there
    other = AudioErrorGetCode();
  }).join();
  EXPECT_EQ(other, 5);
  EXPECT_EQ(AudioErrorGetCode(), 23);
}

TEST(HostCallback, AnswersAsTheInstrumentExpects) {
  const std::int32_t opcodes[] = {0, 4, 6, 7, 13, 15, 23, 43, 44, 99};
  const std::intptr_t hostAnswers[] = {0, 1, 1, 0, 1, 1, 0, 1, 1, 0};
  for (std::size_t i = 0; i < std::size(opcodes); ++i) {
    // For every listed opcode, first argument 1 or 2 gets 1 and 7 gets 0; only 3 follows the
    // table, and only opcode 13 sets the reread flag.
    EXPECT_EQ(HostCallbackAnswer(1, opcodes[i]), 1);
    EXPECT_EQ(HostCallbackAnswer(2, opcodes[i]), 1);
    bool reread = false;
    EXPECT_EQ(HostCallbackAnswer(3, opcodes[i], &reread), hostAnswers[i]) << opcodes[i];
    EXPECT_EQ(reread, opcodes[i] == 13);
    EXPECT_EQ(HostCallbackAnswer(7, opcodes[i]), 0);
  }
}

}  // namespace
