#pragma once
// Songs for tests, decoded or loaded from bytes built in the test.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "model/SongModel.h"

// A model whose SourceData holds `file`, decoded as loading does after reading it.
TSongModel DecodedSong(const QByteArray& file, std::uint8_t prevCommandMode = 1);
// A decoded song timed as loading does before it reads chords and syllables.
TSongModel TimedSong(const QByteArray& file);
// The text of the EMidiError that decoding raises; empty when the file decodes.
QString DecodeError(const QByteArray& file, std::uint8_t prevCommandMode = 1);
