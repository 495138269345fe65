#pragma once
// Appending numbers in little-endian byte order, as the RIFF formats (WAV,
// SoundFont) store them.
#include <QByteArray>
#include <QtEndian>
#include <cstdint>

inline void AppendLittleEndian16(QByteArray& bytes, std::uint16_t value) {
  char data[2];
  qToLittleEndian(value, data);
  bytes.append(data, 2);
}

inline void AppendLittleEndian32(QByteArray& bytes, std::uint32_t value) {
  char data[4];
  qToLittleEndian(value, data);
  bytes.append(data, 4);
}
