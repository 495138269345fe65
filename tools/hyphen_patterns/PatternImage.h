#pragma once
// A pattern table packed into the program's pattern-file image: ops shared as
// (distance, value, next) triples, identical sub-tries shared, families
// packed first fit.
#include <QByteArray>
#include <optional>
#include <tuple>
#include <vector>

#include "PatternSets.h"

struct TTrieCounts {
  std::size_t Entries = 0;  // trie slots in use
  std::size_t Ops = 0;
};

class TPatternImage {
 public:
  TPatternImage(const TPatternTable& table, const std::array<std::uint8_t, 256>& codes);

  TTrieCounts Counts() const;
  // The file's bytes, or nothing when the trie does not pack into its slots.
  std::optional<QByteArray> Pack(const QByteArray& signature) const;
  // Raises when the ops or the entries exceed what the format holds.
  void RequireFit() const;

 private:
  struct TChild {
    std::uint8_t Letter = 0;
    std::uint8_t Op = 0;
    int Family = -1;  // of the child's own children; -1 for a leaf
    bool operator<(const TChild& other) const {
      return std::tie(Letter, Op, Family) < std::tie(other.Letter, other.Op, other.Family);
    }
  };
  using TFamily = std::vector<TChild>;

  std::array<std::uint8_t, 256> codes_;
  std::vector<std::array<std::uint8_t, 3>> ops_;  // distance, value, next; op k at k - 1
  std::vector<TFamily> families_;                 // children before their parents
  int root_ = -1;
};
