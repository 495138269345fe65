#include "model/EventPool.h"

#include <new>

#include "model/MidiError.h"

PtrMidiEvent TEventPool::New() {
  try {
    if (!nodes_) nodes_ = std::make_unique<std::deque<TypMidiEvent>>();
    return &nodes_->emplace_back();
  } catch (const std::bad_alloc&) {
    throw EMidiError(AllocationErrorText());
  }
}

void TEventPool::Clear() noexcept { nodes_.reset(); }
