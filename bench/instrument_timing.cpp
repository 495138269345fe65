// How much of one core the software instrument needs for a dense song played
// through the SoundFonts that setup installs: 15 channels of four-note chords
// retriggered every 250 ms, panned hard left, and a claves hit (drum note 75)
// every 100 ms, panned hard right, with reverb and chorus sends at 0.
//
// The song reaches the instrument as playback feeds it: every message in the
// millisecond it is due, the audio rendered through the instrument's mixer in
// slices of 44 or 45 frames a millisecond and pushed on, and the output pulling
// a 10 ms block every 10 ms, here as fast as it goes, into the manual sink.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "platform/AudioBackendManual.h"
#include "platform/AudioLayer.h"

namespace {
constexpr int kRate = 44100;
constexpr int kSongSeconds = 60;
constexpr int kChordChannels = 15;
constexpr int kDrumChannel = 9;
constexpr int kChordEveryMs = 250;
constexpr int kClavesEveryMs = 100;
constexpr int kLeadInFrames = 1808;  // 41 ms: what Play queues before the song

struct TTimedMessage {
  int Ms;
  std::uint32_t Packed;  // status x 65536 + data1 x 256 + data2
};

std::uint32_t Message(int status, int data1, int data2) { return std::uint32_t(status << 16 | data1 << 8 | data2); }

std::vector<TTimedMessage> DenseSong() {
  std::vector<TTimedMessage> song;
  std::vector<int> chordChannels;
  for (int channel = 0; chordChannels.size() < kChordChannels; ++channel)
    if (channel != kDrumChannel) chordChannels.push_back(channel);
  for (int channel = 0; channel < 16; ++channel) {
    song.push_back({0, Message(0xB0 | channel, 10, channel == kDrumChannel ? 127 : 0)});
    song.push_back({0, Message(0xB0 | channel, 91, 0)});
    song.push_back({0, Message(0xB0 | channel, 93, 0)});
  }
  for (int channel : chordChannels) song.push_back({0, Message(0xC0 | channel, channel * 8, 0)});
  for (int ms = 0; ms < kSongSeconds * 1000; ++ms) {
    if (ms % kChordEveryMs == 0) {
      for (int channel : chordChannels) {
        const int root = 48 + channel % 12;
        for (int interval : {0, 4, 7, 12}) {
          if (ms > 0) song.push_back({ms, Message(0x80 | channel, root + interval, 0)});
          song.push_back({ms, Message(0x90 | channel, root + interval, 90)});
        }
      }
    }
    if (ms % kClavesEveryMs == 0) song.push_back({ms, Message(0x90 | kDrumChannel, 75, 110)});
  }
  return song;
}

// Frames of the millisecond `ms`: 441 in every 10 ms.
std::uint32_t SliceFrames(int ms) { return std::uint32_t((ms + 1) * 441 / 10 - ms * 441 / 10); }

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_InstrumentAsFastAsItGoes(benchmark::State& state) {
  const auto sink = TManualAudioBackend::Sink();
  UseAudioBackendForTests(sink);
  const QString font = FirstSoundFont();
  if (font.isEmpty() || !AudioSetConfig(kAudioConfigBuffer, 41) || !AudioInit(1, kRate)) {
    state.SkipWithError("no SoundFont or no output");
    return;
  }
  const TAudioHandle output = AudioMixerCreate(kRate, 2, TAudioMixerKind::Output);
  const TAudioHandle stream = AudioPushStreamCreate(kRate, 2);
  const TAudioHandle mixer = AudioMixerCreate(kRate, 2, TAudioMixerKind::Decoding);
  const TAudioHandle instrument = AudioInstrumentCreate(kRate, 2, font);
  AudioMixerAddChannel(output, stream);
  AudioMixerAddChannel(mixer, instrument);
  const std::vector<float> leadIn(2 * kLeadInFrames, 0.0f);
  AudioStreamPutData(stream, leadIn.data(), std::uint32_t(leadIn.size() * sizeof(float)));
  AudioChannelPlay(output, true);

  const std::vector<TTimedMessage> song = DenseSong();
  std::vector<float> slice(2 * 45);
  double cpu = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    std::size_t next = 0;
    for (int ms = 0; ms < kSongSeconds * 1000; ++ms) {
      for (; next < song.size() && song[next].Ms == ms; ++next) AudioInstrumentProcessEventRaw(instrument, song[next].Packed);
      const std::uint32_t bytes = SliceFrames(ms) * 8;
      AudioChannelGetData(mixer, slice.data(), bytes);
      AudioStreamPutData(stream, slice.data(), bytes);
      if (ms % 10 == 9) sink->Pump(0, 1);
    }
    cpu = ThreadCpuSeconds() - start;
  }
  state.counters["real_time_factor"] = cpu / kSongSeconds;
  state.counters["underruns"] = double(AudioStreamUnderruns(stream));
  state.SetLabel(font.toStdString());
  AudioFree();
  AudioStreamFree(stream);
  AudioStreamFree(mixer);
  AudioStreamFree(instrument);
  UseAudioBackendForTests(nullptr);
}

BENCHMARK(BM_InstrumentAsFastAsItGoes)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
