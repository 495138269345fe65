/*
 * Builds songs node by node for the XF header tests, linking events straight into each track's
 * chain instead of parsing a file. Every track starts with a 0x21 meta holding one zero byte and
 * ends with an end-of-track meta 0x2F. The karaoke track gets its text events in between, and its
 * header events are stored in the song's XF header pointers.
 */
#include "XFHeaderSong.h"

namespace {

// Takes a node from song.NewEvent and links it at the tail of the chain, or as its head when the
// chain is empty.
PtrMidiEvent Append(TSongModel& song, TMyTrack& track) {
  PtrMidiEvent node = song.NewEvent();
  if (track.TrkLastEvent) track.TrkLastEvent->NextEvent = node;
  else track.TrkFirstEvent = node;
  track.TrkLastEvent = node;
  return node;
}

// The opening meta counts as the track's first event.
TMyTrack NewChain(TSongModel& song) {
  TMyTrack track;
  AppendMeta(song, track, 0x21, QByteArray(1, '\0'));
  track.TrkEventCounter = 1;
  return track;
}

void EndChain(TSongModel& song, TMyTrack& track) {
  AppendMeta(song, track, 0x2F, QByteArray());
  ++track.TrkEventCounter;
}

}  // namespace

PtrMidiEvent AppendMeta(TSongModel& song, TMyTrack& track, std::int16_t type, const QByteArray& data) {
  PtrMidiEvent node = Append(song, track);
  node->Command = 0xFF;
  node->DType = 2;
  node->MType = type;
  node->Meta = data;
  node->DLength = static_cast<std::int32_t>(data.size());
  return node;
}

// SetXFDefaults runs first, which also leaves the header pointers null. A pointer is then set only
// for a non-empty header, so an empty argument builds a song without that event.
void BuildKaraokeSong(TSongModel& song, const QByteArray& commonHeader, const QByteArray& langHeader) {
  song.SetXFDefaults();
  song.MidiFileFormat = 1;
  song.NumberOfSourceTracks = 2;
  song.MidiTrack.assign(3, TMyTrack{});
  for (TMyTrack& track : song.MidiTrack) track = NewChain(song);
  TMyTrack& karaoke = song.MidiTrack[1];
  AppendMeta(song, karaoke, 0x01, QByteArrayLiteral("@KMIDI KARAOKE FILE"));
  if (!commonHeader.isEmpty()) song.XF_IHDCommonEvent = AppendMeta(song, karaoke, 0x01, commonHeader);
  if (!langHeader.isEmpty()) song.XF_IHDLangEvent = AppendMeta(song, karaoke, 0x01, langHeader);
  AppendMeta(song, karaoke, 0x01, QByteArrayLiteral("\\Hello"));
  // The end-of-track meta goes last on every track, after the karaoke events.
  for (TMyTrack& track : song.MidiTrack) EndChain(song, track);
}

QByteArrayList ChainData(const TMyTrack& track) {
  QByteArrayList data;
  for (PtrMidiEvent node = track.TrkFirstEvent; node; node = node->NextEvent) data.append(node->Meta);
  return data;
}
