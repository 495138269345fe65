#pragma once
// Songs with lyric and karaoke text events for the syllable tests, and readable
// views of their syllables and lyric events.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/SongModel.h"
#include "support/SyllableLists.h"

constexpr int kTextType = 0x01;
constexpr int kLyricType = 0x05;

// One text-like event of a fixture track.
struct TTextEvent {
  std::uint32_t Tick;
  int Type;
  QByteArray Data;
};
using TTextTrack = std::vector<TTextEvent>;

// A format 1 file at 480 ticks per quarter, 120 BPM and 4/4: a conductor track,
// then one track per list, each a note from tick 0 to `end` with the list's
// events (in tick order) and `end` as the song's last tick.
QByteArray LyricsTestFile(const std::vector<TTextTrack>& tracks, std::uint32_t end = 1920);

// Events of one type from tick 0 on, `step` ticks apart.
TTextTrack EventsOf(int type, const std::vector<QByteArray>& texts, std::uint32_t step = 240);

// Every node of a track as comparable values: status, type, data, tick, time, hidden.
using TNodeView = std::tuple<int, int, QByteArray, std::int32_t, std::int32_t, bool>;
std::vector<TNodeView> NodeViews(const TMyTrack& track);
