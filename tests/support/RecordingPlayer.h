#pragma once
// A stand-in for the player as the song model sees it: its time, whether it
// plays, where it is moved to, and whether the chains were locked then.
#include <atomic>
#include <cstdint>
#include <vector>

#include "model/SongModel.h"

class TRecordingPlayer : public IPlayerHost {
 public:
  explicit TRecordingPlayer(const TSongModel& song, std::int32_t time = 0) : song_(song), time_(time) {}
  std::int32_t TimePosition() const override { return time_; }
  void SetTimePosition(std::int32_t ms) override { time_ = ms; }
  bool Playing() const override { return playing_; }
  void MoveToTimePosition(std::int32_t ms) override;

  void SetPlaying(bool playing) { playing_ = playing; }

  std::vector<std::int32_t> Moves;
  std::vector<bool> ChainsFree;

 private:
  const TSongModel& song_;
  std::atomic<std::int32_t> time_;
  std::atomic<bool> playing_ = false;
};
