// stmt_pending.cpp - placeholders for statements not yet built: they fail
// with a syntax error instead of running.
#include "interp/statements.h"
#include "interp/zu_err.h"

namespace zu {

// Every handler here has the same body: it raises E_SYNTAX at once and takes its lexer unnamed, so
// no lexeme is consumed and no interpreter state changes before the error; a body that needs the
// statement's operands must first name that parameter.
void stmt_print(zu_lex &) { raise(E_SYNTAX); }
void stmt_input(zu_lex &) { raise(E_SYNTAX); }
void stmt_if(zu_lex &) { raise(E_SYNTAX); }
void stmt_for(zu_lex &) { raise(E_SYNTAX); }
void stmt_next(zu_lex &) { raise(E_SYNTAX); }
void stmt_goto(zu_lex &) { raise(E_SYNTAX); }
void stmt_gosub(zu_lex &) { raise(E_SYNTAX); }
void stmt_return(zu_lex &) { raise(E_SYNTAX); }
void stmt_let(zu_lex &) { raise(E_SYNTAX); }
void stmt_dim(zu_lex &) { raise(E_SYNTAX); }
void stmt_stop(zu_lex &) { raise(E_SYNTAX); }
void stmt_open(zu_lex &) { raise(E_SYNTAX); }
void stmt_close(zu_lex &) { raise(E_SYNTAX); }
void stmt_kill(zu_lex &) { raise(E_SYNTAX); }
void stmt_read(zu_lex &) { raise(E_SYNTAX); }
// Unlike stmt_rem, which passes over its line with skip_line, this raises without moving past the
// items.
void stmt_data(zu_lex &) { raise(E_SYNTAX); }
void stmt_restore(zu_lex &) { raise(E_SYNTAX); }
void stmt_randomize(zu_lex &) { raise(E_SYNTAX); }
void stmt_else(zu_lex &) { raise(E_SYNTAX); }
void stmt_endif(zu_lex &) { raise(E_SYNTAX); }
void stmt_assignment(zu_lex &) { raise(E_SYNTAX); }
void stmt_call(zu_lex &) { raise(E_SYNTAX); }

}  // namespace zu
