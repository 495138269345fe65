#pragma once
#include <cstdint>

// What the song model needs of the player: its time, whether it plays, and a
// way to put it back there after the chains were rewritten. The song holds a
// pointer to it that stays null until a player exists; a null player is
// stopped at time 0, and nothing is moved.
class IPlayerHost {
 public:
  virtual ~IPlayerHost() = default;
  // The player's time in ms.
  virtual std::int32_t TimePosition() const = 0;
  virtual void SetTimePosition(std::int32_t ms) = 0;
  // True while the song plays; read atomically, from any thread.
  virtual bool Playing() const = 0;
  // Moves the event cursors and the time to `ms`; nothing happens beyond the song's length.
  virtual void MoveToTimePosition(std::int32_t ms) = 0;
};
