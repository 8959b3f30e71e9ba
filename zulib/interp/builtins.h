// builtins.h - the 18 built-in functions and the library's random generator.
#pragma once

#include <cstdint>

namespace zu {

class zu_tarvo;

// Inserts the built-in records into the interpreter's function table in
// their registration order.
void register_builtins(zu_tarvo &interp);

// One generator per library, initial state 1.
int random_next();
void random_seed(std::uint32_t seed);
// The raw state, saved and put back by tests that must not disturb the
// sequence other code observes.
std::uint32_t random_state();
void random_restore(std::uint32_t state);

}  // namespace zu
