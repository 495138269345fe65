#include "model/EventPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include "base/MidiError.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LRB_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LRB_ADDRESS_SANITIZER 1
#endif
#if defined(LRB_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr std::size_t kBlockBytes = TEventPool::kBlockBytes;
constexpr std::size_t kKeptBlocks = TEventPool::kKeptBytes / kBlockBytes;

// Under the address sanitizer a block is a root of the leak check (its nodes
// hold the event data), and a kept block is poisoned until a song takes it
// again, so that a pointer into a cleared song is caught as it was when
// clearing freed the nodes' memory.
#if defined(LRB_ADDRESS_SANITIZER)
void WatchBlock(void* block) { __lsan_register_root_region(block, kBlockBytes); }
void UnwatchBlock(void* block) {
  ASAN_UNPOISON_MEMORY_REGION(block, kBlockBytes);
  __lsan_unregister_root_region(block, kBlockBytes);
}
void PoisonBlock(void* block) { ASAN_POISON_MEMORY_REGION(block, kBlockBytes); }
void UnpoisonBlock(void* block) { ASAN_UNPOISON_MEMORY_REGION(block, kBlockBytes); }
#else
void WatchBlock(void*) {}
void UnwatchBlock(void*) {}
void PoisonBlock(void*) {}
void UnpoisonBlock(void*) {}
#endif

// A new block, watched from the start.
TPageMemory MapBlock() {
  TPageMemory block(kBlockBytes);
  WatchBlock(block.Data());
  return block;
}

// The memory of a song besides its nodes (event data, syllables, the file's
// bytes) comes from the allocator. It keeps up to kKeptBytes of what a song
// freed for the next one, rather than giving it back to the system at once
// and faulting it in again; what a bigger song leaves goes back on Clear.
void KeepFreedMemoryForNextSong() {
  ::mallopt(M_MMAP_THRESHOLD, int(TEventPool::kKeptBytes));
  ::mallopt(M_TRIM_THRESHOLD, int(TEventPool::kKeptBytes));
}

// A song's syllables, texts and tables are many small pieces of the heap, and
// a first load touches every page of them: page faults were most of its time.
// The heap grows by kKeptBytes at once, and what it grows by now may be backed
// by huge pages, as the pool's blocks are: a page fault per 2 MB instead of
// one per 4 KB. Nothing is touched here; where the heap is not the program
// break's (a sanitizer's allocator) or the kernel offers no huge pages,
// nothing changes.
void LetTheHeapGrowInHugePages() {
  ::mallopt(M_TOP_PAD, int(TEventPool::kKeptBytes));
  const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  void* volatile probe = std::malloc(kBlockBytes);  // grows the heap by it and the pad
  std::free(probe);
  const auto after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  const std::uintptr_t start = (before + kBlockBytes - 1) & ~std::uintptr_t(kBlockBytes - 1);
  if (after > start) ::madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE);
}

void GiveFreeMemoryBack() { ::malloc_trim(0); }

TypMidiEvent* SlotIn(const TPageMemory& block, std::size_t index) {
  return static_cast<TypMidiEvent*>(block.Data()) + index;
}

}  // namespace

TEventPool::TEventPool() {
  [[maybe_unused]] static const bool configured = (KeepFreedMemoryForNextSong(), LetTheHeapGrowInHugePages(), true);
}

TEventPool::~TEventPool() {
  DestroyNodes();
  ReleaseBlocksFrom(0);
}

TEventPool::TEventPool(TEventPool&& other) noexcept
    : blocks_(std::exchange(other.blocks_, {})),
      inUse_(std::exchange(other.inUse_, 0)),
      next_(std::exchange(other.next_, nullptr)),
      end_(std::exchange(other.end_, nullptr)) {}

TEventPool& TEventPool::operator=(TEventPool&& other) noexcept {
  if (this == &other) return *this;
  DestroyNodes();
  ReleaseBlocksFrom(0);
  blocks_ = std::exchange(other.blocks_, {});
  inUse_ = std::exchange(other.inUse_, 0);
  next_ = std::exchange(other.next_, nullptr);
  end_ = std::exchange(other.end_, nullptr);
  return *this;
}

std::size_t TEventPool::Size() const {
  if (inUse_ == 0) return 0;
  return (inUse_ - 1) * kNodesPerBlock + std::size_t(next_ - SlotIn(blocks_[inUse_ - 1], 0));
}

// The next kept block, or a new one.
void TEventPool::TakeBlock() {
  try {
    if (inUse_ == blocks_.size()) {
      blocks_.reserve(blocks_.size() + 1);
      blocks_.push_back(MapBlock());
    } else {
      UnpoisonBlock(blocks_[inUse_].Data());
    }
  } catch (const std::bad_alloc&) {
    throw EMidiError(AllocationErrorText());
  }
  next_ = SlotIn(blocks_[inUse_++], 0);
  end_ = next_ + kNodesPerBlock;
}

void TEventPool::DestroyNodes() noexcept {
  for (std::size_t b = 0; b < inUse_; ++b) {
    TypMidiEvent* const first = SlotIn(blocks_[b], 0);
    TypMidiEvent* const last = b + 1 == inUse_ ? next_ : first + kNodesPerBlock;
    for (TypMidiEvent* node = first; node != last; ++node) node->~TypMidiEvent();
  }
  inUse_ = 0;
  next_ = end_ = nullptr;
}

void TEventPool::Clear() noexcept {
  ClearForNextSong();
  if (blocks_.size() <= kKeptBlocks) return;
  ReleaseBlocksFrom(kKeptBlocks);
  GiveFreeMemoryBack();
}

void TEventPool::ClearForNextSong() noexcept {
  DestroyNodes();
  for (const TPageMemory& block : blocks_) PoisonBlock(block.Data());
}

void TEventPool::ReleaseSpareBlocks() noexcept {
  if (blocks_.size() == inUse_) return;
  ReleaseBlocksFrom(inUse_);
  GiveFreeMemoryBack();
}

void TEventPool::ReleaseBlocksFrom(std::size_t first) noexcept {
  for (std::size_t b = first; b < blocks_.size(); ++b) UnwatchBlock(blocks_[b].Data());
  blocks_.resize(first);
}
