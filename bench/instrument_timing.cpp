// How much of one core the software instrument needs, and how late its notes
// are heard, for a dense song played through the SoundFonts that setup
// installs: 15 channels of four-note chords retriggered every 250 ms, panned
// hard left and quiet, and a claves hit (drum note 75) every 100 ms, panned
// hard right, with reverb and chorus sends at 0.
//
// As fast as it goes: the song reaches the instrument as playback feeds it,
// every message in the millisecond it is due, the audio rendered through the
// instrument's mixer in slices of 44 or 45 frames a millisecond and pushed on,
// and the output pulling a 10 ms block every 10 ms into the manual sink.
//
// In real time: the player's thread plays the song on the instrument route into
// the test sink. Each claves onset, found in the right channel near its hit's
// due time, is put at song time through its block's stamp and the player's
// StartTime; its lateness is that time minus the due time, also given alone
// for the hit at the song's start (late_first_ms). Underruns are
// counted from the clock's start on. The real-time factor is the CPU of the
// player's and the sink's threads (the process's, less the waiting main
// thread's) per second of song.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "TimingStats.h"
#include "base/Clock.h"
#include "model/SongModel.h"
#include "platform/AudioBackendManual.h"
#include "platform/AudioLayer.h"
#include "platform/MidiOutputRecording.h"
#include "playback/MidiPlayerCore.h"
#include "playback/VSTiHost.h"
#include "support/PlaybackWindowFake.h"
#include "support/SmfBuilder.h"

namespace {
constexpr int kRate = 44100;
constexpr int kSongSeconds = 60;
constexpr int kChordChannels = 15;
constexpr int kDrumChannel = 9;
constexpr int kChordEveryMs = 250;
constexpr int kClavesEveryMs = 100;
// The chords load the instrument; they must not drown the claves, or the
// onsets found are the chords' transients. FluidSynth keeps the right-hand
// sample of a stereo pair in the middle even at pan 0, so at full volume the
// 60-note chords are nearly as loud on the right as the claves and push the
// mix into the output's clamp; the same outliers then show in a render
// without any timing error.
constexpr int kChordVolume = 32;
constexpr int kLeadInFrames = 1808;  // 41 ms: what Play queues before the song
constexpr double kBlockNs = 1e7;     // the sink's blocks of 10 ms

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
  for (int channel : chordChannels) {
    song.push_back({0, Message(0xB0 | channel, 7, kChordVolume)});
    song.push_back({0, Message(0xC0 | channel, channel * 8, 0)});
  }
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

double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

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

// The dense song as a file: a tempo track at one tick per ms, then the messages.
QByteArray DenseSongFile() {
  TSmfFile file(1, 500);
  file.AddTrack().Tempo(500000).End();
  TSmfTrack& track = file.AddTrack();
  for (const TTimedMessage& message : DenseSong()) {
    const int status = int(message.Packed >> 16);
    const int data1 = int(message.Packed >> 8 & 0x7F);
    const int data2 = int(message.Packed & 0x7F);
    track.At(std::uint32_t(message.Ms));
    if ((status & 0xF0) == 0xC0)
      track.Channel(status, data1);
    else
      track.Channel(status, data1, data2);
  }
  track.At(kSongSeconds * 1000).End();
  return file.Bytes();
}

// The right channel of the sink's WAV file (IEEE float stereo after its "data" header).
std::vector<float> RightChannel(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const qsizetype data = bytes.indexOf("data");
  if (data < 0) return {};
  std::vector<float> right;
  for (qsizetype at = data + 8; at + 8 <= bytes.size(); at += 8) {
    float sample = 0;
    std::memcpy(&sample, bytes.constData() + at + 4, sizeof sample);
    right.push_back(sample);
  }
  return right;
}

// The block stamps of the sink, by first frame.
std::map<std::uint64_t, std::int64_t> BlockStamps(const QString& path) {
  std::map<std::uint64_t, std::int64_t> stamps;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return stamps;
  QTextStream lines(&file);
  unsigned long long block = 0, first = 0;
  long long stamp = 0;
  while (!lines.atEnd()) {
    lines >> block >> first >> stamp;
    if (lines.status() != QTextStream::Ok) break;
    stamps[first] = stamp;
  }
  return stamps;
}

// The chords leak into the right channel too (stereo samples keep their own
// pan), so the claves are found by their attack: the sample-to-sample change,
// which the bright, sudden hit dominates. In the window around a hit's due
// frame, the onset is the first frame, at most 2 ms before the largest change,
// whose change reaches half of it; a window whose largest change is not three
// times its mean has no hit.
std::optional<std::size_t> OnsetNear(const std::vector<float>& samples, std::size_t due) {
  constexpr std::size_t kBefore = kRate * 30 / 1000;
  constexpr std::size_t kAfter = kRate * 50 / 1000;
  constexpr std::size_t kAttack = kRate * 2 / 1000;
  if (due < kBefore + kAttack + 1 || due + kAfter >= samples.size()) return std::nullopt;
  const auto change = [&](std::size_t i) { return std::fabs(samples[i] - samples[i - 1]); };
  std::size_t largest = due - kBefore;
  double sum = 0;
  for (std::size_t i = due - kBefore; i < due + kAfter; ++i) {
    if (change(i) > change(largest)) largest = i;
    sum += change(i);
  }
  if (change(largest) < 3.0 * sum / double(kBefore + kAfter)) return std::nullopt;
  std::size_t onset = largest;
  for (std::size_t i = largest - kAttack; i < largest; ++i)
    if (change(i) >= 0.5f * change(largest)) return i;
  return onset;
}

void WaitFor(const std::function<bool()>& done) {
  while (!done()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QCoreApplication::processEvents();
  }
}

void BM_InstrumentInRealTime(benchmark::State& state) {
  QTemporaryDir dir;
  const QString wav = dir.filePath(QStringLiteral("instrument.wav"));
  qputenv("LYRABEL_AUDIO_SINK", QFile::encodeName(wav));
  UseAudioBackendForTests(nullptr);
  TSongModel song;
  TPlaybackWindowFake window;
  song.LoadSongData(DenseSongFile(), QStringLiteral("dense.mid"));
  UseMidiOutputForTests(std::make_shared<TMidiOutputRecording>());  // a port beside the instrument
  TMidiPlayerCore player(song, window);
  UseMidiOutputForTests(nullptr);
  song.Player = &player.SongSide();
  auto host = std::make_unique<TVSTiHost>(song, player, window);
  player.SetInstrumentHost(host.get());
  if (host->SetupDue()) host->SetupVSTi();
  if (!player.VSTRouteActive()) {
    state.SkipWithError("no SoundFont or no sink");
    return;
  }
  std::int64_t startMs = 0;
  double cpu = 0;
  std::int64_t underruns = 0;
  for (auto _ : state) {
    const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - ThreadCpuSeconds();
    player.Play();
    WaitFor([&] { return player.State() != psIdle; });  // the clock starts with the first block
    const std::int64_t now = NowMs();
    startMs = now + std::int32_t(player.StartTime - std::uint32_t(now));
    const std::int64_t underruns0 = AudioStreamUnderruns(host->VSTiPutStreamHandle);
    WaitFor([&] { return player.TimePosition() >= kSongSeconds * 1000 || !player.Playing; });
    cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - ThreadCpuSeconds() - cpu0;
    underruns = AudioStreamUnderruns(host->VSTiPutStreamHandle) - underruns0;
  }
  WaitFor([&] { return !player.Playing; });  // the song stops itself
  WaitFor([&] { return player.State() == psIdle; });
  player.Shutdown();
  player.SetInstrumentHost(nullptr);
  const QString font = host->VSTinstrum.FileName;
  host.reset();  // the sink closes its files
  UseAudioBackendForTests(nullptr);

  const std::vector<float> right = RightChannel(wav);
  const std::map<std::uint64_t, std::int64_t> stamps = BlockStamps(wav + QStringLiteral(".blocks"));
  // Song time and frame, through the block that was playing then or, when the
  // output idled then and the sink wrote nothing, the first block after it.
  const auto frameAt = [&](double songMs) -> std::optional<std::size_t> {
    const double ns = (double(startMs) + songMs) * 1e6;
    for (const auto& [first, stampNs] : stamps) {
      if (double(stampNs) + kBlockNs <= ns) continue;
      const double frame = double(first) + (ns - double(stampNs)) * kRate / 1e9;
      return frame >= 0 ? std::optional(std::size_t(frame)) : std::nullopt;
    }
    return std::nullopt;
  };
  const auto songMsAt = [&](std::size_t frame) {
    const auto& [first, stampNs] = *std::prev(stamps.upper_bound(frame));
    return double(stampNs) / 1e6 + double(frame - first) * 1000.0 / kRate - double(startMs);
  };
  std::vector<double> lateMs;
  std::optional<double> firstLateMs;  // of the hit at the song's start
  int missed = 0;
  for (int due = 0; due < kSongSeconds * 1000; due += kClavesEveryMs) {
    const std::optional<std::size_t> dueFrame = frameAt(due);
    const std::optional<std::size_t> onset = dueFrame ? OnsetNear(right, *dueFrame) : std::nullopt;
    if (!onset) {
      ++missed;
      continue;
    }
    lateMs.push_back(songMsAt(*onset) - due);
    if (due == 0) firstLateMs = lateMs.back();
  }
  state.counters["real_time_factor"] = cpu / kSongSeconds;
  state.counters["late_median_ms"] = Percentile(lateMs, 0.5);
  state.counters["late_p95_ms"] = Percentile(lateMs, 0.95);
  state.counters["late_p99_ms"] = Percentile(lateMs, 0.99);
  state.counters["late_max_ms"] = Percentile(lateMs, 1.0);
  if (firstLateMs) state.counters["late_first_ms"] = *firstLateMs;
  state.counters["spread_p5_p95_ms"] = Percentile(lateMs, 0.95) - Percentile(lateMs, 0.05);
  state.counters["missed"] = double(missed);
  state.counters["underruns"] = double(underruns);
  state.SetLabel(font.toStdString());
}

BENCHMARK(BM_InstrumentInRealTime)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the host's messages are queued to this thread
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
