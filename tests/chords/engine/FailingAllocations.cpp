/*
 * Replaces the global operator new and delete with malloc and free. A test can make one allocation
 * fail on purpose through a shared atomic countdown, which FailAllocationAfter sets and
 * StopFailingAllocations turns off. Every form of new goes through Allocate and every delete calls
 * free, so the pairs match.
 */
#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocationsLeft{-1};  // -1: never fail

// The countdown moves only while it is not negative, and the compare-exchange loop reloads it when
// another thread changed it first. The call that finds 0 throws and leaves -1, so after
// FailAllocationAfter(2) the third allocation throws and the fourth succeeds. A size of 0 gets 1
// byte.
void* Allocate(std::size_t size) {
  long left = allocationsLeft.load();
  while (left >= 0 && !allocationsLeft.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void FailAllocationAfter(long count) { allocationsLeft = count; }
void StopFailingAllocations() { allocationsLeft = -1; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
