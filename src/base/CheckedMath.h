#pragma once
// Checked arithmetic: where a value from a file or a computation must fit a field,
// these throw instead of wrapping or converting silently.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

// Narrows an integer to a smaller type; throws std::range_error when it does not fit.
template <std::integral To, std::integral From>
To CheckedNarrow(From value) {
  if (!std::in_range<To>(value)) throw std::range_error("value out of range");
  return static_cast<To>(value);
}

inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error("integer overflow");
  return r;
}

inline std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) throw std::overflow_error("integer overflow");
  return r;
}

inline std::int32_t CheckedMul(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) throw std::overflow_error("integer overflow");
  return r;
}

// Rounds to the nearest integer, halves to the even neighbour (62.5 -> 62,
// 63.5 -> 64, -2.5 -> -2). NaN, infinity or a result outside To throws
// std::range_error instead of converting.
// The rounding itself, in the default mode (to nearest, ties to even). Below
// 2^51, adding and taking away 1.5 * 2^52 rounds in two instructions where
// nearbyint is a library call; loading a song rounds once per event.
inline double NearestEvenInteger(double value) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52: doubles beyond 2^52 are integers
  if (!(std::fabs(value) < 2251799813685248.0)) return std::nearbyint(value);  // 2^51
  return (value + kShift) - kShift;
}

// Out of line and marked cold, so that the rounding around it stays small
// enough to be inlined.
[[noreturn, gnu::cold, gnu::noinline]] inline void RaiseRangeError(const char* what) {
  throw std::range_error(what);
}

template <std::integral To = std::int32_t>
To RoundHalfEven(double value) {
  if (!std::isfinite(value)) RaiseRangeError("value is not a finite number");
  const double rounded = NearestEvenInteger(value);
  if (rounded < double(std::numeric_limits<To>::min()) ||
      rounded >= double(std::numeric_limits<To>::max()) + 1.0)
    RaiseRangeError("value out of range");
  return static_cast<To>(rounded);
}
