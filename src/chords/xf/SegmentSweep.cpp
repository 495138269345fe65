/*
 * Sorts the segments by start once, then advances a cursor through them as windows move forward.
 * Each call admits the newly started segments and drops those whose reach ends before the window.
 * Restart resets the cursor when a window moves back.
 */
#include "chords/xf/SegmentSweep.h"

#include <algorithm>
#include <limits>

TSegmentSweep::TSegmentSweep(const std::vector<TChordsArr>& segments) : segments_(segments) {
  reach_.reserve(segments.size());
  for (const TChordsArr& s : segments)
    reach_.push_back(std::max<std::int64_t>(s.TicksRight, std::int64_t(s.TicksLeft) + s.TicksLength));
  for (int i = 0; i < int(segments.size()); ++i)
    (reach_[std::size_t(i)] < segments[std::size_t(i)].TicksLeft ? backwards_ : byStart_).push_back(i);
  std::ranges::stable_sort(byStart_, {}, [&](int i) { return segments[std::size_t(i)].TicksLeft; });
  Restart();
}

void TSegmentSweep::Restart() {
  next_ = 0;
  open_.clear();
  lastLeft_ = std::numeric_limits<std::int32_t>::min();
  lastRight_ = std::numeric_limits<std::int32_t>::min();
}

const std::vector<int>& TSegmentSweep::Candidates(std::int32_t left, std::int32_t right) {
  if (left < lastLeft_ || right < lastRight_) Restart();
  lastLeft_ = left;
  lastRight_ = right;
  while (next_ < byStart_.size() && segments_[std::size_t(byStart_[next_])].TicksLeft <= right)
    open_.push_back(byStart_[next_++]);
  // A segment that does not reach this window reaches no later one either.
  std::erase_if(open_, [&](int i) { return reach_[std::size_t(i)] < left; });
  found_ = open_;
  found_.insert(found_.end(), backwards_.begin(), backwards_.end());
  // open_ follows start order rather than list order, so sorting the merged indexes restores list
  // order.
  std::ranges::sort(found_);
  return found_;
}
