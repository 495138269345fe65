#pragma once
// The chord editor's position list: one line per chord, its position text, a
// blank and its name, read back into chords to write.
#include <QString>
#include <QStringList>

#include "model/XFChordRecords.h"

class TSongModel;

// One line per chord of XF_ChordsArray.
QStringList ChordListLines(const TSongModel& song);

struct TChordListReading {
  bool Unchanged = false;  // the list reads exactly as it was filled: nothing to write
  AXFArrayRec Entries;     // the chords to write, when there is no message
  QString Message;         // why the list cannot be written; empty when it can
};

// Reads the edited list. `filled` are the lines the list was filled with for
// the song's chords: a line that reads exactly as filled for a chord (the first
// such not yet used) keeps that chord's tick and bytes. Any other line is the
// position text before its first blank and the chord after it; a line without
// chord text is left out. From the third line on, blank lines (or lines blank
// after the position text's width) are removed first, which only moves the
// line numbers in the messages.
TChordListReading ReadChordList(const TSongModel& song, const QStringList& filled, const QStringList& lines);
