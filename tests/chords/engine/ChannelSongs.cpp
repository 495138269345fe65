#include "ChannelSongs.h"

#include <algorithm>

#include "support/SmfBuilder.h"

TNotes Ons(std::initializer_list<int> keys, int tick, int channel) {
  TNotes notes;
  for (int key : keys) notes.push_back({tick, key, true, channel});
  return notes;
}

TNotes Offs(std::initializer_list<int> keys, int tick, int channel, bool zeroVelocity) {
  TNotes notes;
  for (int key : keys) notes.push_back({tick, key, false, channel, zeroVelocity});
  return notes;
}

TNotes Strike(std::initializer_list<int> keys, int on, int off, int channel) {
  return Ons(keys, on, channel) + Offs(keys, off, channel);
}

TNotes operator+(TNotes a, const TNotes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

QByteArray ChannelSongBytes(TNotes notes, int division) {
  std::stable_sort(notes.begin(), notes.end(), [](const TNote& a, const TNote& b) { return a.Tick < b.Tick; });
  TSmfFile file(0, division);
  TSmfTrack& track = file.AddTrack();
  track.At(0).TimeSig(4, 2).Tempo(500000);
  for (const TNote& n : notes) {
    track.At(n.Tick);
    if (n.On) track.NoteOn(n.Channel, n.Key, 100);
    else if (n.ZeroVelocity) track.NoteOn(n.Channel, n.Key, 0);
    else track.NoteOff(n.Channel, n.Key);
  }
  track.End();
  return file.Bytes();
}

TSongModel LoadSong(const QByteArray& bytes) {
  TSongModel song;
  song.LoadSongData(bytes, QStringLiteral("chords.mid"));
  return song;
}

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
