// Moving every syllable by a time.
#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "base/CheckedMath.h"
#include "lyrics/SyllableCommands.h"
#include "lyrics/SyllableWriting.h"
#include "model/Syllables.h"

namespace {

// Plays on after the change when the song was playing, whatever happened.
class TResumeAfter {
 public:
  explicit TResumeAfter(const TLyricsTransport& transport) : transport_(transport), wasPlaying_(transport.Stop()) {}
  ~TResumeAfter() {
    if (wasPlaying_) transport_.Resume();
  }
  TResumeAfter(const TResumeAfter&) = delete;
  TResumeAfter& operator=(const TResumeAfter&) = delete;

 private:
  const TLyricsTransport& transport_;
  bool wasPlaying_;
};

// A tick's time before it is rounded to whole milliseconds. Moved from there,
// a move and the move back meet the same ticks again, even where a tick is
// shorter than a millisecond.
double UnroundedTime(const TSongModel& song, std::int32_t tick) {
  const TTimeZone& zone = song.ZoneAtTick(tick);
  return zone.Time + (double(tick) - zone.SongPosition) * double(zone.TempoComp);
}

// The tick nearest to a time, counted in the last zone that starts at or
// before it.
std::int32_t TickAtTime(const TSongModel& song, double ms) {
  const auto first = song.TimeZone.begin();
  const auto last = first + std::clamp<std::ptrdiff_t>(song.TimeZoneElements, 0, std::ssize(song.TimeZone));
  if (first == last) throw std::range_error("no zones");
  const auto after = std::upper_bound(std::next(first), last, ms,
                                      [](double time, const TTimeZone& zone) { return time < zone.Time; });
  const TTimeZone& zone = *std::prev(after);
  if (!(zone.TempoComp > 0)) throw std::range_error("zone without tempo");
  return CheckedAdd(zone.SongPosition, RoundHalfEven((ms - zone.Time) / double(zone.TempoComp)));
}

// The tick `ms` earlier (later when negative), not before the song's start.
std::int32_t MovedTick(const TSongModel& song, std::int32_t tick, std::int32_t ms) {
  return TickAtTime(song, std::max(0.0, UnroundedTime(song, tick) - ms));
}

}  // namespace

bool ApplyLyricsOffset(TSongModel& song, std::int32_t ms, const TLyricsTransport& transport) {
  const std::int32_t count = song.HyphenArrayElements;
  if (ms == 0 || count <= 0) return false;
  const TResumeAfter resume(transport);
  AHyphens list = song.HyphenArray;
  for (std::int32_t i = 0; i < count; ++i) {
    THyphens& entry = list[std::size_t(i)];
    entry.SongPosition = MovedTick(song, entry.SongPosition, ms);
  }
  list[0].SongPosition = std::max(list[0].SongPosition, kTitleTick);
  SettleMovedEntries(song, list, count);
  CommitSyllables(song, std::move(list));
  return true;
}
