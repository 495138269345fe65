#pragma once
// Slow, literal versions of the chord engine for differential tests: the table
// built and the chords recognised with strings of '0' and '1' and a string-keyed
// map, exactly step by step, with none of the engine's bit arithmetic.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/SongRecords.h"

struct TReferenceRow {
  std::uint8_t Bass = 0;
  std::uint8_t ChordRoot = 0;
  std::uint8_t ChordType = 0;
  QString Name;
  QByteArray Topology;
};

// The run-time table expanded from the two static tables with string steps.
const std::vector<TReferenceRow>& ReferenceTable();

// Recognition on strings; the same contract as RecognizeChord.
QByteArray ReferenceRecognizeChord(TChord& chord);
