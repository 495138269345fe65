#pragma once
// The song as the bytes of a Standard MIDI File, without touching the disk.
// SaveToFileFormat0 and SaveToFileFormat1 (SongSaving.cpp) store these bytes.
#include <QByteArray>
#include <QString>
#include <vector>

#include "model/SongRecords.h"

class TSongModel;

// Format 0: one track into which every track of the song, the "Lyrics" track
// last, is merged in time order, headed by a track name and the XF header
// events the song lacks.
QByteArray EncodeFormat0(const TSongModel& song, const QString& newFileName);

// Format 1. A song read from a format 1 file keeps its tracks (track by track);
// any other song is spread over a conductor track, one track per MIDI channel
// and a lyrics track.
enum class TFormat1Form { Spread, TrackByTrack };
TFormat1Form Format1FormOf(const TSongModel& song);

struct TFormat1File {
  QByteArray Bytes;
  // Track by track: the song's own lyric events whose "_" the file holds as
  // blanks; the writer gives them the blanks too.
  std::vector<PtrMidiEvent> LyricsWithUnderscores;
};
TFormat1File EncodeFormat1(const TSongModel& song);
// The format 1 bytes as SaveToFileFormat1 stores them: the song's own lyric
// events take the blanks that the file holds in place of their "_".
QByteArray EncodeFormat1AsSaved(TSongModel& song);

// The track name of a format 0 file whose song has none: the file name without
// its folder and its last extension, a leading a-z upper-cased.
QString TrackNameFromFileName(const QString& newFileName);

// The name of a drum kit by its program number; "Standard" for the others.
QByteArray DrumKitName(int program);
