#pragma once
// Counts the heap allocations (malloc and everything over it: operator new,
// Qt's containers, the C libraries) that the calling thread makes while a
// count is open. Only this test program counts: under a sanitizer through its
// allocator's hooks, else by standing in for malloc.
#include <cstdint>

class TAllocationCount {
 public:
  TAllocationCount();
  ~TAllocationCount();
  TAllocationCount(const TAllocationCount&) = delete;
  TAllocationCount& operator=(const TAllocationCount&) = delete;

  // Allocations of this thread since the count opened.
  std::int64_t Allocations() const;

 private:
  std::int64_t start_;
};
