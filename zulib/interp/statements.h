// statements.h - the statement handlers the run loop dispatches to.
// Each is entered on its keyword and leaves the first lexeme after the
// statement current.
#pragma once

namespace zu {

class zu_lex;
class zu_var;

void stmt_print(zu_lex &lex);
void stmt_input(zu_lex &lex);
void stmt_if(zu_lex &lex);
// IF's relation (=, <, >, <=, >=, <>), read from the current lexeme on with
// the lexer left after it (raises 13 when there is none), and whether it
// holds between two values (53 between a string and a number).
int read_relation(zu_lex &lex);
bool relation_holds(zu_var &l, zu_var &r, int code);
// Reads forward to `first` or `second` (may be null) at nesting depth 0 and
// leaves the lexeme after it current (70 at the end of the text).
void skip_to_word(zu_lex &lex, const char *first, const char *second);
// Where an IF that does not hold goes on: after the ELSE or ENDIF of a
// block, or at the end of its line.
void pass_over(zu_lex &lex, bool block);
void stmt_for(zu_lex &lex);
void stmt_next(zu_lex &lex);
void stmt_goto(zu_lex &lex);
void stmt_gosub(zu_lex &lex);
void stmt_return(zu_lex &lex);
void stmt_let(zu_lex &lex);
void stmt_dim(zu_lex &lex);
void stmt_stop(zu_lex &lex);
void stmt_end(zu_lex &lex);
void stmt_rem(zu_lex &lex);
void stmt_open(zu_lex &lex);
void stmt_close(zu_lex &lex);
void stmt_kill(zu_lex &lex);
void stmt_read(zu_lex &lex);
void stmt_data(zu_lex &lex);
void stmt_restore(zu_lex &lex);
void stmt_randomize(zu_lex &lex);
void stmt_else(zu_lex &lex);
void stmt_endif(zu_lex &lex);

// A statement that starts with a variable, array or new name.
void stmt_assignment(zu_lex &lex);
// A statement that starts with a function name: the call, result dropped.
void stmt_call(zu_lex &lex);

}  // namespace zu
