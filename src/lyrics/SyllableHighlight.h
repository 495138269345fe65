#pragma once
// Where the lyrics view's highlight goes: the display entry current at a time,
// and the line and column it ends at, with the line kept a few lines below the
// top of the view. Each display entry's text is part of one view line; a
// line-break entry ("\r") ends its line.
#include <cstdint>

#include "model/SongRecords.h"

struct THighlightPlace {
  std::int32_t FirstLine = 0;  // the view's top line
  std::int32_t Line = 0;       // the line selected from its first character
  std::int32_t Length = 0;     // the characters of that line up to the entry's end
  bool operator==(const THighlightPlace&) const = default;
};

// The entry of the first `count` display entries current at time t (ms): -1
// before the first entry's time; else the first i whose time is at or before t
// and the next entry's after it, or the last entry. The scan starts at entry 0
// and never reads the slot behind the last entry. Needs count >= 1.
std::int32_t CurrentDisplayEntry(const AHyphens& display, std::int32_t count, std::int32_t t);

// The highlight of display entry `entry` (-1: none), its line kept `spotLine`
// lines below the top.
THighlightPlace HighlightPlace(const AHyphens& display, std::int32_t entry, std::int32_t spotLine);

// The selection length shown for a place on a line of `lineLength` characters:
// the whole line once the entry reaches its end.
std::int32_t ShownSelectionLength(const THighlightPlace& place, std::int32_t lineLength);
