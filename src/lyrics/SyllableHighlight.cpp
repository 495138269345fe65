/*
 * Finds the display entry that is current at a playback time and turns it into a view position.
 * HighlightPlace walks the entries up to that one, counting a line at each break and adding up
 * text lengths within the line. ShownSelectionLength then clips that length to the line as shown.
 */
#include "lyrics/SyllableHighlight.h"

#include <algorithm>

#include "base/CheckedMath.h"
#include "model/Syllables.h"

std::int32_t CurrentDisplayEntry(const AHyphens& display, std::int32_t count, std::int32_t t) {
  if (t < display.at(0).TimePosition) return -1;
  const std::int32_t last = count - 1;
  // Times 0, 500, 900 with t = 600 (count 3): entry 0 is passed over, and the loop returns 1
  // because 500 <= 600 < 900.
  if (last == 0 || t < display.at(1).TimePosition) return 0;
  for (std::int32_t i = 1; i < last; ++i)
    if (display.at(std::size_t(i)).TimePosition <= t && t < display.at(std::size_t(i) + 1).TimePosition)
      return i;
  return last;
}

THighlightPlace HighlightPlace(const AHyphens& display, std::int32_t entry, std::int32_t spotLine) {
  if (entry < 0) return {};
  std::int32_t line = 0, firstLine = 0;
  std::int64_t length = display.at(0).Text.size();
  for (std::size_t i = 1; i <= std::size_t(entry); ++i) {
    const THyphens& current = display.at(i);
    if (IsLineBreak(display[i - 1])) {
      ++line;
      length = IsLineBreak(current) ? 0 : current.Text.size();
      firstLine = line < spotLine ? 0 : line - spotLine;
    } else if (!IsLineBreak(current)) {
      length += current.Text.size();
    }
  }
  return {firstLine, line, CheckedNarrow<std::int32_t>(length)};
}

std::int32_t ShownSelectionLength(const THighlightPlace& place, std::int32_t lineLength) {
  return std::min(place.Length, lineLength);
}
