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

}  // namespace zu
