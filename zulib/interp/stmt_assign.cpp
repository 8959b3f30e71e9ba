// stmt_assign.cpp - statements that store values: assignment with or without
// LET, DIM of one or more arrays, and the call statement that drops its result.
#include <memory>

#include "interp/evaluator.h"
#include "interp/statements.h"
#include "interp/variable_resolution.h"
#include "interp/zu_arguments.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_api.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_var.h"

namespace zu {

// The target's place is taken before the right side runs: evaluating it may
// select another element of the same array (A(I) = A(J) + 1 writes A(I)).
void stmt_assignment(zu_lex &lex) {
  // A scalar is the lexeme's own record: no call to resolve it.
  zu_varbase *target = lex.kind() == LK_SCALAR ? lex.scalar() : target_variable(lex);
  if (target == nullptr) raise(E_SYNTAX);
  zu_place place = target->place();
  if (lex.next() != LK_EQ) raise(E_MISSING_EQ);
  zu_pos equals = lex.lexeme_start();  // the place of a failed conversion
  lex.next();
  zu_savewrapper value;
  zu_int i;
  zu_float f;
  zu_var &v = evaluate_expression(lex, value, i, f);
  lex.blame(equals, [&] { place.assign_temporary(v); });
}

// LET only introduces the assignment the run loop finds next.
void stmt_let(zu_lex &lex) { lex.next(); }

void stmt_dim(zu_lex &lex) {
  zu_tarvo &t = *interp_of(lex);
  for (;;) {
    int k = lex.next();
    if (k != LK_ARRAY && k != LK_NEWNAME) raise(E_DIM_NAME);
    // The size list overwrites the lexeme text, so the name is copied first.
    zu_type_name name(lex.text(), lex.text_length() - 1);
    zu_index_vector sizes = read_index_list(lex);
    // Built whole before it replaces the old array, so that a failure
    // leaves the old one as it was.
    auto array = std::make_unique<zu_vararray>(name.name(), name.name_length() - 1, sizes);
    t.arrays.insert_replace(array.get());
    array.release();
    if (lex.next() != LK_COMMA) return;
  }
}

// The record is taken before the argument list moves the lexer on.
void stmt_call(zu_lex &lex) {
  zu_api *function = lex.function();
  if (function == nullptr) raise(E_SYNTAX);
  zu_par par;
  collect_arguments(par, lex, function->wants_text);
  zu_savewrapper result;
  zu_tarvo &t = *interp_of(lex);
  function->call(t.handle(), t.host_calls, par, result);
  lex.next();
}

}  // namespace zu
