// zu_arguments.h - reading a call's argument list from program text.
#pragma once

#include <string>

#include "lex/zu_lex.h"
#include "symbols/zu_savewrapper.h"
#include "values/zu_par.h"

namespace zu {

class zu_lex;

// With the lexer on the function name: reads the argument list into par and
// leaves the lexer on ")" (or before the end of line that ended the list).
// Without `texts` (a built-in's call) every argument's text is left empty
// and only what a built-in reads of the record is cleared beforehand.
void collect_arguments(zu_par &par, zu_lex &lex, bool texts);

// The list from its first argument on, into a record already allocated
// (the lexer on that argument's first lexeme, `start` where its text
// begins); or, with `first`, from after the first argument, already
// evaluated into `first`. The expression grammar's argument list with its
// reading back end (evaluator.cpp).
void read_arguments(zu_par &par, zu_lex &lex, bool texts, zu_pos start, zu_savewrapper *first);

// Appends the program text between two stream positions, read straight
// from the stream buffer, and puts the read position back where it was.
void append_source(std::string &out, zu_lex &lex, zu_pos from, zu_pos to);

}  // namespace zu
