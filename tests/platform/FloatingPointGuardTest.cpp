/*
 * Checks that TFloatingPointGuard masks floating-point traps while it lives and brings back the
 * trap mask and the cleared flags afterwards.
 */
#include <gtest/gtest.h>

#include <cfenv>

#include "platform/FloatingPointGuard.h"

TEST(FloatingPointGuard, MasksEveryExceptionAndRestoresTheEnvironment) {
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_DIVBYZERO);
  {
    TFloatingPointGuard guard;
    EXPECT_EQ(fegetexcept(), 0);
    std::feraiseexcept(FE_DIVBYZERO);  // traps when unmasked
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
  }
  EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);
  EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO));
  // Disables the trap again so that later tests do not trap.
  fedisableexcept(FE_ALL_EXCEPT);
}
