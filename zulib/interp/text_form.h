// text_form.h - the forms' strings: text operands (literals, string scalars
// and elements, a built-in's text of a number), compared by IF and written
// by PRINT, and IF's compare-and-jump of a scalar.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "interp/zu_form.h"

namespace zu {

class zu_lex;

// What an OP_TEXT_OPERAND's `n` holds: the kind of operand in its low bits,
// and above them how many numbers it takes from the stack (an element's
// indices, a built-in's argument).
enum zu_text_operand : unsigned char {
  TEXT_LITERAL,  // v.to[1] characters at text offset v.to[0]
  TEXT_SCALAR,   // string scalar v.scalar
  TEXT_ELEMENT,  // an element of string array v.array
  TEXT_NUMBER,   // built-in v.direct's text of a number (D2STR$)
};
inline constexpr unsigned char kTextKind = 3;
inline constexpr unsigned kTextNumbersShift = 2;

// The operations' bodies, one call in run_form each. `top` is one past the
// number stack's top, `stack` its bottom.
std::uint32_t run_if_text(const zu_code *o, const zu_number *top, zu_tarvo &t);
std::uint32_t run_if_scalar(const zu_code *o);
// False, having written nothing, where the stream is missing or not good.
bool run_print_string(const zu_code *o, const zu_number *stack, std::ostream *out,
                      const zu_tarvo &t);
bool run_print_check(const zu_form &form, const zu_code *o, const zu_number *stack,
                     const zu_tarvo &t);

}  // namespace zu
