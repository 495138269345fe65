#pragma once
// What an observer of the MIDI test sink reads, split into its frames: each a
// 4-byte little-endian length, then that many bytes.
#include <QByteArray>
#include <vector>

std::vector<QByteArray> SinkFrames(QByteArray stream);
