#pragma once
// Tap timing: each Space during recording stamps the player's time into the
// next syllable of the display list, and with it the line breaks, info lines
// and chord lines on the way. A pure function over the display list.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/SongRecords.h"

struct TTapRules {
  bool TitleArtistInText = true;  // the first lines are the song's name and artist
  std::function<bool(const QString&)> IsInfoLine;
  std::function<bool(const QString&)> IsChordLine;
  std::function<std::int32_t(std::int32_t tick)> TickToMs;
};

struct TTapResult {
  std::int32_t CurrentHyphen = 0;
  std::optional<std::int32_t> Selected;  // the stamped syllable, to highlight
  bool Play = false;  // the end was reached: playback goes on without recording
};

// One Space at player time t with entry `currentHyphen` current. Entries
// 0 .. elements - 1 can be stamped; the title block gets ticks (kept in their
// SongPosition, with the tick's time), everything else ms. A stamp past the
// list or more than 64 stamps in a row end the press silently, keeping what
// was stamped.
TTapResult TapSyllableTime(AHyphens& display, std::int32_t elements, std::int32_t currentHyphen,
                           std::int32_t t, const TTapRules& rules);
