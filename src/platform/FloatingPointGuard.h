#pragma once
// Masks every floating-point exception of the calling thread for its lifetime
// and restores the environment it found when it ends. Linux keeps one
// environment per thread; the threads that render audio run masked anyway.
#include <cfenv>

class TFloatingPointGuard {
 public:
  TFloatingPointGuard();
  ~TFloatingPointGuard();
  TFloatingPointGuard(const TFloatingPointGuard&) = delete;
  TFloatingPointGuard& operator=(const TFloatingPointGuard&) = delete;

 private:
  std::fenv_t saved_;
};
