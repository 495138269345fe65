/*
 * Builds a three-track song for transposition tests from file bytes and loads it. It also prints
 * the pitch state a transposition changes, first each track's events and then each chord.
 */
#include "support/TransposeFixture.h"

#include <sstream>

#include "support/SmfBuilder.h"

QByteArray TransposeSongFile() {
  TSmfFile file(1, 480);
  // Channel arguments count from 0, so NoteOn(0, ...) in the next track plays on the channel the
  // header calls 1.
  file.AddTrack().TimeSig(4, 2).Tempo(500000).KeySig(0, 0).At(960).KeySig(-7, 1).At(1920).End();
  file.AddTrack()
      .KeySig(2, 0)
      .XFChord(0x31, 0)
      .NoteOn(0, 60, 100)
      .NoteOn(0, 127, 100)
      .NoteOn(0, 2, 100)
      .Channel(0xA0, 60, 50)
      .At(480)
      .XFChord(0x27, 19)
      .NoteOff(0, 60)
      .At(960)
      .XFChord(0x44, 8, 0x41, 0)
      .At(1440)
      .XFChord(0x31, 0, 0x33, 0)
      .At(1920)
      .End();
  // Channel 9 here is drum channel 10, and controller 0 at 127 on channel 5 is the bank select of
  // channel 6.
  file.AddTrack()
      .Program(2, 33)
      .Control(5, 0, 127)
      .NoteOn(2, 30, 100)
      .NoteOn(2, 95, 100)
      .NoteOn(2, 100, 100)
      .NoteOn(3, 60, 100)
      .NoteOn(9, 36, 100)
      .NoteOn(5, 40, 100)
      .At(1920)
      .End();
  return file.Bytes();
}

void LoadTransposeSong(TSongModel& song) {
  song.LoadSongData(TransposeSongFile(), QStringLiteral("transpose.mid"));
}

std::string PitchState(const TSongModel& song) {
  std::ostringstream out;
  for (std::size_t t = 0; t < song.MidiTrack.size(); ++t) {
    out << "track " << t << ":";
    for (PtrMidiEvent e = song.MidiTrack[t].TrkFirstEvent; e; e = e->NextEvent) {
      // Channel events print their command in hex and then "key as read>key now" in decimal;
      // std::dec comes back before the keys because the hex flag stays on the stream. Other events
      // print, as hex bytes, only for MType 0x59 or 0x7F.
      if (e->DType == 1)
        out << " " << std::hex << int(e->Command) << std::dec << " " << int(e->ValueOrg[0]) << ">"
            << int(e->Value[0]);
      else if (e->MType == 0x59 || e->MType == 0x7F)
        out << " [" << e->Meta.toHex(' ').toStdString() << "]";
    }
    out << "\n";
  }
  // Every element of XF_ChordsArray is printed, not only a counted prefix.
  for (const TXF_Chords& c : song.XF_ChordsArray)
    out << "chord " << std::hex << int(c.ChordTone) << " " << int(c.BassTone) << " as read "
        << int(c.ChordOrgTone) << " " << int(c.BassOrgTone) << std::dec << " "
        << c.ChordName.toStdString() << "\n";
  return out.str();
}
