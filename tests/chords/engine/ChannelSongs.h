#pragma once
// Songs of note events, written as Standard MIDI File bytes and read with the
// headless load, for the detection tests.
#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "model/SongModel.h"

struct TNote {
  int Tick = 0;
  int Key = 0;
  bool On = false;
  int Channel = 0;
  bool ZeroVelocity = false;  // a release written as 9n with velocity 0
};
using TNotes = std::vector<TNote>;

TNotes Ons(std::initializer_list<int> keys, int tick, int channel = 0);
TNotes Offs(std::initializer_list<int> keys, int tick, int channel = 0, bool zeroVelocity = false);
// Note-ons at `on`, releases at `off`.
TNotes Strike(std::initializer_list<int> keys, int on, int off, int channel = 0);
TNotes operator+(TNotes a, const TNotes& b);

// A format 0 song at `division` ticks per quarter in 4/4: the events sorted by
// tick, keeping the listed order at equal ticks, ended at the last event.
QByteArray ChannelSongBytes(TNotes notes, int division = 480);
TSongModel LoadSong(const QByteArray& bytes);

// A segment as the tables write it: name and ticks.
struct TSegment {
  QString Name;
  int Left = 0;
  int Right = 0;
  bool operator==(const TSegment&) const = default;
};
void PrintTo(const TSegment& s, std::ostream* out);

// The segments DetectSongChords finds on `channel`; none when it returns false.
std::vector<TSegment> DetectedSegments(TSongModel& song, int channel = 0);
