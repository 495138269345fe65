#pragma once
// The segments of one channel that may meet a window, found while the windows
// move forward through the song: each segment is looked at about once, not once
// per beat, however long the song and however many segments it has.
#include <cstdint>
#include <vector>

#include "chords/xf/ChordImportRecords.h"

class TSegmentSweep {
 public:
  explicit TSegmentSweep(const std::vector<TChordsArr>& segments);

  // In list order, the indexes of every segment that starts at or before `right`
  // and reaches `left` (its end is the later of TicksRight and TicksLeft +
  // TicksLength), and of every segment that ends before it starts. A window
  // that moves back starts the sweep again.
  const std::vector<int>& Candidates(std::int32_t left, std::int32_t right);
  const std::vector<TChordsArr>& Segments() const { return segments_; }

 private:
  void Restart();

  const std::vector<TChordsArr>& segments_;
  std::vector<std::int64_t> reach_;  // per segment: the tick it reaches
  std::vector<int> byStart_;         // the segments in order of TicksLeft
  std::vector<int> backwards_;       // segments that end before they start
  std::size_t next_ = 0;             // the first of byStart_ not yet started
  std::vector<int> open_;            // started segments that reached the last window
  std::vector<int> found_;
  std::int32_t lastLeft_ = 0;
  std::int32_t lastRight_ = 0;
};
