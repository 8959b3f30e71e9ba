// zu_numeric.h - the defined forms of the number conversions and integer
// arithmetic that plain C++ leaves undefined (overflow, out-of-range casts).
#pragma once

#include <cstdint>
#include <limits>

#include "base/zu_err.h"

namespace zu {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "values are IEEE single precision, computed in double precision");

// 32-bit two's complement arithmetic that wraps on overflow: done in
// unsigned, where wrapping is defined, and brought back bit for bit.
inline std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
inline std::int32_t wrap_neg(std::int32_t a) {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}
// Truncating division. The one quotient that does not fit, -2147483648 / -1,
// wraps like the other operations and gives -2147483648. A zero divisor is
// refused by the caller beforehand; here it gives 0 rather than a trap.
inline std::int32_t wrap_div(std::int32_t a, std::int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return wrap_neg(a);
  return a / b;
}

// Float to integer, truncated toward zero. Values beyond the 32-bit range
// saturate (to 2147483647 or -2147483648, infinities too) and a NaN gives 0.
inline std::int32_t saturate_int32(double d) {
  if (d != d) return 0;
  if (d >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (d <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(d);
}

// Rounds a computed double to the single precision every stored float has;
// beyond the float range IEEE rounding gives an infinity.
inline float to_single(double d) { return static_cast<float>(d); }

// The numeric comparison by code ("<", ">", "=", "<=", ">=", "<>") of two
// widened values; a code outside 0..5 raises 2. IEEE rules decide a NaN:
// every relation with it is false except "<>", which is true.
inline bool compare_numbers(double l, double r, int code) {
  switch (code) {
    case 0: return l < r;
    case 1: return l > r;
    case 2: return l == r;
    case 3: return l <= r;
    case 4: return l >= r;
    case 5: return l != r;
    default: raise(E_INCOMPATIBLE);
  }
}

}  // namespace zu
