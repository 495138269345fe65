#pragma once
// A song to transpose, read from its file bytes: key signatures in two tracks,
// four XF chords, notes on a melody channel, a bass channel, a channel of
// limit 3, the drum channel and a channel whose bank select makes it drums.
#include <QByteArray>
#include <string>

#include "model/SongModel.h"

// Track 0: C major at 0 and seven flats minor at 960. Track 1: D major at 0;
// the chords C, Bb7, F#m/C# and C/E; on channel 1 the keys 60 (on and off),
// 127 and 2, and a polyphonic aftertouch on key 60. Track 2: on the bass
// channel 3 (program 33) the keys 30, 95 and 100, key 60 on channel 4, key 36
// on channel 10 and key 40 on channel 6, which selects bank 127.
QByteArray TransposeSongFile();
void LoadTransposeSong(TSongModel& song);

// Everything a transposition touches, as text: each note's key (channel, key
// as read, key now), each key-signature event's bytes, each chord event's bytes
// and each chord's current bytes, bytes as read and name.
std::string PitchState(const TSongModel& song);
