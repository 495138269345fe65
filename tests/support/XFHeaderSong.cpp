/*
 * Builds the karaoke songs of the XF header tests with the SMF builder and loads them straight
 * through the model's LoadSongData. It also lists a loaded track's node data in the order
 * ChainNodes walks it.
 */
#include "support/XFHeaderSong.h"

#include "support/ModelInvariants.h"
#include "support/SmfBuilder.h"

QByteArray KaraokeSongFile(const QByteArray& commonHeader, const QByteArray& langHeader) {
  TSmfFile file(1, 480);
  file.AddTrack().Name("Song").Tempo(500000).End();
  TSmfTrack& karaoke = file.AddTrack();
  karaoke.Text(0x01, "@KMIDI KARAOKE FILE");
  if (!commonHeader.isEmpty()) karaoke.Text(0x01, commonHeader);
  if (!langHeader.isEmpty()) karaoke.Text(0x01, langHeader);
  // The syllable and the note start at tick 480, and the note ends at 960, one beat later at
  // resolution 480.
  karaoke.At(480).Text(0x01, "\\Hello").NoteOn(0, 60, 100).At(960).NoteOff(0, 60).End();
  return file.Bytes();
}

void LoadKaraokeSong(TSongModel& song, const QByteArray& commonHeader, const QByteArray& langHeader) {
  song.LoadSongData(KaraokeSongFile(commonHeader, langHeader), QStringLiteral("karaoke.mid"));
}

QByteArrayList ChainData(const TMyTrack& track) {
  QByteArrayList data;
  for (const PtrMidiEvent node : ChainNodes(track)) data.append(node->Meta);
  return data;
}
