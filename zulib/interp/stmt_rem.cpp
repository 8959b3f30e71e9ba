// stmt_rem.cpp - REM and END: the comment skips its line; END discards the
// program's data and makes the run stop.
#include "interp/statements.h"
#include "interp/zu_tarvo.h"

namespace zu {

// The comment is still read as lexemes, so a quote in it opens a string.
void stmt_rem(zu_lex &lex) { lex.skip_line(); }

void stmt_end(zu_lex &lex) {
  zu_tarvo &t = *lex.interp();
  t.end_flag = 1;
  t.clear_program_state(true);
  lex.next();
}

}  // namespace zu
