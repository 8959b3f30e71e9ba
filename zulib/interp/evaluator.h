// evaluator.h - expressions evaluated while they are read from a zu_lex, by
// the one grammar (expression_grammar.h) with its reading back end.
#pragma once

#include "symbols/zu_savewrapper.h"
#include "values/zu_arith.h"

namespace zu {

class zu_lex;

// The lexer is on the expression's first lexeme; `slot` is empty. On return
// the slot holds the value and the lexer is on the first lexeme after it.
// Raises where the text is wrong, with the place set on the lexer.
void evaluate_expression(zu_lex &lex, zu_savewrapper &slot);

// The value of the current lexeme, a decimal, hexadecimal or floating
// number, as reading it gives it; raises 55 for a bad hexadecimal number.
zu_number literal_value(const zu_lex &lex);

}  // namespace zu
