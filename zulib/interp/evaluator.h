// evaluator.h - the recursive-descent expression evaluator over a zu_lex.
// Evaluates while it reads; there is no tree and no compiled form.
#pragma once

#include "symbols/zu_savewrapper.h"

namespace zu {

class zu_lex;

// The lexer is on the expression's first lexeme; `slot` is empty. On return
// the slot holds the value and the lexer is on the first lexeme after it.
void evaluate_expression(zu_lex &lex, zu_savewrapper &slot);
void evaluate_term(zu_lex &lex, zu_savewrapper &slot);
void evaluate_power(zu_lex &lex, zu_savewrapper &slot);
void evaluate_primary(zu_lex &lex, zu_savewrapper &slot);

}  // namespace zu
