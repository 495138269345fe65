/*
 * Writes a conductor track whose note runs to tick 9600, past the last chord at 6720, then one XF
 * chord event per stored chord in track 1.
 */
#include "support/NamelessChordsSong.h"

#include "support/SmfBuilder.h"

QByteArray NamelessChordsSong() {
  TSmfFile file(1, 480);
  file.AddTrack().Tempo(500000).TimeSig(4, 2).At(9600).NoteOn(0, 48, 90).At(9610).NoteOff(0, 48).End();
  TSmfTrack& chords = file.AddTrack();
  for (const TStoredChord& chord : kNamelessSongChords)
    chords.At(std::uint32_t(chord.Tick)).XFChord(chord.Root, chord.Type, chord.BassNote, chord.BassType);
  chords.End();
  return file.Bytes();
}
