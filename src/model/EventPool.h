#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <mutex>
#include <vector>

#include "model/PageMemory.h"
#include "model/SongRecords.h"

// Owns the nodes of a song's chains. Nodes come zero-filled and stay valid until
// the pool is cleared as a whole, so a node unlinked from its chain never dangles.
//
// Nodes live in blocks of one huge page each (TPageMemory), so that a song of
// many events costs few page faults. Clearing keeps up to kKeptBytes of blocks
// for the next song of the same model, whose nodes then need no new memory; a
// big song's blocks beyond that go back to the system at once. When the next
// song is read in right away, every block waits for it, and those it does not
// take go back once it is loaded. The allocator keeps the song's other memory
// alike.
class TEventPool {
 public:
  static constexpr std::size_t kBlockBytes = TPageMemory::kHugePageBytes;
  static constexpr std::size_t kNodesPerBlock = kBlockBytes / sizeof(TypMidiEvent);
  static constexpr std::size_t kKeptBytes = std::size_t(16) << 20;

  // The first pool of the process sets the allocator up to keep freed memory
  // for the next song too, and to grow its heap in huge pages where it can.
  TEventPool();
  ~TEventPool();
  TEventPool(TEventPool&& other) noexcept;
  TEventPool& operator=(TEventPool&& other) noexcept;
  TEventPool(const TEventPool&) = delete;
  TEventPool& operator=(const TEventPool&) = delete;

  // A fresh zero-filled node; raises EMidiError with the allocation text when
  // memory runs out. Inline: a load makes a node per event.
  PtrMidiEvent New() {
    if (next_ == end_) TakeBlock();
    return new (next_++) TypMidiEvent();
  }
  // Ends every node at once. Keeps blocks for the next song up to kKeptBytes;
  // when there were more, the rest goes back to the system and so does the
  // memory the allocator holds free.
  void Clear() noexcept;
  // Ends every node at once and keeps every block, for a song read in at once.
  void ClearForNextSong() noexcept;
  // Gives back to the system the kept blocks the song now in the pool did not
  // take, and then the memory the allocator holds free. Loading calls it once
  // the song is complete.
  void ReleaseSpareBlocks() noexcept;

  // Nodes handed out since the last Clear.
  std::size_t Size() const;
  // Blocks mapped: those in use and those kept for the next song.
  std::size_t Blocks() const { return blocks_.size(); }

 private:
  void TakeBlock();
  void DestroyNodes() noexcept;
  void ReleaseBlocksFrom(std::size_t first) noexcept;

  // The blocks, in use first, then kept; a node is made in its slot when it
  // is handed out.
  std::vector<TPageMemory> blocks_;
  std::size_t inUse_ = 0;            // blocks nodes were handed out from
  TypMidiEvent* next_ = nullptr;     // the next slot of the last of them
  TypMidiEvent* end_ = nullptr;      // the end of its slots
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
