#pragma once
// The transport's keys: what a key press does, by its virtual-key code, while
// stopped or playing and while tap-timing records.
#include <cstdint>

enum class TPlayerKey {
  None,
  Enter,       // confirms a menu item, else plays
  ShiftDown,
  CtrlDown,
  Stamp,       // tap timing
  SeekForward,
  SeekBack,
  EndRecordingAndSeekBack,
  Play,
  Stop,
  Rec,
};

TPlayerKey PlayerKeyDown(std::uint16_t key, bool recording);

// Page Up, Page Down, keypad + and -: their release ends a seek.
bool IsSeekKey(std::uint16_t key);

// The keys that type into a text field: P, S, Enter, Space, keypad 0, *, + and -.
bool IsTypingKey(std::uint16_t key);

inline constexpr std::uint16_t kVkShift = 16;
inline constexpr std::uint16_t kVkControl = 17;
