#include "model/TrackMerge.h"

#include <algorithm>
#include <cstdint>

namespace {

// The order in which an event goes: by its place, the latest tick of its run
// up to it, then by its run; one number, so that one comparison decides.
std::uint64_t OrderOf(std::int32_t place, std::size_t run) {
  const std::uint64_t unsignedPlace = std::uint64_t(std::int64_t(place) - INT32_MIN);
  return unsignedPlace << 32 | std::uint64_t(run);
}

// The order of every event of a run, worked out in one pass along the run so
// that the merge reads orders from one array instead of from the events.
std::vector<std::uint64_t> OrdersOf(const TEventList& run, std::size_t index) {
  std::vector<std::uint64_t> orders;
  orders.reserve(run.size());
  std::int32_t place = run.empty() ? 0 : run.front()->Position;
  for (const TypMidiEvent* event : run) {
    place = std::max(place, event->Position);
    orders.push_back(OrderOf(place, index));
  }
  return orders;
}

// A tournament over the runs' next events: every inner node of a full binary
// tree over the runs holds the run that lost the match there, and the winner
// goes first. When it has gone, its run's next event plays the matches on its
// way to the root again: one comparison a level and no branch to mispredict.
class TTournament {
 public:
  explicit TTournament(const std::vector<TEventList>& runs)
      : runs_(runs), next_(runs.size(), 0) {
    while (leaves_ < runs.size()) leaves_ *= 2;
    orders_.assign(leaves_, kNone);
    for (std::size_t r = 0; r < runs.size(); ++r) {
      runOrders_.push_back(OrdersOf(runs[r], r));
      if (!runs[r].empty()) orders_[r] = runOrders_[r].front();
    }
    losers_.assign(leaves_, 0);
    winner_ = Play(1);
  }

  // The event that goes first; its run's next event takes its place.
  const TypMidiEvent* TakeFirst() {
    std::size_t run = winner_;
    const TypMidiEvent* first = runs_[run][next_[run]];
    const std::size_t next = ++next_[run];
    orders_[run] = next < runOrders_[run].size() ? runOrders_[run][next] : kNone;
    for (std::size_t node = (run + leaves_) / 2; node > 0; node /= 2) {
      const std::size_t other = losers_[node];
      const bool otherWins = orders_[other] < orders_[run];
      losers_[node] = otherWins ? run : other;
      run = otherWins ? other : run;
    }
    winner_ = run;
    return first;
  }

 private:
  static constexpr std::uint64_t kNone = UINT64_MAX;  // a run without a next event

  // The winner of the matches below a node; the losers stay at the nodes.
  std::size_t Play(std::size_t node) {
    if (node >= leaves_) return node - leaves_;
    const std::size_t left = Play(2 * node), right = Play(2 * node + 1);
    const bool leftWins = orders_[left] <= orders_[right];
    losers_[node] = leftWins ? right : left;
    return leftWins ? left : right;
  }

  const std::vector<TEventList>& runs_;
  std::vector<std::vector<std::uint64_t>> runOrders_;  // of each run's events
  std::vector<std::size_t> next_;                       // each run's next event
  std::size_t leaves_ = 1;
  std::vector<std::uint64_t> orders_;  // of each leaf's next event
  std::vector<std::size_t> losers_;    // at each inner node
  std::size_t winner_ = 0;
};

}  // namespace

TEventList MergedInTimeOrder(const std::vector<TEventList>& runs) {
  std::size_t events = 0;
  for (const TEventList& run : runs) events += run.size();
  TEventList merged;
  merged.reserve(events);
  TTournament tournament(runs);
  for (std::size_t n = 0; n < events; ++n) merged.push_back(tournament.TakeFirst());
  return merged;
}
