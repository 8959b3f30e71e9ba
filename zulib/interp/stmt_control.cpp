// stmt_control.cpp - IF/ELSE/ENDIF, FOR/NEXT, GOTO/GOSUB/RETURN, STOP, END
// and REM: the statements that jump, skip or end, all by seeking the program.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "interp/evaluator.h"
#include "interp/form_compiler.h"
#include "interp/statements.h"
#include "interp/text_form.h"
#include "interp/variable_resolution.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_varbase.h"
#include "values/zu_arith.h"
#include "values/zu_int.h"
#include "values/zu_var.h"

namespace zu {

namespace {

bool is_rem(const zu_lex &lex) { return lex.kind() == LK_KEYWORD && lex.is("REM"); }

// True when the current lexeme's text is exactly `word`, whatever its kind.
bool text_is(const zu_lex &lex, const char *word) {
  std::size_t n = std::strlen(word) + 1;
  return lex.text_length() == n && std::memcmp(lex.text(), word, n) == 0;
}

// Reads forward to `first` or `second` (may be null) at nesting depth 0 and
// leaves the lexeme after it current. A THEN that ends its line opens a
// nested block, closed by its ENDIF; comments are passed over whole.
void skip_to_word(zu_lex &lex, const char *first, const char *second) {
  zu_pos origin = lex.tell();
  zu_pos from = lex.lexeme_start();  // on the IF's line: the place of error 70
  int depth = 0;
  for (int k = lex.next();; k = lex.next()) {
    if (is_rem(lex)) {
      lex.skip_line();
    } else if (k == LK_EOT) {
      lex.seek(origin);
      lex.mark_error(from);
      raise(E_NO_ENDIF);
    } else if (depth == 0 && (text_is(lex, first) || (second != nullptr && text_is(lex, second)))) {
      lex.next();
      return;
    } else if (lex.is("THEN")) {
      if (lex.next() == LK_EOL) {
        ++depth;
      } else if (is_rem(lex)) {
        // A comment right after a single-line THEN is passed over as well.
        lex.skip_line();
      }
    } else if (depth > 0 && lex.is("ENDIF")) {
      --depth;
    }
  }
}

// The key of a FOR record. A scalar is keyed by its own name, used as it
// stands (NEXT runs on every pass, so nothing is copied). An array element
// is keyed by the array's name, a "(" that no name can hold, and the linear
// index, built into `built`: "A(12)" can meet neither the scalar A12 nor
// element 2 of an array A1.
const zu_type_name &loop_key(zu_varbase &counter, bool element, zu_type_name &built) {
  if (!element) return counter;
  auto &array = static_cast<zu_vararray &>(counter);
  std::string key(array.name(), array.name_length() - 1);
  key += '(';
  key += std::to_string(array.current);
  built.set(key.data(), static_cast<unsigned>(key.size()));
  return built;
}

// A loop that must not run: go on after the NEXT of the same counter. The
// search starts with the lexeme after the FOR statement, so a NEXT on the
// FOR's own line counts; comments are passed over whole, so one in a
// comment does not.
void skip_loop(zu_lex &lex, const zu_type_name &key) {
  zu_pos origin = lex.tell();
  zu_pos from = lex.lexeme_start();  // on the FOR's line: the place of error 66
  for (int k = lex.kind();; k = lex.next()) {
    if (k == LK_EOT) {
      lex.seek(origin);
      lex.mark_error(from);
      raise(E_NO_NEXT);
    }
    if (is_rem(lex)) {
      lex.skip_line();
      continue;
    }
    if (!lex.is("NEXT")) continue;
    k = lex.next();
    if (k == LK_SCALAR || k == LK_ARRAY) {
      zu_type_name built;
      const zu_type_name &found = loop_key(*existing_variable(lex), k == LK_ARRAY, built);
      if (found.same_name(key.name(), key.name_length())) {
        lex.next();
        return;
      }
    } else if (k != LK_NEWNAME) {
      raise(E_NEXT_COUNTER);
    }
  }
}

// The label a GOTO or GOSUB names, the lexer on it; raises 11 or 12.
zu_label &label_named(zu_lex &lex, zu_tarvo &t) {
  if (lex.next() != LK_DEC) raise(E_GOTO_LABEL);
  zu_label *label = t.labels.find_named(lex.text(), lex.text_length());
  if (label == nullptr) raise(E_NO_LABEL);
  return *label;
}

// The return point is right after the label, so RETURN continues with the
// rest of the GOSUB's line.
void go(zu_lex &lex, bool subroutine) {
  zu_tarvo &t = *interp_of(lex);
  zu_label &label = label_named(lex, t);
  if (subroutine) {
    if (t.gosub_stack.count() >= kMaxGosubDepth) raise(E_SYSTEM);
    t.push_return(lex.tell());
  }
  lex.jump(label.position);
}

// A GOTO's form is its jump; a GOSUB's pushes the return point first. The
// label's place is where reading goes on: the line end before it. The
// jump reads the lexeme there, so the compiler does too.
void compile_go(zu_lex &lex, zu_formbuilder &b, bool subroutine) {
  zu_op push;
  push.code = OP_GOSUB;
  push.at = offset_here(lex);
  zu_label &label = label_named(lex, *interp_of(lex));
  push.v.to[0] = static_cast<std::uint32_t>(std::streamoff(lex.tell()));
  if (subroutine) b.add(push, 0);
  lex.jump(label.position);
  b.next = offset_here(lex);
}

}  // namespace

// The relation after an IF's left side, the lexer moved past it; raises 25.
int read_relation(zu_lex &lex) {
  int code;
  switch (lex.kind()) {
    case LK_EQ:
      code = C_EQ;
      lex.next();
      break;
    case LK_LT: {
      int k = lex.next();
      code = k == LK_EQ ? C_LE : k == LK_GT ? C_NE : C_LT;
      if (code != C_LT) lex.next();
      break;
    }
    case LK_GT:
      code = lex.next() == LK_EQ ? C_GE : C_GT;
      if (code != C_GT) lex.next();
      break;
    default: raise(E_IF_COMPARE);
  }
  return code;
}

bool relation_holds(zu_var &l, zu_var &r, int code) {
  return is_number(&l) && is_number(&r)
             ? compare_numbers(number_of(&l).wide(), number_of(&r).wide(), code)
             : l.compare(r, code);
}

namespace {

// Where an IF that does not hold goes on: after the ELSE or ENDIF of a
// block, or at the end of its line.
void pass_over(zu_lex &lex, bool block) {
  if (block) skip_to_word(lex, "ELSE", "ENDIF");
  else lex.skip_line();
}

}  // namespace

void stmt_if(zu_lex &lex) {
  lex.next();
  zu_savewrapper left;
  evaluate_expression(lex, left);
  zu_pos relation_at = lex.lexeme_start();
  int code = read_relation(lex);
  zu_savewrapper right;
  evaluate_expression(lex, right);
  if (!lex.is("THEN")) raise(E_IF_THEN);
  bool block = lex.next() == LK_EOL;
  zu_var *l = left.get(), *r = right.get();
  bool holds = false;
  // A comparison that fails (a string with a number) is the relation's fault.
  lex.blame(relation_at, [&] { holds = relation_holds(*l, *r, code); });
  if (!holds) pass_over(lex, block);
}

// Both sides and the relation; on after THEN when it holds, else where
// passing over goes on. Passing over is compiled only when it reads
// without error; else the form refuses there and reading raises it. Two
// numbers are compared on the stack, or, a numeric scalar with a scalar or
// a number (the loop's `IF I% < N% THEN GOTO 10`), by one operation that
// reads them in place; two text operands (a literal, a string scalar or
// element, D2STR$) by OP_IF_TEXT.
void compile_if(zu_lex &lex, zu_formbuilder &b) {
  zu_op test;
  test.code = OP_IF;
  test.at = offset_here(lex);
  lex.next();
  unsigned first = b.count();
  zu_op left, right;
  bool texts = compile_text_operand(lex, b, left);
  if (!texts) compile_expression(lex, b);
  if (b.failed()) return;
  unsigned middle = b.count();
  test.n = static_cast<unsigned char>(read_relation(lex));
  if (!texts) compile_expression(lex, b);
  else if (!compile_text_operand(lex, b, right)) return b.fail();  // 53 for reading
  if (b.failed() || !lex.is("THEN")) return b.fail();
  bool block = lex.next() == LK_EOL;
  test.v.to[0] = offset_here(lex);
  try {
    pass_over(lex, block);
    test.v.to[1] = offset_here(lex);
  } catch (const zu_err &) {
    lex.clear_error_mark();
    test.v.to[1] = 0;
  }
  b.next = test.v.to[0];
  if (texts) {
    test.code = OP_IF_TEXT;
    b.add(test, 0);
    b.add(left, 0);
    b.add(right, 0);
    return;
  }
  const zu_op *ops = b.ops();
  if (middle == first + 1 && b.count() == middle + 1 && ops[first].code == OP_SCALAR &&
      (ops[middle].code == OP_SCALAR || ops[middle].code == OP_NUMBER)) {
    zu_op r = b.take_last();
    zu_op l = b.take_last();
    l.code = OP_IF_SCALAR;
    b.add(l, 0);  // the operands stay in their operations
    b.add(r, 0);
    b.add(test, 0);
    return;
  }
  b.add(test, -2);
}

// Reached only after a block that ran: the other branch is passed over.
void stmt_else(zu_lex &lex) { skip_to_word(lex, "ENDIF", nullptr); }
void compile_else(zu_lex &lex, zu_formbuilder &b) {
  stmt_else(lex);
  b.next = offset_here(lex);
}

void stmt_endif(zu_lex &lex) { lex.next(); }
void compile_endif(zu_lex &lex, zu_formbuilder &b) {
  lex.next();
  b.next = offset_here(lex);
}

void stmt_for(zu_lex &lex) {
  zu_tarvo &t = *interp_of(lex);
  int k = lex.next();
  if (k != LK_SCALAR && k != LK_ARRAY && k != LK_NEWNAME) raise(E_FOR_COUNTER);
  zu_varbase *counter = target_variable(lex);
  if (counter == nullptr) raise(E_FOR_COUNTER);
  // Place and key belong to the element named before "=": the expressions
  // after it may select other elements of the same array.
  zu_place place = counter->place();
  zu_type_name built;
  const zu_type_name &key = loop_key(*counter, k == LK_ARRAY, built);
  if (lex.next() != LK_EQ) raise(E_MISSING_EQ);
  lex.next();
  {
    zu_savewrapper start;
    evaluate_expression(lex, start);
    place.assign(*start.get());
  }
  if (!lex.is("TO")) raise(E_FOR_TO);
  lex.next();
  zu_savewrapper limit;
  evaluate_expression(lex, limit);
  zu_savewrapper step;
  if (lex.is("STEP")) {
    lex.next();
    evaluate_expression(lex, step);
  } else {
    step.setptr(new zu_int(1));
  }
  zu_int zero(0);
  auto test = static_cast<unsigned char>(step.get()->compare(zero, C_LT) ? C_GE : C_LE);

  // The new record is built whole first, so that a failure leaves a running
  // loop of the same counter as it was.
  std::unique_ptr<zu_forfor> made(new zu_forfor(key, lex.lexeme_start(), nullptr, nullptr, test));
  made->charge.take(&t.meter, sizeof(zu_forfor) + key.name_length() + kTableEntryBytes +
                                  4 * kBlockBytes + 2 * sizeof(zu_int));
  made->limit = limit.release();
  made->step = step.release();
  zu_forfor *record = t.for_records.find_named(key);
  if (record != nullptr) {
    // A loop entered again takes the new limit, step, test and body in its
    // own record, whose address the forms in the loop hold: the stamp stays.
    // The old values and share go with `made`.
    std::swap(record->limit, made->limit);
    std::swap(record->step, made->step);
    record->test = made->test;
    record->position = made->position;
  } else {
    t.for_records.insert_replace(made.get());
    record = made.release();
  }

  zu_savewrapper scratch;
  if (place.value(scratch).compare(*record->limit, record->test)) return;
  skip_loop(lex, key);
}

// A FOR of a numeric scalar counter whose record exists (the loop is
// entered again): its start, limit and step, then OP_FOR with the record.
// The limit and step are computed before the counter is set, so they may
// not read the counter; a FOR that makes its record has no form.
void compile_for(zu_lex &lex, zu_formbuilder &b) {
  zu_op o = op_here(OP_FOR, lex);
  if (lex.next() != LK_SCALAR) return b.fail();
  zu_varone *counter = lex.scalar();
  const zu_var *v = counter->value.get();
  if (v == nullptr || v->tag == T_STR) return b.fail();
  zu_forfor *record = interp_of(lex)->for_records.find_named(*counter);
  if (record == nullptr || lex.next() != LK_EQ) return b.fail();
  lex.next();
  compile_expression(lex, b);
  unsigned after_start = b.count();
  if (b.failed() || !lex.is("TO")) return b.fail();
  lex.next();
  compile_expression(lex, b);
  if (!b.failed() && lex.is("STEP")) {
    lex.next();
    compile_expression(lex, b);
    o.n = 1;
  }
  if (b.failed() || b.height() != (o.n != 0 ? 3 : 2)) return b.fail();
  for (unsigned i = after_start; i < b.count(); ++i) {
    const zu_op &x = b.ops()[i];
    if ((x.code == OP_SCALAR || x.code == OP_ARITH_SCALAR) && x.v.scalar == counter)
      return b.fail();
  }
  o.v.scalar = counter;
  zu_op loop = op_here(OP_LOOP, lex);
  loop.v.loop = record;
  b.add(o, 0);
  b.add(loop, 0);
  b.next = offset_here(lex);
}

namespace {

// The FOR record of a NEXT's counter; raises 71 where there is none.
zu_forfor &loop_record(zu_tarvo &t, zu_varbase &counter, bool element) {
  zu_type_name built;
  zu_forfor *record = t.for_records.find_named(loop_key(counter, element, built));
  if (record == nullptr) raise(E_NO_FOR);
  return *record;
}

}  // namespace

// The step is added and stored as an assignment stores it, then the
// counter is tested against the limit: numbers by the one arithmetic of
// numbers, anything else through the values' own operations.
void stmt_next(zu_lex &lex) {
  zu_tarvo &t = *interp_of(lex);
  int k = lex.next();
  if (k != LK_SCALAR && k != LK_ARRAY) raise(E_NEXT_COUNTER);
  // A scalar counter is the lexeme's own record: no call to resolve it.
  zu_varbase *counter = k == LK_SCALAR ? lex.scalar() : existing_variable(lex);
  zu_forfor &record = loop_record(t, *counter, k == LK_ARRAY);
  zu_place place = counter->place();
  zu_savewrapper scratch;
  zu_var &now = place.value(scratch);
  if (is_number(&now) && is_number(record.step)) {
    zu_number sum = number_of(&now);
    number_op(A_ADD, sum, number_of(record.step));
    zu_int i(sum.i);
    zu_float f(sum.f);
    place.assign(sum.is_int ? static_cast<zu_var &>(i) : f);
  } else {
    // Both copies stay owned here; the sum is whichever of them add returns.
    zu_savewrapper value, step;
    value.setptr(place.copy());
    step.setptr(record.step->clone());
    place.assign(*value.get()->add(*step.get()));
  }
  scratch.reset();
  if (place.value(scratch).compare(*record.limit, record.test)) lex.seek(record.position);
  lex.next();
}

// A scalar counter's NEXT: the counter and its FOR record; on after the
// counter when the loop ends. An element counter has no form.
void compile_next(zu_lex &lex, zu_formbuilder &b) {
  zu_op step;
  step.code = OP_NEXT;
  step.at = offset_here(lex);
  if (lex.next() != LK_SCALAR) return b.fail();
  step.v.counter = lex.scalar();
  zu_op loop;
  loop.code = OP_LOOP;
  loop.at = step.at;
  loop.v.loop = &loop_record(*interp_of(lex), *step.v.counter, false);
  b.add(step, 0);
  b.add(loop, 0);
  lex.next();
  b.next = offset_here(lex);
}

void stmt_goto(zu_lex &lex) { go(lex, false); }
void compile_goto(zu_lex &lex, zu_formbuilder &b) { compile_go(lex, b, false); }

void stmt_gosub(zu_lex &lex) { go(lex, true); }
void compile_gosub(zu_lex &lex, zu_formbuilder &b) { compile_go(lex, b, true); }

void stmt_return(zu_lex &lex) {
  zu_tarvo &t = *interp_of(lex);
  if (t.gosub_stack.empty()) raise(E_RETURN);
  lex.jump(t.pop_return());
}
void compile_return(zu_lex &lex, zu_formbuilder &b) {
  zu_op back;
  back.code = OP_RETURN;
  back.at = offset_here(lex);
  b.add(back, 0);
}

// The program's data goes; execution continues with what follows. A file
// whose final write failed is reported once everything is cleared.
void stmt_stop(zu_lex &lex) {
  if (!interp_of(lex)->clear_program_state(true)) raise(E_WRITE_STREAM);
  lex.next();
}

// The run loop sees end_flag and stops with the lexeme after END current.
void stmt_end(zu_lex &lex) {
  zu_tarvo &t = *interp_of(lex);
  t.end_flag = 1;
  if (!t.clear_program_state(true)) raise(E_WRITE_STREAM);
  lex.next();
}

// The comment is still read as lexemes, so a quote in it opens a string.
void stmt_rem(zu_lex &lex) { lex.skip_line(); }
void compile_rem(zu_lex &lex, zu_formbuilder &b) {
  lex.skip_line();
  b.next = offset_here(lex);
}

}  // namespace zu
