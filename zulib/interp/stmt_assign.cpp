// stmt_assign.cpp - statements that store values: assignment with or without
// LET, DIM of one or more arrays, and the call statement that drops its result.
#include <memory>
#include <new>

#include "interp/evaluator.h"
#include "interp/statements.h"
#include "interp/variable_resolution.h"
#include "interp/zu_arguments.h"
#include "interp/zu_exprcode.h"
#include "interp/zu_stmtcode.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_api.h"
#include "symbols/zu_varbase.h"
#include "values/zu_arith.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_var.h"

namespace zu {

namespace {

// An assignment of a number to a numeric scalar or element, both sides of
// numbers, scalars and numeric elements: the target's index list and the
// value as short forms, and where the lexeme after the value starts. Kept
// with the target's lexeme while the name tables stay as they were.
class zu_assigncode : public zu_stmtcode {
 public:
  static constexpr form kForm = ASSIGN_FORM;
  zu_assigncode() : zu_stmtcode(kForm) {}
  zu_varone *scalar = nullptr;    // the target, or
  zu_vararray *array = nullptr;   // the target's array, selected by `index`
  zu_exprcode index;
  zu_exprcode value;
  std::size_t past = 0;  // past the line end after the value, once known
};

// The assignment from its kept form, in the order reading it takes: the
// element selected, then the value computed, then stored. False, with
// nothing done that reading the statement would not redo alike, where a
// step would raise or the target holds a string.
bool kept_assignment(zu_lex &lex, zu_tarvo &t) {
  auto *c = kept_form<zu_assigncode>(lex, t.changes());
  if (c == nullptr) return false;
  int room = kMaxExpressionDepth - t.expression_depth;
  if (c->value.depth > room) return false;
  zu_exprcode::number n;
  if (c->array != nullptr) {
    zu_vararray *a = c->array;
    unsigned indices[kMaxDimensions];
    unsigned at;
    if (c->index.depth > room || a->kind() == T_STR ||
        !c->index.run_list(indices, c->index.list_count) ||
        !a->element_at(indices, c->index.list_count, at))
      return false;
    a->current = at;
    if (!c->value.run_number(n)) return false;
    if (a->kind() == T_INT) a->set_int(at, as_int(n.is_int, n.i, n.single()));
    else a->set_float(at, as_float(n.is_int, n.i, n.single()));
  } else {
    zu_var *target = c->scalar->value.get();
    if (target == nullptr || target->tag == T_STR || !c->value.run_number(n)) return false;
    if (target->tag == T_INT)
      static_cast<zu_int *>(target)->value = as_int(n.is_int, n.i, n.single());
    else
      static_cast<zu_float *>(target)->value = as_float(n.is_int, n.i, n.single());
  }
  go_on(lex, t.passes_line_ends(false), c->value.end, c->past);
  return true;
}

// Keeps the form of the assignment just read, when its parts have short
// forms made at the stamp it began with and the tables are still as then.
void keep_assignment(zu_lex &lex, zu_tarvo &t, std::uint64_t stamp, std::uint32_t target_id,
                     std::uint32_t value_id, zu_varbase *target, bool element) {
  if (t.changes() != stamp || value_id == zu_lexmemo::kNone) return;
  auto *value = static_cast<zu_exprcode *>(lex.code(value_id, USE_EXPRESSION, stamp));
  if (value == nullptr || !value->usable()) return;
  zu_exprcode *index = nullptr;
  if (element) {
    index = static_cast<zu_exprcode *>(lex.code(target_id, USE_INDEX_LIST, stamp));
    if (index == nullptr || !index->usable_as_list(index->list_count)) return;
  }
  try {
    auto kept = std::make_unique<zu_assigncode>();
    kept->value = *value;
    if (element) {
      kept->array = static_cast<zu_vararray *>(target);
      kept->index = *index;
    } else {
      kept->scalar = static_cast<zu_varone *>(target);
    }
    lex.keep_code(target_id, USE_STATEMENT, std::move(kept), stamp);
  } catch (const std::bad_alloc &) {
    // Not kept: the statement is read the next time as well.
  }
}

// The target's place is taken before the right side runs: evaluating it may
// select another element of the same array (A(I) = A(J) + 1 writes A(I)).
// Out of line, so that running a kept form does not pay for this path's frame.
[[gnu::noinline]] void read_assignment(zu_lex &lex, zu_tarvo *t) {
  int kind = lex.kind();
  std::uint32_t target_id = lex.memo_id_here();
  std::uint64_t stamp = t != nullptr ? t->changes() : 0;
  // A scalar is the lexeme's own record: no call to resolve it.
  zu_varbase *target = kind == LK_SCALAR ? lex.scalar() : target_variable(lex);
  if (target == nullptr) raise(E_SYNTAX);
  zu_place place = target->place();
  if (lex.next() != LK_EQ) raise(E_MISSING_EQ);
  zu_pos equals = lex.lexeme_start();  // the place of a failed conversion
  lex.next();
  std::uint32_t value_id = lex.memo_id_here();
  zu_savewrapper value;
  zu_int i;
  zu_float f;
  zu_var &v = evaluate_expression(lex, value, i, f);
  lex.blame(equals, [&] { place.assign_temporary(v); });
  if (t != nullptr && target_id != zu_lexmemo::kNone && is_number(&v) &&
      (kind == LK_SCALAR || kind == LK_ARRAY))
    keep_assignment(lex, *t, stamp, target_id, value_id, target, kind == LK_ARRAY);
}

}  // namespace

void stmt_assignment(zu_lex &lex) {
  zu_tarvo *t = interp_of(lex);
  if (t == nullptr || !kept_assignment(lex, *t)) read_assignment(lex, t);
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
