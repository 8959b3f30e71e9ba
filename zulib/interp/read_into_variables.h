// read_into_variables.h - assigning values read from one lexer to the list of
// variables named by another; READ reads DATA items with it, INPUT its input.
#pragma once

namespace zu {

class zu_lex;

// `targets` is on the first lexeme of the variable list, `source` on the
// first lexeme of the values. Each value is an expression; one "," or end
// of line separates two values, and "," between targets is optional.
// Returns true when every target got a value. When the source ends first
// (end of text, or the last NUL character of the DATA text)
// the target waiting for a value stays as resolved (a new name exists with
// its default value), the rest of the list is passed over without touching
// any variable, and false is returned; `targets` is then past the list.
bool read_into_variables(zu_lex &targets, zu_lex &source);

}  // namespace zu
