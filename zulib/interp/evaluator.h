// evaluator.h - the recursive-descent expression evaluator over a zu_lex.
// Evaluates while it reads; the compiled form of an expression is made by
// expression_form.cpp, never here.
#pragma once

#include "symbols/zu_savewrapper.h"
#include "values/zu_arith.h"

namespace zu {

class zu_lex;

// The lexer is on the expression's first lexeme; `slot` is empty. On return
// the slot holds the value and the lexer is on the first lexeme after it.
void evaluate_expression(zu_lex &lex, zu_savewrapper &slot);
void evaluate_term(zu_lex &lex, zu_savewrapper &slot);
void evaluate_power(zu_lex &lex, zu_savewrapper &slot);
void evaluate_primary(zu_lex &lex, zu_savewrapper &slot);

// The value of the current lexeme, a decimal, hexadecimal or floating
// number, as reading it gives it; raises 55 for a bad hexadecimal number.
zu_number literal_value(const zu_lex &lex);

}  // namespace zu
