/*
 * Writes a single format 0 track: tempo, time signature and a held note-on at tick 0, then each
 * listed event at its tick, then the note's release at 26880 before the end. A lyric ending in a
 * carriage return closes a line. The chord-only entries fall inside the stretches with no lyric.
 */
#include "support/PlaceholderSong.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "support/SmfBuilder.h"

namespace {

// XF chord roots and types.
constexpr int kC = 0x31, kD = 0x32, kF = 0x34, kG = 0x35, kA = 0x36;
constexpr int kMajor = 0, kMinor = 8;

}  // namespace

QByteArray PlaceholderSongFile() {
  struct TEvent {
    std::uint32_t Tick;
    QByteArray Lyric;  // empty: a chord alone
    // A root of 0 means no chord; every root constant above is non-zero, so none can be mistaken
    // for it.
    std::pair<int, int> Chord{0, 0};
  };
  const std::vector<TEvent> events = {
      {0, "My Song\r"},
      {1920, "Singer\r"},
      {3840, "Hel", {kC, kMajor}},
      {4080, "lo "},
      {4320, "big "},
      {4800, "world\r"},
      {5760, "Sing ", {kG, kMajor}},
      {6000, "a "},
      {6240, "lit"},
      {6480, "tle "},
      {6720, "song\r"},
      {11520, "", {kA, kMinor}},  // the first beat of the gap's third bar
      {15360, "Gu", {kF, kMajor}},
      {15600, "ten "},
      {15840, "Tag "},
      {19200, "", {kD, kMinor}},  // the same inside a line
      {23040, "und ", {kC, kMajor}},
      {23280, "Nacht\r"},
      {24960, "The ", {kG, kMajor}},
      {25200, "end\r"},
  };
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  track.Tempo(500000).TimeSig(4, 2).NoteOn(0, 60, 100);
  for (const TEvent& e : events) {
    track.At(e.Tick);
    // At a shared tick the chord event goes before the lyric.
    if (e.Chord.first) track.XFChord(e.Chord.first, e.Chord.second);
    if (!e.Lyric.isEmpty()) track.Lyric(e.Lyric);
  }
  // The release comes after the last lyric at 25200, so the held note spans every event.
  track.At(26880).NoteOff(0, 60).End();
  return file.Bytes();
}
