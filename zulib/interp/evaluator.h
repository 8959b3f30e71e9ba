// evaluator.h - the recursive-descent expression evaluator over a zu_lex.
// Evaluates while it reads; there is no tree and no compiled form.
#pragma once

#include "symbols/zu_savewrapper.h"

namespace zu {

class zu_lex;
class zu_int;
class zu_float;

// The lexer is on the expression's first lexeme; `slot` is empty. On return
// the slot holds the value and the lexer is on the first lexeme after it.
void evaluate_expression(zu_lex &lex, zu_savewrapper &slot);
// The same for a value that is used at once: a number computed from a kept
// short form is put in `i` or `f` (the caller's, on its stack) rather than
// made on the heap. Returns the value, wherever it is.
zu_var &evaluate_expression(zu_lex &lex, zu_savewrapper &slot, zu_int &i, zu_float &f);
void evaluate_term(zu_lex &lex, zu_savewrapper &slot);
void evaluate_power(zu_lex &lex, zu_savewrapper &slot);
void evaluate_primary(zu_lex &lex, zu_savewrapper &slot);

}  // namespace zu
