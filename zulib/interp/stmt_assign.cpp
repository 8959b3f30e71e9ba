// stmt_assign.cpp - statements that store values: assignment with or without
// LET, DIM of one or more arrays, and the call statement that drops its result.
#include <memory>

#include "interp/evaluator.h"
#include "interp/form_compiler.h"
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
  evaluate_expression(lex, value);
  lex.blame(equals, [&] { place.assign_temporary(*value.get()); });
}

// A number into a numeric scalar or element, both sides of what an
// expression's form holds: the element selected, the value computed, then
// stored, in the order reading takes.
namespace {

// One piece of a concatenation, the lexer on it: a literal, a string
// scalar, or a built-in's text of a number (D2STR$(expression)). Leaves the
// lexer on the lexeme after it.
void compile_piece(zu_lex &lex, zu_formbuilder &b) {
  switch (lex.kind()) {
    case LK_STRING: {
      // The characters between the quotes, found in the text itself.
      zu_op o = op_here(OP_PIECE_LITERAL, lex);
      unsigned count;
      o.v.to[0] = literal_chars(lex, count);
      o.v.to[1] = count;
      b.add(o, 0);
      break;
    }
    case LK_SCALAR: {
      zu_var *v = lex.scalar()->value.get();
      if (v == nullptr || v->tag != T_STR) return b.fail();
      zu_op o = op_here(OP_PIECE_SCALAR, lex);
      o.v.scalar = lex.scalar();
      b.add(o, 0);
      break;
    }
    case LK_FUNC: {
      zu_op o = op_here(OP_PIECE_TEXT, lex);
      o.v.direct = &lex.function()->direct;
      if (o.v.direct->text_of_number == nullptr || lex.next() != LK_LPAREN) return b.fail();
      int k = lex.next();
      if (k == LK_RPAREN || k == LK_COMMA || k == LK_EOL || k == LK_EOT) return b.fail();
      compile_expression(lex, b);
      if (b.failed() || lex.kind() != LK_RPAREN) return b.fail();
      b.add(o, -1);
      break;
    }
    default: return b.fail();
  }
  lex.next();
}

// S$ = S$ + piece + ...: the pieces gathered, then appended to S$ in one
// step instead of copying S$ for each +. Anything after the last piece
// that would go on the expression (another operator) is left to reading.
void compile_append(zu_lex &lex, zu_formbuilder &b) {
  zu_varone *target = lex.scalar();
  zu_op append = op_here(OP_APPEND, lex);
  append.v.scalar = target;
  if (lex.next() != LK_EQ || lex.next() != LK_SCALAR || lex.scalar() != target ||
      lex.next() != LK_PLUS)
    return b.fail();
  do {
    lex.next();
    compile_piece(lex, b);
  } while (!b.failed() && lex.kind() == LK_PLUS);
  int k = lex.kind();
  if (k == LK_MINUS || k == LK_MUL || k == LK_DIV || k == LK_POW) return b.fail();
  b.add(append, 0);
  b.next = offset_here(lex);
}

}  // namespace

void compile_assignment(zu_lex &lex, zu_formbuilder &b) {
  zu_op store;
  store.at = offset_here(lex);
  if (lex.kind() == LK_SCALAR) {
    zu_var *v = lex.scalar()->value.get();
    if (v != nullptr && v->tag == T_STR) return compile_append(lex, b);
    if (v == nullptr) return b.fail();
    store.code = OP_STORE_SCALAR;
    store.v.scalar = lex.scalar();
  } else if (lex.kind() == LK_ARRAY && lex.array()->kind() != T_STR) {
    zu_op select = store;
    select.code = OP_SELECT;
    select.v.array = lex.array();
    select.n = static_cast<unsigned char>(compile_index_list(lex, b));
    b.add(select, -static_cast<int>(select.n));
    store.code = OP_STORE_ELEMENT;
    store.v.array = select.v.array;
  } else {
    return b.fail();  // a new name or a string target
  }
  if (b.failed() || lex.next() != LK_EQ) return b.fail();
  lex.next();
  compile_expression(lex, b);
  b.add(store, -1);
  b.next = offset_here(lex);
}

// LET only introduces the assignment the run loop finds next.
void stmt_let(zu_lex &lex) { lex.next(); }
void compile_let(zu_lex &lex, zu_formbuilder &b) {
  lex.next();
  b.next = offset_here(lex);
}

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
