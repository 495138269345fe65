// Moving every syllable by a time.
#include <algorithm>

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

}  // namespace

bool ApplyLyricsOffset(TSongModel& song, std::int32_t ms, const TLyricsTransport& transport) {
  const std::int32_t count = song.HyphenArrayElements;
  if (ms == 0 || count <= 0) return false;
  const TResumeAfter resume(transport);
  AHyphens list = song.HyphenArray;
  for (std::int32_t i = 0; i < count; ++i) {
    THyphens& entry = list[std::size_t(i)];
    entry.TimePosition = std::max(0, CheckedSub(entry.TimePosition, ms));
    entry.SongPosition = song.MsToTick(entry.TimePosition);
  }
  // Entries raised here keep the time they were moved to.
  list[0].SongPosition = std::max(list[0].SongPosition, kTitleTick);
  for (std::int32_t i = 1; i < count; ++i) {
    const std::int32_t before = list[std::size_t(i) - 1].SongPosition;
    if (list[std::size_t(i)].SongPosition < before) list[std::size_t(i)].SongPosition = CheckedAdd(before, kSyllableGap);
  }
  KeepInsideTheSong(song, list, count);
  for (std::int32_t i = 0; i < count; ++i) list[std::size_t(i)].MTC = song.SongPositionToMTC(list[std::size_t(i)].SongPosition);
  CommitSyllables(song, std::move(list));
  return true;
}
