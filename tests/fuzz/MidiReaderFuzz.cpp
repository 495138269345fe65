// libFuzzer target: any bytes go through the headless load; a song that loads
// must hold the model's invariants, after its syllables are written back once
// more too, and survive a change of playback speed there and back and the
// position texts at its edges.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "base/MidiError.h"
#include "model/SongModel.h"
#include "support/ModelInvariants.h"

namespace {

void Abort(const char* step, const QStringList& violations) {
  std::fprintf(stderr, "%s: %s\n", step, qPrintable(violations.join(QLatin1Char('\n'))));
  std::abort();
}

void CheckInvariants(const TSongModel& song, const char* step) {
  const QStringList violations = SongViolations(song);
  if (!violations.isEmpty()) Abort(step, violations);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TSongModel song;  // reused, as reopening songs does
  song.Configuration.PlaybackSpeed = 0;
  try {
    song.LoadSongData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                      QStringLiteral("fuzz.mid"));
  } catch (const EMidiError&) {
    return 0;
  }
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
