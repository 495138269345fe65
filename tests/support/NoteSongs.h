#pragma once
// Songs of note events, written as Standard MIDI File bytes and read with the
// headless load, for the chord detection and chord import tests.
#include <QByteArray>
#include <QString>
#include <initializer_list>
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

// A channel's sound, chosen at tick 0: a bank select MSB (-1 none) and a program.
struct TChannelSound {
  int Channel = 0;
  int Program = 0;
  int BankMsb = -1;
};

// The frame of a note song: resolution, one metre at tick 0 (the denominator as
// a power of two) and the channels' sounds.
struct TNoteSongFrame {
  int Division = 480;
  int Numerator = 4;
  int DenominatorPower = 2;
  std::vector<TChannelSound> Sounds;
};

// A format 0 song: the frame at tick 0, then the events sorted by tick, keeping
// the listed order at equal ticks, ended at the last event.
QByteArray NoteSongBytes(TNotes notes, const TNoteSongFrame& frame);
// The same in 4/4 with no sounds chosen.
QByteArray ChannelSongBytes(TNotes notes, int division = 480);
TSongModel LoadSong(const QByteArray& bytes, const QString& fileName = QStringLiteral("chords.mid"));
