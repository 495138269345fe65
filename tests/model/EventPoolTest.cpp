// The pool of a song's nodes: fresh nodes every time, blocks kept for the next
// song up to the bound, the rest given back.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/EventPool.h"

namespace {

// These are the blocks Clear keeps for the next song. The tests fill kKeptBlocks + 3 blocks so
// that Clear has some to give back.
constexpr std::size_t kKeptBlocks = TEventPool::kKeptBytes / TEventPool::kBlockBytes;

// Hands out `count` nodes and makes every field of each differ from a fresh node's.
std::vector<PtrMidiEvent> FillNodes(TEventPool& pool, std::size_t count) {
  std::vector<PtrMidiEvent> nodes;
  for (std::size_t i = 0; i < count; ++i) {
    PtrMidiEvent node = pool.New();
    node->Command = 0x90;
    node->DLength = 3;
    node->DType = 1;
    node->Hidden = true;
    node->Meta = QByteArray("data");
    node->MType = -1;
    // A node pointing at itself lets a later check see that the node kept its address while
    // further blocks were added.
    node->NextEvent = node;
    node->Position = 480;
    node->TimePosition = 500;
    node->Value = {60, 100};
    node->ValueOrg = {61, 101};
    nodes.push_back(node);
  }
  return nodes;
}

// Compares every field with its value in a newly handed-out node, so that no value set by
// FillNodes survives the reuse of a slot.
void ExpectFresh(const TypMidiEvent& node) {
  EXPECT_EQ(node.Command, 0);
  EXPECT_EQ(node.DLength, 0);
  EXPECT_EQ(node.DType, 0);
  EXPECT_FALSE(node.Hidden);
  EXPECT_TRUE(node.Meta.isEmpty());
  EXPECT_EQ(node.MType, 0);
  EXPECT_EQ(node.NextEvent, nullptr);
  EXPECT_EQ(node.Position, 0);
  EXPECT_EQ(node.TimePosition, 0);
  EXPECT_EQ(node.Value, (std::array<std::uint8_t, 2>{0, 0}));
  EXPECT_EQ(node.ValueOrg, (std::array<std::uint8_t, 2>{0, 0}));
}

}  // namespace

TEST(EventPool, NodesOfAKeptBlockComeFreshForTheNextSong) {
  TEventPool pool;
  // The first batch fills one whole block and 10 nodes of a second. After Clear, New hands out the
  // same addresses again, in the same order, and each node is reset.
  const std::vector<PtrMidiEvent> first = FillNodes(pool, TEventPool::kNodesPerBlock + 10);
  pool.Clear();
  EXPECT_EQ(pool.Size(), 0u);
  for (std::size_t i = 0; i < first.size(); ++i) {
    const PtrMidiEvent node = pool.New();
    ASSERT_EQ(node, first[i]) << "node " << i << " is not the kept slot";
    ExpectFresh(*node);
  }
  EXPECT_EQ(pool.Size(), first.size());
  EXPECT_EQ(pool.Blocks(), 2u);
}

TEST(EventPool, ClearEndsTheNodesAndTheirData) {
  const QByteArray data(1000, 'x');
  TEventPool pool;
  pool.New()->Meta = data;
  // isDetached is false while the pool's node still shares the array. The array becomes detached
  // again only once the node's Meta is released, by Clear here and by destroying the pool below.
  EXPECT_FALSE(data.isDetached());
  pool.Clear();
  EXPECT_TRUE(data.isDetached());
  {
    TEventPool other;
    other.New()->Meta = data;
  }
  EXPECT_TRUE(data.isDetached());
}

TEST(EventPool, NodesStayWhereTheyAreAsBlocksAreAdded) {
  TEventPool pool;
  const std::vector<PtrMidiEvent> nodes = FillNodes(pool, 3 * TEventPool::kNodesPerBlock + 1);
  for (const PtrMidiEvent node : nodes) ASSERT_EQ(node->NextEvent, node);
  EXPECT_EQ(pool.Size(), nodes.size());
  EXPECT_EQ(pool.Blocks(), 4u);
}

TEST(EventPool, ABigSongKeepsOnlyTheBoundAndTheNextSongGivesBackWhatItDidNotTake) {
  TEventPool pool;
  // The first song is three blocks over the bound, so Clear drops those three. A small song then
  // uses two of the kept blocks, and ReleaseSpareBlocks frees the ones it did not reach.
  FillNodes(pool, (kKeptBlocks + 3) * TEventPool::kNodesPerBlock);
  EXPECT_EQ(pool.Blocks(), kKeptBlocks + 3);
  pool.Clear();
  EXPECT_EQ(pool.Blocks(), kKeptBlocks);
  FillNodes(pool, TEventPool::kNodesPerBlock + 1);  // a small song
  pool.ReleaseSpareBlocks();
  EXPECT_EQ(pool.Blocks(), 2u);
  EXPECT_EQ(pool.Size(), TEventPool::kNodesPerBlock + 1);
  pool.Clear();
  pool.ReleaseSpareBlocks();
  EXPECT_EQ(pool.Blocks(), 0u);
}

TEST(EventPool, ASongReadInAtOnceMayTakeEveryBlockOfTheOneBefore) {
  TEventPool pool;
  const std::size_t big = (kKeptBlocks + 3) * TEventPool::kNodesPerBlock;
  const PtrMidiEvent last = FillNodes(pool, big).back();
  // Unlike Clear, ClearForNextSong keeps every block, so the same song read again lands at the
  // same addresses. Only ReleaseSpareBlocks, after a smaller song, trims the pool down to the
  // blocks actually used.
  pool.ClearForNextSong();
  EXPECT_EQ(pool.Blocks(), kKeptBlocks + 3);
  EXPECT_EQ(FillNodes(pool, big).back(), last);  // the same big song again
  pool.ReleaseSpareBlocks();
  EXPECT_EQ(pool.Blocks(), kKeptBlocks + 3);
  pool.ClearForNextSong();
  FillNodes(pool, 10);
  pool.ReleaseSpareBlocks();
  EXPECT_EQ(pool.Blocks(), 1u);
}

TEST(EventPool, AMovedPoolTakesItsNodesAlong) {
  TEventPool pool;
  const std::vector<PtrMidiEvent> nodes = FillNodes(pool, 5);
  TEventPool moved(std::move(pool));
  EXPECT_EQ(moved.Size(), 5u);
  EXPECT_EQ(pool.Size(), 0u);  // a moved-from pool is empty and usable
  EXPECT_EQ(nodes[4]->Position, 480);
  ExpectFresh(*pool.New());
  TEventPool assigned;
  FillNodes(assigned, 2);
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Size(), 5u);
  // The next node comes right after the last moved one in the same block, so the assigned pool
  // carries on in the moved pool's blocks.
  EXPECT_EQ(assigned.New(), nodes[4] + 1);
}
