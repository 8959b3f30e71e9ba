// for_form.h - the form of a FOR entered again: its counter set and its
// record's limit, step, test and body renewed in place.
#pragma once

#include "interp/zu_form.h"

namespace zu {

// OP_FOR's body, one call in run_form. `top` is one past the stack's top,
// which holds the start, the limit and, with `n` 1, the step. False, with
// nothing changed, where reading would raise, make a value of another kind
// or skip the loop.
bool run_for(const zu_code *o, const zu_number *top, std::uint32_t body);

}  // namespace zu
