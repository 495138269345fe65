// The merge of runs of events in time order that the writers use for the
// tracks of a format 0 file and the channels of a spread format 1 file.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "model/TrackMerge.h"

namespace {

// Inserting run after run into the list, each by a walk from the front that
// puts every event behind the events whose ticks are not later than its own
// and never walks back: the merge as the writers first made it, which the
// files they write keep to.
TEventList InsertedRunByRun(const std::vector<TEventList>& runs) {
  TEventList list;
  for (const TEventList& run : runs) {
    TEventList merged;
    std::size_t next = 0;
    for (const TypMidiEvent* event : run) {
      while (next < list.size() && list[next]->Position <= event->Position) merged.push_back(list[next++]);
      merged.push_back(event);
    }
    merged.insert(merged.end(), list.begin() + qsizetype(next), list.end());
    list.swap(merged);
  }
  return list;
}

class TRuns {
 public:
  // A run of events at these ticks, in this order.
  TRuns& Run(std::initializer_list<std::int32_t> ticks) {
    TEventList& run = runs_.emplace_back();
    for (const std::int32_t tick : ticks) run.push_back(Event(tick));
    return *this;
  }
  const TypMidiEvent* Event(std::int32_t tick) {
    TypMidiEvent& event = events_.emplace_back();
    event.Position = tick;
    return &event;
  }
  std::vector<TEventList>& Runs() { return runs_; }

 private:
  std::deque<TypMidiEvent> events_;
  std::vector<TEventList> runs_;
};

// Where each event of the merged list came from: "run.index".
std::vector<std::string> Origins(const TEventList& merged, const std::vector<TEventList>& runs) {
  std::vector<std::string> origins;
  for (const TypMidiEvent* event : merged)
    for (std::size_t r = 0; r < runs.size(); ++r)
      for (std::size_t i = 0; i < runs[r].size(); ++i)
        if (runs[r][i] == event) origins.push_back(std::to_string(r) + "." + std::to_string(i));
  return origins;
}

}  // namespace

TEST(TrackMerge, EqualTicksKeepTheOrderOfTheRuns) {
  TRuns runs;
  runs.Run({0, 10, 10}).Run({10, 20}).Run({0, 10});
  EXPECT_EQ(Origins(MergedInTimeOrder(runs.Runs()), runs.Runs()),
            (std::vector<std::string>{"0.0", "2.0", "0.1", "0.2", "1.0", "2.1", "1.1"}));
}

TEST(TrackMerge, AnEarlierEventOfARunStaysBehindTheOneBeforeIt) {
  TRuns runs;
  runs.Run({5, 15, 25}).Run({20, 0, 30});  // the 0 of an edited run follows its 20
  EXPECT_EQ(Origins(MergedInTimeOrder(runs.Runs()), runs.Runs()),
            (std::vector<std::string>{"0.0", "0.1", "1.0", "1.1", "0.2", "1.2"}));
}

TEST(TrackMerge, EmptyRunsAndNoRuns) {
  TRuns runs;
  EXPECT_TRUE(MergedInTimeOrder(runs.Runs()).empty());
  runs.Run({}).Run({3}).Run({});
  EXPECT_EQ(Origins(MergedInTimeOrder(runs.Runs()), runs.Runs()), (std::vector<std::string>{"1.0"}));
}

// Runs of mostly rising ticks from a narrow range, so that ticks repeat,
// with now and then a step back as an edited chain has.
TEST(TrackMerge, GivesWhatInsertingRunByRunGives) {
  std::mt19937 random(20240613);
  for (int round = 0; round < 500; ++round) {
    TRuns runs;
    const int runCount = std::uniform_int_distribution<int>(1, 9)(random);
    for (int r = 0; r < runCount; ++r) {
      TEventList& run = runs.Runs().emplace_back();
      std::int32_t tick = 0;
      for (int n = std::uniform_int_distribution<int>(0, 30)(random); n > 0; --n) {
        const int step = std::uniform_int_distribution<int>(0, 9)(random);
        tick = step == 0 ? std::uniform_int_distribution<std::int32_t>(0, 40)(random) : tick + step / 4;
        run.push_back(runs.Event(tick));
      }
    }
    ASSERT_EQ(MergedInTimeOrder(runs.Runs()), InsertedRunByRun(runs.Runs())) << "round " << round;
  }
}
