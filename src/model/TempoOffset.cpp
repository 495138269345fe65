#include "model/TempoOffset.h"

#include <mutex>
#include <stdexcept>

#include "base/CheckedMath.h"
#include "model/SongModel.h"
#include "model/TempoBackup.h"

namespace {

// The tempo `delta` beats per minute from the whole-BPM value of `us`.
TTempoValue OffsetTempo(std::int32_t us, std::int32_t delta) {
  const std::int32_t bpm = BeatsPerMinute(us) + delta;  // throws for 0 µs and above 65535 BPM
  if (bpm < MinOffsetTempo || bpm > MaxOffsetTempo) throw std::range_error("tempo out of range");
  return {RoundHalfEven(60000000.0 / bpm), std::uint16_t(bpm)};
}

// Rewrites the tempos and times the song anew; false, with everything as it
// was, when a tempo cannot be offset or the song cannot be timed at the new tempos.
bool RewriteAndRetime(TSongModel& song, std::int16_t delta) {
  const TTempoBackup backup(song);
  if (backup.TempoEvents() == 0) return false;
  try {
    song.RewriteTempoEvents([delta](std::int32_t us, const TTempo&) { return OffsetTempo(us, delta); },
                            true);
  } catch (const std::exception&) {
    return false;  // nothing was written
  }
  try {
    song.SetTimeZones();
    song.SetTimePositions();
  } catch (const std::exception&) {  // a time beyond the range of ms
    backup.Restore(song);
    return false;
  }
  return true;
}

}  // namespace

bool ApplyTempoOffset(TSongModel& song, std::int16_t delta) {
  bool applied = false;
  {
    const std::lock_guard lock(song.ChainMutex());
    applied = RewriteAndRetime(song, delta);
  }
  if (!applied) {
    NotifyTempoRefused();
    return false;
  }
  song.RecomputeSyllableTimes();
  return true;
}
