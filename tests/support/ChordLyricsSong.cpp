/*
 * Builds the chord and lyrics song on one track, placing each event at its absolute tick.
 */
#include "support/ChordLyricsSong.h"

#include "support/SmfBuilder.h"

QByteArray ChordLyricsSong() {
  TSmfFile file(0, 480);
  TSmfTrack& track = file.AddTrack();
  // The single note starts here and ends at 15360, so the song's end comes from it and not from
  // the last lyric.
  track.At(0).Tempo(500000).TimeSig(4, 2).Lyric("Song\r").NoteOn(0, 60, 90);
  track.At(960).XFChord(0x31, 0).Lyric("Hel");
  track.At(1200).Lyric("lo ");
  track.At(1440).Lyric("world\r");
  track.At(5760).XFChord(0x36, 8);
  track.At(11520).XFChord(0x35, 0).Lyric("Next ");
  track.At(11760).Lyric("line ");
  track.At(12000).Lyric("here");
  track.At(15360).NoteOff(0, 60).End();
  return file.Bytes();
}
