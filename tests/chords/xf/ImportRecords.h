#pragma once
// Channel records filled by hand, for the tests of Import on its own.
#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "chords/xf/ChordImportRecords.h"
#include "model/XFChordRecords.h"

// A 48-character note pattern with these semitones (0 = the lowest C) sounding.
QByteArray Pattern(std::initializer_list<int> semitones);

// A segment of a channel as the analysis records it.
TChordsArr Segment(const char* chord, int left, int right, const QByteArray& topology = {});

// A channel's record of these segments, counted and summed as the analysis does.
TChordsOnChannel Channel(std::vector<TChordsArr> segments);

// The chords waiting to be written, as tick and name.
struct TTimedName {
  int Tick = 0;
  QString Name;
  bool operator==(const TTimedName&) const = default;
};
void PrintTo(const TTimedName& c, std::ostream* out);
std::vector<TTimedName> TimedNames(const AXFArrayRec& chords);
