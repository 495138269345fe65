#pragma once
// What the fuzz targets share: loading an input, the model's invariants and
// stopping with the reason when a check fails (libFuzzer keeps the input).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

class TSongModel;

QByteArray InputBytes(const std::uint8_t* data, std::size_t size);

// Loads the bytes as a song; false when loading refuses them with its message.
bool LoadsAsSong(TSongModel& song, const QByteArray& bytes);

// Stops the program with the step and what went wrong.
[[noreturn]] void Fail(const char* step, const QString& what);

// Stops the program when the loaded song breaks the model's invariants.
void CheckInvariants(const TSongModel& song, const char* step);
