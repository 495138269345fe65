#pragma once
// The lyrics view without chord lines: the syllables one line after another,
// and the display list as a copy of the syllable list.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "model/SongRecords.h"

// The texts of the first `count` entries joined; each line-break entry ("\r")
// ends a line.
QString JoinedSyllables(const AHyphens& syllables, std::int32_t count);

// The lines of a text: CR, LF or CR LF end a line, and a terminator at the end
// adds no empty line ("" has none, "\r" one empty line).
QStringList TextLines(const QString& text);

// What follows the display list's entries. No walk over the list reads it as
// an entry: the empty slot carries OrgIndex 0, the copy OrgIndex -1.
enum class TClosingSlot {
  Empty,             // an entry with no text and all numbers 0
  CopiedFromSyllables  // a copy of the syllable list's closing entry
};

// The display list for a view without chord lines: one entry per syllable with
// its index as OrgIndex, then the closing slot; empty without syllables.
AHyphens PlainDisplayList(const AHyphens& syllables, std::int32_t count,
                          TClosingSlot closing = TClosingSlot::Empty);
