/*
 * Builds note lists with small helpers and joins them with operator+. It writes them as one format
 * 0 track after the frame's metre, tempo and sounds, and LoadSong reads the bytes into a fresh
 * model.
 */
#include "support/NoteSongs.h"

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

QByteArray NoteSongBytes(TNotes notes, const TNoteSongFrame& frame) {
  // Because stable_sort keeps equal ticks in list order, a release listed after a note-on at the
  // same tick is written after it; the sort also keeps At from throwing on a backwards tick.
  std::stable_sort(notes.begin(), notes.end(), [](const TNote& a, const TNote& b) { return a.Tick < b.Tick; });
  TSmfFile file(0, frame.Division);
  TSmfTrack& track = file.AddTrack();
  // 500000 microseconds per quarter is 120 BPM; the denominator goes in as its power of two, so 2
  // means a quarter.
  track.At(0).TimeSig(frame.Numerator, frame.DenominatorPower).Tempo(500000);
  for (const TChannelSound& sound : frame.Sounds) {
    // A negative BankMsb writes only the program change, with no controller 0 message.
    if (sound.BankMsb >= 0) track.Control(sound.Channel, 0, sound.BankMsb);
    track.Program(sound.Channel, sound.Program);
  }
  for (const TNote& n : notes) {
    track.At(n.Tick);
    if (n.On) track.NoteOn(n.Channel, n.Key, 100);
    else if (n.ZeroVelocity) track.NoteOn(n.Channel, n.Key, 0);
    else track.NoteOff(n.Channel, n.Key);
  }
  track.End();
  return file.Bytes();
}

QByteArray ChannelSongBytes(TNotes notes, int division) {
  TNoteSongFrame frame;
  frame.Division = division;
  return NoteSongBytes(std::move(notes), frame);
}

TSongModel LoadSong(const QByteArray& bytes, const QString& fileName) {
  TSongModel song;
  song.LoadSongData(bytes, fileName);
  return song;
}
