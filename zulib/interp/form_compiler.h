// form_compiler.h - the compilers of statement forms: one per statement
// family, beside its reader, and the expression compiler they share.
#pragma once

#include <cstdint>
#include <ios>

#include "interp/zu_form.h"
#include "lex/zu_lex.h"

namespace zu {

// The offset of the current lexeme: where an operation made from it, or
// the statement after the one compiled, begins.
inline std::uint32_t offset_here(const zu_lex &lex) {
  return static_cast<std::uint32_t>(lex.offset_of_lexeme());
}
// An operation made from the current lexeme.
inline zu_op op_here(zu_opcode code, const zu_lex &lex, unsigned char n = 0) {
  zu_op o;
  o.code = code;
  o.n = n;
  o.at = offset_here(lex);
  return o;
}
// The characters between the quotes of the current literal: their offset
// in the text and, in `count`, how many. The lexeme ends where the stream
// stands, and its text holds both quotes.
inline std::uint32_t literal_chars(const zu_lex &lex, unsigned &count) {
  count = lex.text_length() - 3;
  return static_cast<std::uint32_t>(std::streamoff(lex.tell())) - 1 - count;
}

// A compiler is entered like its statement's reader, with the statement's
// first lexeme current, reads the statement's text without running it and
// appends its operations to `b`, setting `b.next` to where the lexeme after
// the statement starts (it reads that lexeme too, as the reader does). It
// fails `b` where the statement has no form; it may raise a lexical error,
// which the run loop takes as no form either.
using zu_compiler = void (*)(zu_lex &lex, zu_formbuilder &b);

// The expression that starts at the current lexeme: numbers, numeric
// scalars and elements, + - * / ^, unary signs, brackets and the built-ins
// with a direct form. Leaves the lexer on the lexeme after it. Both are the
// one expression grammar (expression_grammar.h) driving its emitting back
// end (expression_emitter.cpp).
void compile_expression(zu_lex &lex, zu_formbuilder &b);
// An operand of IF or an item of PRINT, at the current lexeme: true where
// it is a text operand alone (a literal, a string scalar or element, a
// built-in's text of a number), given in `operand` (an OP_TEXT_OPERAND,
// not yet added) with its numbers added to `b`, and for a literal the count
// of its characters up to a zero among them in `written`; false where it is
// a number expression, compiled as compile_expression compiles it. Leaves
// the lexer on the lexeme after it; `b` failed where either has no form.
bool compile_operand(zu_lex &lex, zu_formbuilder &b, zu_op &operand, unsigned *written = nullptr);
// S$ = S$ + piece + ...: the right side, the lexer on its first lexeme and
// `append` the OP_APPEND to S$. Each piece (a literal, a string scalar, a
// built-in's text of a number) is gathered, then appended to S$ in one
// step instead of copying S$ for each "+"; any other right side fails `b`.
void compile_append(zu_lex &lex, zu_formbuilder &b, const zu_op &append);
// The index list after an array's name (the current lexeme), its values
// pushed in order; the count, with the lexer left on ")".
unsigned compile_index_list(zu_lex &lex, zu_formbuilder &b);

void compile_assignment(zu_lex &lex, zu_formbuilder &b);
void compile_let(zu_lex &lex, zu_formbuilder &b);
void compile_if(zu_lex &lex, zu_formbuilder &b);
void compile_else(zu_lex &lex, zu_formbuilder &b);
void compile_endif(zu_lex &lex, zu_formbuilder &b);
void compile_next(zu_lex &lex, zu_formbuilder &b);
void compile_for(zu_lex &lex, zu_formbuilder &b);
void compile_goto(zu_lex &lex, zu_formbuilder &b);
void compile_gosub(zu_lex &lex, zu_formbuilder &b);
void compile_return(zu_lex &lex, zu_formbuilder &b);
void compile_rem(zu_lex &lex, zu_formbuilder &b);
void compile_print(zu_lex &lex, zu_formbuilder &b);
void compile_stop(zu_lex &lex, zu_formbuilder &b);
void compile_end(zu_lex &lex, zu_formbuilder &b);
void compile_close(zu_lex &lex, zu_formbuilder &b);
void compile_open(zu_lex &lex, zu_formbuilder &b);
void compile_kill(zu_lex &lex, zu_formbuilder &b);
void compile_data(zu_lex &lex, zu_formbuilder &b);
void compile_restore(zu_lex &lex, zu_formbuilder &b);
void compile_randomize(zu_lex &lex, zu_formbuilder &b);

}  // namespace zu
