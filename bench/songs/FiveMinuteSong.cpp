// The song the chord benchmarks analyse.
#include "songs/FiveMinuteSong.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

// One channel message of a generated track, placed by tick.
struct TTimedMessage {
  int Tick;
  int Order;  // stored order at equal ticks
  QByteArray Bytes;
};

// The sort compares ticks alone and is stable, so messages at one tick keep the order they were
// pushed in; this puts a new chord's note-ons before the previous chord's note-offs.
QByteArray TrackChunk(std::vector<TTimedMessage> messages) {
  std::stable_sort(messages.begin(), messages.end(),
                   [](const TTimedMessage& a, const TTimedMessage& b) { return a.Tick < b.Tick; });
  QByteArray data;
  int tick = 0;
  for (const TTimedMessage& m : messages) {
    QByteArray delta;
    unsigned value = unsigned(m.Tick - tick);
    // Each delta is a variable-length number built from the end: the last byte holds the low seven
    // bits with the top bit clear, and earlier bytes have it set, so a delta of 200 becomes 0x81
    // 0x48.
    delta.prepend(char(value & 0x7F));
    while (value >>= 7) delta.prepend(char((value & 0x7F) | 0x80));
    data += delta + m.Bytes;
    tick = m.Tick;
  }
  data += QByteArray("\x00\xFF\x2F\x00", 4);
  QByteArray chunk("MTrk");
  // The chunk length is the data size in four bytes, most significant first.
  for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char(data.size() >> shift & 0xFF));
  return chunk + data;
}

QByteArray Note(int status, int key, int velocity) { return QByteArray{} + char(status) + char(key) + char(velocity); }

}  // namespace

QByteArray FiveMinuteSong() {
  constexpr int kBeat = 480;
  constexpr int kBeats = 150 * 4;
  const std::vector<std::vector<int>> voicings = {
      {48, 55, 64, 67}, {45, 52, 60, 64, 67}, {41, 48, 57, 60, 64}, {43, 50, 59, 62, 65},
      {50, 57, 60, 65}, {52, 59, 62, 67, 71}, {47, 53, 57, 62}, {40, 47, 55, 59, 64}};
  QByteArray file("MThd\x00\x00\x00\x06\x00\x01\x00\x11\x01\xE0", 14);
  file += TrackChunk({{0, 0, QByteArray("\xFF\x58\x04\x04\x02\x18\x08", 7)},
                      {0, 1, QByteArray("\xFF\x51\x03\x07\xA1\x20", 6)}});
  // A fixed seed makes every run produce the same bytes; the channels draw from one generator in
  // turn, so a channel's melody depends on the channels before it.
  std::mt19937 random(99);
  for (int channel = 0; channel < 16; ++channel) {
    const bool releases = channel != 15;
    std::vector<TTimedMessage> messages;
    int order = 0;
    const std::vector<int>* previous = nullptr;
    for (int beat = 0; beat < kBeats; ++beat) {
      const int tick = beat * kBeat;
      // Offsetting the voicing by the channel starts each channel at a different place in the
      // eight-chord cycle; the keys then drop an octave and rise by channel % 3 semitones.
      const std::vector<int>& chord = voicings[(beat + channel) % voicings.size()];
      for (int key : chord) messages.push_back({tick, order++, Note(0x90 | channel, key - 12 + channel % 3, 90)});
      if (previous && releases)
        for (int key : *previous) messages.push_back({tick, order++, Note(0x80 | channel, key - 12 + channel % 3, 64)});
      previous = &chord;
      for (int eighth = 0; eighth < 2; ++eighth) {
        const int key = 76 + int(random() % 12);
        const int on = tick + eighth * kBeat / 2;
        messages.push_back({on, order++, Note(0x90 | channel, key, 100)});
        if (releases) messages.push_back({on + 200, order++, Note(0x80 | channel, key, 64)});
      }
    }
    file += TrackChunk(messages);
  }
  return file;
}
