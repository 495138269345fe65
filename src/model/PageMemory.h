#pragma once
#include <cstddef>

// Memory of a mapping of its own, aligned to huge pages and a whole number of
// them, so that the kernel can back it with huge pages where it offers them:
// a song's memory then costs a page fault per 2 MB instead of one per 4 KB.
// It comes zero-filled and goes back to the system with the object.
class TPageMemory {
 public:
  static constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

  TPageMemory() = default;
  // At least `bytes` bytes; raises std::bad_alloc when the system has none.
  explicit TPageMemory(std::size_t bytes);
  ~TPageMemory();
  TPageMemory(TPageMemory&& other) noexcept;
  TPageMemory& operator=(TPageMemory&& other) noexcept;
  TPageMemory(const TPageMemory&) = delete;
  TPageMemory& operator=(const TPageMemory&) = delete;

  void* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};
