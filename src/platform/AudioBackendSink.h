#pragma once
// The clocked test sink: one device, "Test sink" (driver "null"), that plays
// into files instead of a sound card, for offline checks and the benchmark.
// Its thread pulls a block every 10 ms at absolute CLOCK_MONOTONIC deadlines
// and, for each block that holds something played (not while the output
// idles: before the first note, between songs, while a MIDI port is the
// output), writes
// - the WAV file at the sink's path: IEEE float, 2 channels, the output's
//   rate, its header sizes brought up to date every second and at close;
// - path + ".blocks": one line per block written, "<block> <first frame> <ns>",
//   counted in the WAV file, the nanoseconds being the block's deadline.
// A stall of 100 ms or more restarts the deadlines from the present.
// One output at a time; it will not open when its files cannot be created.
#include <QByteArray>
#include <QString>
#include <atomic>

#include "platform/AudioBackend.h"

class TSinkAudioBackend : public IAudioBackend {
 public:
  explicit TSinkAudioBackend(QString path) : path_(std::move(path)) {}

  std::vector<TAudioDeviceInfo> Devices() override { return {{QStringLiteral("Test sink"), QStringLiteral("null"), true}}; }
  TAudioInfo Info(int) override { return {}; }
  std::unique_ptr<IAudioOutputDevice> Open(int index, int rate, TAudioBlockSource source) override;

 private:
  QString path_;
  std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(false);
};

// The 44-byte header of a WAV file of IEEE float stereo at `rate` holding `frames` frames.
QByteArray FloatWavHeader(int rate, std::uint64_t frames);
