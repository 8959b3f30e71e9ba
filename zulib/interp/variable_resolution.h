// variable_resolution.h - from a name lexeme in program text to the variable
// or array element it names, reading index lists as it goes.
#pragma once

#include "base/zu_limits.h"
#include "symbols/zu_varbase.h"

namespace zu {

class zu_lex;

// A scalar lexeme gives its variable; an array lexeme reads the index list,
// selects and gives the array (lexer left on ")"); anything else null.
zu_varbase *existing_variable(zu_lex &lex);
// As existing_variable, but a new name becomes a scalar variable first.
zu_varbase *target_variable(zu_lex &lex);
// "(" expr {"," expr} ")" with 1..20 positive values; lexer left on ")".
// The index-list level of the expression grammar, read by its reading back
// end (evaluator.cpp).
zu_index_vector read_index_list(zu_lex &lex);
// The same into a caller's array, without a heap vector; returns the count.
unsigned read_index_list(zu_lex &lex, unsigned (&values)[kMaxDimensions]);

}  // namespace zu
