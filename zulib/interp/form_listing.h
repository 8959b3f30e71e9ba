// form_listing.h - a compiled statement's operations as text, one readable
// line per operation, for tests and for looking at what a statement makes.
#pragma once

#include <string>

#include "interp/zu_form.h"

namespace zu {

// The name of an operation's code ("INT_SET_SK"), or "?" for one unknown.
const char *op_name(zu_opcode code);

// One line per operation run (a fused operation's operand slots are not
// lines of their own): its name, then its operands, e.g.
// "INT_SET_SK + X% X% 1". Scalars and arrays by name, numbers as written
// by %g, offsets as @offset.
std::string list_form(const zu_form &form);

}  // namespace zu
