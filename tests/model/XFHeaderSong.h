#pragma once
// Songs built node by node for the XF header tests.
#include <QByteArray>
#include <QByteArrayList>

#include "model/SongModel.h"

// A meta node appended to a track's chain.
PtrMidiEvent AppendMeta(TSongModel& song, TMyTrack& track, std::int16_t type, const QByteArray& data);

// A format 1 song of one conductor track and one karaoke track whose text events
// are a karaoke mark, the given header events (none when empty) and a syllable,
// with the header pointers set as the reader sets them.
void BuildKaraokeSong(TSongModel& song, const QByteArray& commonHeader, const QByteArray& langHeader);

// The data of every node of a track, in chain order.
QByteArrayList ChainData(const TMyTrack& track);
