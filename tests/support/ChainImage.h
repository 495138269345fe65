#pragma once
// Every chain of a song as bytes, for tests that an operation left the events
// exactly as they were:
//   const auto before = ChainImages(song);
//   ...
//   EXPECT_EQ(ChainImages(song), before);
#include <QByteArray>
#include <vector>

#include "model/SongModel.h"

// Per track, each node's tick, status, meta type, length, data bytes, meta
// data and hidden mark, in chain order.
std::vector<QByteArray> ChainImages(const TSongModel& song);
