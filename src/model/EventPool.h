#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "model/SongRecords.h"

// Owns the nodes of a song's chains. Nodes come zero-filled and stay valid until
// the pool is cleared as a whole, so a node unlinked from its chain never dangles.
class TEventPool {
 public:
  TEventPool() = default;
  TEventPool(TEventPool&& other) noexcept = default;
  TEventPool& operator=(TEventPool&& other) noexcept = default;
  TEventPool(const TEventPool&) = delete;
  TEventPool& operator=(const TEventPool&) = delete;

  // A fresh zero-filled node; raises EMidiError with the allocation text when
  // memory runs out.
  PtrMidiEvent New();
  // Frees every node at once; the memory of a large song goes back to the
  // system, so that a small song opened next does not keep its size.
  void Clear() noexcept;
  std::size_t Size() const { return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlockSize + used_; }

 private:
  // Nodes are made a block at a time: a song of many events costs few allocations.
  static constexpr std::size_t kBlockSize = 4096;
  // From about 260,000 nodes (19 MB) on, freeing them is worth the allocator's trim.
  static constexpr std::size_t kBlocksWorthReturning = 64;
  std::vector<std::unique_ptr<TypMidiEvent[]>> blocks_;
  std::size_t used_ = 0;  // nodes handed out from the last block
};

// The one short lock of the song's chains: the player tick and every command
// that rewrites a chain or moves the play cursors hold it. Each model object has
// its own; copying or moving a model never shares or moves it.
class TChainMutex {
 public:
  TChainMutex() : mutex_(std::make_unique<std::mutex>()) {}
  TChainMutex(const TChainMutex&) : TChainMutex() {}
  TChainMutex(TChainMutex&&) : TChainMutex() {}
  TChainMutex& operator=(const TChainMutex&) { return *this; }
  TChainMutex& operator=(TChainMutex&&) { return *this; }
  std::mutex& Get() const { return *mutex_; }

 private:
  std::unique_ptr<std::mutex> mutex_;
};
