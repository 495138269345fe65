#pragma once
// Songs with XF information headers for the header tests.
#include <QByteArray>
#include <QByteArrayList>

#include "model/SongModel.h"

// A format 1 file of a conductor track and a karaoke track whose text events are
// a karaoke mark, the given header events (left out when empty) and a syllable.
QByteArray KaraokeSongFile(const QByteArray& commonHeader, const QByteArray& langHeader);

// That file, loaded.
void LoadKaraokeSong(TSongModel& song, const QByteArray& commonHeader, const QByteArray& langHeader);

// The data of every node of a track, in chain order.
QByteArrayList ChainData(const TMyTrack& track);
