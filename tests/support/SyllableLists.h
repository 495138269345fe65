#pragma once
// Readable views of a song's syllable list and of its lyric events.
#include <QByteArray>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/SongModel.h"

// The entries 0 .. HyphenArrayElements - 1 as text and tick.
using TEntries = std::vector<std::pair<std::string, std::int32_t>>;
TEntries Entries(const TSongModel& song);

// The data and tick of every lyric event of the "Lyrics" track, in chain order.
std::vector<std::pair<QByteArray, std::int32_t>> LyricEvents(const TSongModel& song);
