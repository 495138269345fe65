/*
 * Gives gtest a printer for segments and runs chord detection on one channel, copying the name and
 * tick bounds of the first ChordsArrayElements chords it finds.
 */
#include "ChannelSongs.h"

void PrintTo(const TSegment& s, std::ostream* out) {
  *out << s.Name.toStdString() << " " << s.Left << "-" << s.Right;
}

std::vector<TSegment> DetectedSegments(TSongModel& song, int channel) {
  song.ChordMidiChannel = channel;
  std::vector<TSegment> segments;
  if (!song.DetectSongChords()) return segments;
  for (int i = 0; i < song.ChordsArrayElements; ++i) {
    const TSChords& c = song.ChordsArray.at(i);
    segments.push_back({c.Name, c.TicksLeft, c.TicksRight});
  }
  return segments;
}
