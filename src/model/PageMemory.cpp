#include "model/PageMemory.h"

#include <cstdint>
#include <new>
#include <utility>

#include <sys/mman.h>

// One huge page more is mapped than asked for, so that a huge-page boundary
// lies within it; the ends around the aligned memory are given back.
TPageMemory::TPageMemory(std::size_t bytes) {
  const std::size_t size = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  if (size == 0 || size < bytes) throw std::bad_alloc();
  const std::size_t length = size + kHugePageBytes;
  void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~std::uintptr_t(kHugePageBytes - 1);
  const std::size_t head = aligned - start;
  if (head > 0) ::munmap(mapping, head);
  if (length - head > size) ::munmap(reinterpret_cast<void*>(aligned + size), length - head - size);
  data_ = reinterpret_cast<void*>(aligned);
  size_ = size;
  ::madvise(data_, size_, MADV_HUGEPAGE);  // refused where there are no huge pages
}

TPageMemory::~TPageMemory() {
  if (data_) ::munmap(data_, size_);
}

TPageMemory::TPageMemory(TPageMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

TPageMemory& TPageMemory::operator=(TPageMemory&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  return *this;
}
