#pragma once
// The segments the detection finds, for its tests on note songs.
#include <QString>
#include <ostream>
#include <vector>

#include "model/SongModel.h"
#include "support/NoteSongs.h"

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
