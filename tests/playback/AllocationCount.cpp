#include "playback/AllocationCount.h"

#include <cstddef>

namespace {
thread_local bool t_counting = false;
thread_local std::int64_t t_allocations = 0;

void Counted() {
  if (t_counting) ++t_allocations;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Declared by the sanitizers' allocator interface, which GCC does not ship.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
void OnMalloc(const volatile void*, std::size_t) { Counted(); }
void OnFree(const volatile void*) {}
// The sanitizer owns malloc; it calls these for every allocation of any kind.
[[maybe_unused]] const int g_hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
#else
// glibc's own entry points; free, memalign and the rest stay glibc's.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* old, std::size_t size);

extern "C" void* malloc(std::size_t size) {
  Counted();
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  Counted();
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* old, std::size_t size) {
  Counted();
  return __libc_realloc(old, size);
}
#endif

TAllocationCount::TAllocationCount() : start_(t_allocations) { t_counting = true; }

TAllocationCount::~TAllocationCount() { t_counting = false; }

std::int64_t TAllocationCount::Allocations() const { return t_allocations - start_; }
