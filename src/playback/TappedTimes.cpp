/*
 * Copies each changed stamp from the display list back into the syllable it points at, converting
 * its time into a tick and a position text.
 */
#include "playback/TappedTimes.h"

#include <set>
#include <stdexcept>

#include "model/SongModel.h"
#include "playback/TransportDisplay.h"

namespace {

std::int32_t TickOfStamp(const TSongModel& song, const THyphens& entry) {
  // An entry whose tick already gives its own time was stamped as a tick, and that tick is kept.
  if (song.TickToMs(entry.SongPosition) == entry.TimePosition) return entry.SongPosition;
  const TTimeZone& zone = song.TimeZone.at(std::size_t(ZoneOfTime(song, entry.TimePosition)));
  return TickAtTime(zone, entry.TimePosition);
}

}  // namespace

void WriteBackTappedTimes(TSongModel& song) {
  std::set<std::int32_t> written;
  const std::int32_t entries = std::min<std::int32_t>(song.dHyphenArrayElements, std::int32_t(song.dHyphenArray.size()));
  for (std::int32_t i = 0; i < entries; ++i) {
    const THyphens& entry = song.dHyphenArray[std::size_t(i)];
    const std::int32_t k = entry.OrgIndex;
    // The set lets only the first entry for each syllable through.
    if (k < 0 || k >= song.HyphenArrayElements || !written.insert(k).second) continue;
    THyphens& syllable = song.HyphenArray.at(std::size_t(k));
    if (entry.TimePosition == syllable.TimePosition) continue;
    try {
      const std::int32_t tick = TickOfStamp(song, entry);
      const QString mtc = song.SongPositionToMTC(tick);
      // These are written only after both conversions succeed, so a throw leaves the syllable
      // whole.
      syllable.TimePosition = entry.TimePosition;
      syllable.SongPosition = tick;
      syllable.MTC = mtc;
    } catch (const std::exception&) {
      // this entry keeps its time; the others are written
    }
  }
}
