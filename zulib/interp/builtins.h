// builtins.h - the 18 built-in functions and the library's random generator.
#pragma once

#include <cstdint>

#include "base/zu_meter.h"
#include "symbols/zu_api.h"
#include "values/zu_arith.h"

namespace zu {

class zu_tarvo;

// Inserts the built-in records into the interpreter's function table in
// their registration order.
void register_builtins(zu_tarvo &interp);

// The one route of a built-in's direct call, for reading and for the
// forms alike. A number argument: the function it has for a number into
// `out` (a float or an integer result); false where it has none (a text
// result is written by text_of_number itself).
inline bool number_direct(const zu_direct_forms &d, const zu_number &n, zu_number &out) {
  float x = as_float(n.is_int, n.i, n.f);
  if (d.float_of_number != nullptr) {
    out = float_number(d.float_of_number(x));
    return true;
  }
  if (d.int_of_number != nullptr) {
    out = int_number(d.int_of_number(x));
    return true;
  }
  return false;
}
// A text argument of `count` bytes with its zero: the callback's argument
// record would hold a copy of the text during the call, so it is counted
// alike (83 where it does not fit).
inline std::int32_t length_direct(const zu_direct_forms &d, const char *text, unsigned count) {
  zu_charge copy;
  copy.take(zu_meter::active(), count);
  return d.int_of_text(text);
}

// One generator per library, initial state 1.
int random_next();
void random_seed(std::uint32_t seed);
// The raw state, saved and put back by tests that must not disturb the
// sequence other code observes.
std::uint32_t random_state();
void random_restore(std::uint32_t state);

}  // namespace zu
