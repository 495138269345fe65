#pragma once
// Songs for tests, decoded or loaded from bytes built in the test.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/SongModel.h"

// A model whose SourceData holds `file`, decoded as loading does after reading it.
TSongModel DecodedSong(const QByteArray& file, std::uint8_t prevCommandMode = 1);
// A decoded song timed as loading does before it reads chords and syllables.
TSongModel TimedSong(const QByteArray& file);
// The text of the EMidiError that decoding raises; empty when the file decodes.
QString DecodeError(const QByteArray& file, std::uint8_t prevCommandMode = 1);

struct TTempoEvent {
  std::int32_t tick;
  std::int32_t us;
};
// A format 1 song of TB 480 in 4/4 with these tempo events in track 0 and notes
// up to tick 3839 in track 1.
QByteArray TempoSongFile(const std::vector<TTempoEvent>& tempos);
// TB 1, one tempo of 8,000,000 µs and a note from 0 to 200,000: it ends at
// 1,600,000,000 ms, and at half speed beyond what a time in ms holds.
QByteArray SlowestTimedSongFile();
