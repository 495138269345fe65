// Quantize lyrics and its undo.
#include <algorithm>

#include "base/CheckedMath.h"
#include "lyrics/SyllableCommands.h"
#include "lyrics/SyllableWriting.h"
#include "model/Syllables.h"

namespace {

// The grid in ticks: the quarter, its half, third or quarter; never below one tick.
std::int32_t QuantizeGrid(const TSongModel& song) {
  const std::int32_t quarter = song.SourceTimeBase;
  std::int32_t grid = quarter / 2;
  switch (song.Configuration.QuantizeFactor) {
    case 0: grid = quarter; break;
    case 2: grid = quarter / 3; break;
    case 3: grid = quarter / 4; break;
    default: break;
  }
  return std::max(1, grid);
}

template <class Move>
bool MoveSyllables(TSongModel& song, const TLyricsTransport& transport, Move&& move) {
  const std::int32_t count = song.HyphenArrayElements;
  if (count <= 0) return false;
  transport.Stop();  // tapped times still pending are written before the move
  AHyphens list = song.HyphenArray;
  for (std::int32_t i = 0; i < count; ++i) move(list[std::size_t(i)]);
  SettleMovedEntries(song, list, count);
  CommitSyllables(song, std::move(list));
  return true;
}

}  // namespace

bool QuantizeLyrics(TSongModel& song, const TLyricsTransport& transport) {
  const std::int32_t grid = QuantizeGrid(song);
  return MoveSyllables(song, transport, [grid](THyphens& entry) {
    entry.UndoSongPosition = entry.SongPosition;
    entry.SongPosition = CheckedMul(grid, RoundHalfEven(double(entry.SongPosition) / grid));
  });
}

bool UndoQuantizeLyrics(TSongModel& song, const TLyricsTransport& transport) {
  return MoveSyllables(song, transport, [](THyphens& entry) { entry.SongPosition = entry.UndoSongPosition; });
}
