#pragma once
// The lyrics view without chord lines: the syllables one line after another,
// and the display list as a copy of the syllable list.
#include <QString>
#include <cstdint>

#include "model/SongRecords.h"

// The texts of the first `count` entries joined; each line-break entry ("\r")
// ends a line.
QString JoinedSyllables(const AHyphens& syllables, std::int32_t count);

// The display list for a view without chord lines: one entry per syllable with
// its index as OrgIndex, and an empty entry after them; empty without syllables.
AHyphens PlainDisplayList(const AHyphens& syllables, std::int32_t count);
