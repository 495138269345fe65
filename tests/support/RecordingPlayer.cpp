/*
 * Each move logs its target and whether the chain mutex could be taken without waiting at that
 * moment.
 */
#include "support/RecordingPlayer.h"

#include <mutex>

void TRecordingPlayer::MoveToTimePosition(std::int32_t ms) {
  Moves.push_back(ms);
  std::unique_lock lock(song_.ChainMutex(), std::try_to_lock);
  ChainsFree.push_back(lock.owns_lock());
}
