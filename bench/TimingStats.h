#pragma once
// The figures of the playback timing benchmarks: each sent message matched to
// its event (a channel's k-th message is its track's k-th channel event; the
// dense song has one track per channel), its lateness, percentiles and drift.
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/SongModel.h"

struct TArrival {
  std::int64_t StampNs;
  QByteArray Bytes;
};

struct TLateness {
  std::vector<double> LateUs;
  std::vector<double> DueMs;
};

inline bool IsStopBurstMessage(const QByteArray& m) {
  return m.size() == 3 && (std::uint8_t(m[0]) & 0xF0) == 0xB0 && (m[1] == 120 || m[1] == 123);
}

// Lateness of each arrival against startMs + its event's time.
inline TLateness MeasureLateness(const TSongModel& song, const std::vector<TArrival>& arrivals, double startMs) {
  std::vector<std::vector<std::int32_t>> due(16);
  for (std::size_t t = 0; t <= song.NumberOfSourceTracks; ++t)
    for (PtrMidiEvent e = song.MidiTrack[t].TrkFirstEvent; e; e = e->NextEvent)
      if (e->Command >= 0x80 && e->Command < 0xF0) due[e->Command & 0x0F].push_back(e->TimePosition);
  std::vector<std::size_t> next(16, 0);
  TLateness result;
  for (const TArrival& arrival : arrivals) {
    if (arrival.Bytes.isEmpty() || IsStopBurstMessage(arrival.Bytes)) continue;
    const std::size_t channel = std::uint8_t(arrival.Bytes[0]) & 0x0F;
    if (next[channel] >= due[channel].size()) continue;
    const std::int32_t ms = due[channel][next[channel]++];
    result.LateUs.push_back((double(arrival.StampNs) - (startMs + ms) * 1e6) / 1000.0);
    result.DueMs.push_back(ms);
  }
  return result;
}

inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1)))];
}

// Least squares: lateness in µs against due time in minutes.
inline double DriftUsPerMinute(const TLateness& l) {
  const std::size_t n = l.LateUs.size();
  if (n < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = l.DueMs[i] / 60000.0;
    sx += x;
    sy += l.LateUs[i];
    sxx += x * x;
    sxy += x * l.LateUs[i];
  }
  const double denominator = double(n) * sxx - sx * sx;
  return denominator == 0 ? 0 : (double(n) * sxy - sx * sy) / denominator;
}
