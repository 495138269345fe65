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
  bool Unchanged = false;  // the list gives the chords as filled, in order: nothing to write
  AXFArrayRec Entries;     // the chords to write, when there is no message
  QString Message;         // why the list cannot be written; empty when it can
};

// Reads the edited list. `filled` are the lines the list was filled with for
// the song's chords: a line that reads exactly as filled for a chord (the first
// such not yet taken) keeps that chord's tick and bytes, even when it shows no
// name ("no chord", a root no letter stands for). Any other line is the
// position text before its first blank and the chord after it; a line without
// chord text is left out, and so is, from the third line on, a line blank
// after the position text's width, which does not count in the line numbers of
// the messages either.
TChordListReading ReadChordList(const TSongModel& song, const QStringList& filled, const QStringList& lines);
