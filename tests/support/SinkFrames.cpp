/*
 * Reads frames until fewer than four bytes remain; anything left over fails the test as a
 * cut-short frame.
 */
#include "support/SinkFrames.h"

#include <gtest/gtest.h>

std::vector<QByteArray> SinkFrames(QByteArray stream) {
  std::vector<QByteArray> frames;
  while (stream.size() >= 4) {
    // The bytes 03 00 00 00 give length 3; the top byte is widened to 32 bits before shifting by
    // 24.
    const auto length = qsizetype(std::uint8_t(stream[0]) | std::uint8_t(stream[1]) << 8 |
                                  std::uint8_t(stream[2]) << 16 | std::uint32_t(std::uint8_t(stream[3])) << 24);
    frames.push_back(stream.mid(4, length));
    stream.remove(0, 4 + length);
  }
  EXPECT_TRUE(stream.isEmpty()) << "a frame cut short";
  return frames;
}
