/*
 * Saves the thread's floating-point environment and masks traps until destruction restores it.
 */
#include "platform/FloatingPointGuard.h"

TFloatingPointGuard::TFloatingPointGuard() {
  std::fegetenv(&saved_);
  std::fenv_t masked;
  std::feholdexcept(&masked);
}

TFloatingPointGuard::~TFloatingPointGuard() { std::fesetenv(&saved_); }
