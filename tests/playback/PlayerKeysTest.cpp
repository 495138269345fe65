/*
 * Checks PlayerKeyDown's table of key codes, once with the recording flag false and once true, and
 * which of the 256 codes IsSeekKey and IsTypingKey accept.
 */
#include <gtest/gtest.h>

#include "playback/PlayerKeys.h"

TEST(PlayerKeys, EachKeyActsByTheTableWhileStoppedOrPlayingAndWhileRecording) {
  using K = TPlayerKey;
  struct TCase {
    std::uint16_t Key;
    TPlayerKey Playing;
    TPlayerKey Recording;
  };
  // 65, 97 and 0 are not in the table and must give None both ways.
  const TCase cases[] = {
      {13, K::Enter, K::None},          {16, K::ShiftDown, K::ShiftDown},
      {17, K::CtrlDown, K::CtrlDown},   {32, K::None, K::Stamp},
      {33, K::SeekForward, K::None},    {34, K::SeekBack, K::EndRecordingAndSeekBack},
      {80, K::Play, K::None},           {83, K::Stop, K::Stop},
      {96, K::Stop, K::Stop},           {106, K::Rec, K::Rec},
      {107, K::SeekForward, K::None},   {109, K::SeekBack, K::EndRecordingAndSeekBack},
      {65, K::None, K::None},           {97, K::None, K::None},
      {0, K::None, K::None},
  };
  for (const TCase& c : cases) {
    // The key code is streamed so a failure names the row.
    EXPECT_EQ(PlayerKeyDown(c.Key, false), c.Playing) << c.Key;
    EXPECT_EQ(PlayerKeyDown(c.Key, true), c.Recording) << c.Key;
  }
}

TEST(PlayerKeys, TheSeekKeysAndTheTypingKeys) {
  // Every code from 0 to 255 is checked, so a key reported that should not be also fails.
  for (std::uint16_t key = 0; key < 256; ++key) {
    const bool seek = key == 33 || key == 34 || key == 107 || key == 109;
    const bool types = key == 80 || key == 83 || key == 13 || key == 32 || key == 96 || key == 106 ||
                       key == 107 || key == 109;
    EXPECT_EQ(IsSeekKey(key), seek) << key;
    EXPECT_EQ(IsTypingKey(key), types) << key;
  }
}
