#pragma once
// The chord detection walk done the long way, for differential tests: the
// channel's events copied into one chain with a leading and a trailing node,
// re-strikes and short notes cleaned by scanning that chain, and the held keys
// followed with a key counter and a key map that phase between collecting
// note-ons and releasing keys. It names a set only at the first release after
// note-ons.
#include <QByteArray>
#include <QString>
#include <vector>

class TSongModel;

struct TLiteralSegment {
  QString Name;
  QByteArray Text;
  int Bass = 0;
  int TicksLeft = 0;
  int TicksRight = 0;
  int TicksLength = 0;
};

std::vector<TLiteralSegment> LiteralDetectSongChords(const TSongModel& song, int channel);
