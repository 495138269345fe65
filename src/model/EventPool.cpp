#include "model/EventPool.h"

#include <new>

#include "base/MidiError.h"
#include "platform/FreedMemory.h"

PtrMidiEvent TEventPool::New() {
  try {
    if (blocks_.empty() || used_ == kBlockSize) {
      blocks_.push_back(std::make_unique<TypMidiEvent[]>(kBlockSize));
      used_ = 0;
    }
    return &blocks_.back()[used_++];
  } catch (const std::bad_alloc&) {
    throw EMidiError(AllocationErrorText());
  }
}

void TEventPool::Clear() noexcept {
  const bool large = blocks_.size() >= kBlocksWorthReturning;
  blocks_.clear();
  used_ = 0;
  if (large) ReturnFreedMemory();
}
