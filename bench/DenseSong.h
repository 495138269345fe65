#pragma once
// The dense song of the playback timing benchmarks, one tick per ms: sixteen
// channels, one track each, with a 10 ms note every 20 ms offset by the
// channel's number; channel 0 a pitch bend every 2 ms; every channel a CC7
// every 100 ms.
#include <QByteArray>

#include "support/SmfBuilder.h"

inline QByteArray DenseTimingSong(int seconds) {
  TSmfFile file(1, 500);
  file.AddTrack().Tempo(500000).End();
  const std::uint32_t length = std::uint32_t(seconds) * 1000;
  for (int c = 0; c < 16; ++c) {
    TSmfTrack& track = file.AddTrack();
    for (std::uint32_t ms = 0; ms < length; ++ms) {
      const std::uint32_t phase = (ms + 20 - std::uint32_t(c)) % 20;
      track.At(ms);
      if (ms % 100 == 0) track.Control(c, 7, 100);
      if (phase == 0) track.NoteOn(c, 48 + c, 100);
      if (phase == 10) track.NoteOff(c, 48 + c);
      if (c == 0 && ms % 2 == 0) track.Channel(0xE0, 0, std::uint8_t(64 + (ms / 2) % 32));
    }
    track.End();
  }
  return file.Bytes();
}
