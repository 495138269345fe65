// libFuzzer target: any bytes go through the headless load; a song that loads
// must hold the model's invariants, after its syllables are written back once
// more too, and survive a change of playback speed there and back and the
// position texts at its edges. (The save round trip opens songs again in a
// model that held one.)
#include <stdexcept>

#include "FuzzChecks.h"
#include "model/SongModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TSongModel song;
  if (!LoadsAsSong(song, InputBytes(data, size))) return 0;
  CheckInvariants(song, "load");
  if (song.HyphenArrayElements > 0) {
    song.InsertLyrics();  // writing the syllables back again changes nothing
    CheckInvariants(song, "written back again");
  }
  try {
    song.Configuration.PlaybackSpeed = 5;
    song.SlowDownTempo();
    CheckInvariants(song, "slower");
    song.RestoreTempo();
    CheckInvariants(song, "restored");
  } catch (const std::runtime_error&) {
    // A speed the song's tempo events cannot take is refused, as loading would.
  }
  for (const std::int32_t tick : {0, song.MaxSongPosition, song.MaxSongPosition + 1})
    (void)song.SongPositionToMTC(tick);
  return 0;
}
