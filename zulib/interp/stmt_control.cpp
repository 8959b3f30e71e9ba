// stmt_control.cpp - IF/ELSE/ENDIF, FOR/NEXT, GOTO/GOSUB/RETURN, STOP, END
// and REM: the statements that jump, skip or end, all by seeking the program.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "interp/evaluator.h"
#include "interp/form_compiler.h"
#include "interp/host_call_form.h"
#include "interp/statement_grammar.h"
#include "interp/statement_ops.h"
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

}  // namespace

// A THEN that ends its line opens a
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

void pass_over(zu_lex &lex, bool block) {
  if (block) skip_to_word(lex, "ELSE", "ENDIF");
  else lex.skip_line();
}

namespace {

// The FOR record of a NEXT's counter; raises 71 where there is none.
zu_forfor &loop_record(zu_tarvo &t, zu_varbase &counter, bool element) {
  zu_type_name built;
  zu_forfor *record = t.for_records.find_named(loop_key(counter, element, built));
  if (record == nullptr) raise(E_NO_FOR);
  return *record;
}

// The reading back end of the control statements: each effect done at
// once, on the tables as they stand.
struct control_reader {
  struct nothing {};
  static constexpr bool ok() { return true; }
  [[noreturn]] static void refuse(int code) { raise(code); }
  static zu_pos mark(const zu_lex &lex) { return lex.lexeme_start(); }
  static void end(const zu_lex &) {}

  // IF: both sides evaluated, compared as the relation says.
  using operand = zu_savewrapper;
  static nothing if_here(const zu_lex &) { return {}; }
  static void left(zu_lex &lex, operand &v) { evaluate_expression(lex, v); }
  static void right(zu_lex &lex, operand &, operand &v) { evaluate_expression(lex, v); }
  static bool holds(zu_lex &lex, nothing, operand &left, operand &right, int code,
                    const zu_pos &relation_at) {
    zu_var *l = left.get(), *r = right.get();
    bool holds = false;
    lex.blame(relation_at, [&] { holds = relation_holds(*l, *r, code); });
    return holds;
  }
  template <class Pass>
  static void otherwise(zu_lex &, nothing, operand &, operand &, Pass pass) {
    pass();
  }

  // FOR: place and key belong to the element named before "=": the
  // expressions after it may select other elements of the same array.
  struct loop {
    zu_place place;
    zu_type_name built;
    const zu_type_name *key = nullptr;
    zu_savewrapper limit, step;
  };
  static void for_here(const zu_lex &, loop &) {}
  static void counter(zu_lex &lex, loop &l, int k) {
    zu_varbase *counter = target_variable(lex);
    if (counter == nullptr) raise(E_FOR_COUNTER);
    l.place = counter->place();
    l.key = &loop_key(*counter, k == LK_ARRAY, l.built);
  }
  static void start(zu_lex &lex, loop &l) {
    zu_savewrapper start;
    evaluate_expression(lex, start);
    l.place.assign(*start.get());
  }
  static void limit(zu_lex &lex, loop &l) { evaluate_expression(lex, l.limit); }
  static void step(zu_lex &lex, loop &l, bool stepped) {
    if (stepped) evaluate_expression(lex, l.step);
    else l.step.setptr(new zu_int(1));
  }
  static void enter(zu_lex &lex, loop &l) {
    zu_tarvo &t = *interp_of(lex);
    const zu_type_name &key = *l.key;
    zu_int zero(0);
    auto test = static_cast<unsigned char>(l.step.get()->compare(zero, C_LT) ? C_GE : C_LE);
    // The new record is built whole first, so that a failure leaves a
    // running loop of the same counter as it was.
    std::unique_ptr<zu_forfor> made(new zu_forfor(key, lex.lexeme_start(), nullptr, nullptr, test));
    made->charge.take(&t.meter, sizeof(zu_forfor) + key.name_length() + kTableEntryBytes +
                                    4 * kBlockBytes + 2 * sizeof(zu_int));
    made->limit = l.limit.release();
    made->step = l.step.release();
    zu_forfor *record = t.for_records.find_named(key);
    if (record != nullptr) {
      // A loop entered again takes the new limit, step, test and body in
      // its own record, whose address the forms in the loop hold: the stamp
      // stays. The old values and share go with `made`.
      std::swap(record->limit, made->limit);
      std::swap(record->step, made->step);
      record->test = made->test;
      record->position = made->position;
    } else {
      t.for_records.insert_replace(made.get());
      record = made.release();
    }
    zu_savewrapper scratch;
    if (l.place.value(scratch).compare(*record->limit, record->test)) return;
    skip_loop(lex, key);
  }

  // NEXT: the step is added and stored as an assignment stores it, then
  // the counter is tested against the limit: numbers by the one arithmetic
  // of numbers, anything else through the values' own operations.
  static nothing next_here(const zu_lex &) { return {}; }
  static void step_counter(zu_lex &lex, nothing, int k) {
    zu_tarvo &t = *interp_of(lex);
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
  }

  // GOSUB pushes its return point; RETURN pops it.
  static nothing go_here(const zu_lex &) { return {}; }
  static void gosub(zu_lex &lex, nothing) {
    zu_tarvo &t = *interp_of(lex);
    if (t.gosub_stack.count() >= kMaxGosubDepth) raise(E_SYSTEM);
    t.push_return(lex.tell());
  }
  static void go_back(zu_lex &lex) {
    zu_tarvo &t = *interp_of(lex);
    if (t.gosub_stack.empty()) raise(E_RETURN);
    lex.jump(t.pop_return());
  }

  // STOP and END: 81 on the keyword where a file's final write failed.
  static void stop(zu_lex &lex, bool end) {
    if (!stop_program(*interp_of(lex), end)) raise(E_WRITE_STREAM);
  }
};

// The emitting back end: the operations a form runs for the same effects,
// or no form. IF compares two numbers on the stack, or, a numeric scalar
// with a scalar or a number (the loop's `IF I% < N% THEN GOTO 10`), by one
// operation that reads them in place; two text operands (a literal, a
// string scalar or element, D2STR$) by OP_IF_TEXT. FOR has a form only for
// a numeric scalar counter whose record exists (the loop entered again);
// NEXT only for a scalar counter.
struct control_emitter {
  zu_formbuilder &b;

  bool ok() const { return !b.failed(); }
  void refuse(int) { b.fail(); }
  static int mark(const zu_lex &) { return 0; }
  void end(const zu_lex &lex) { b.next = offset_here(lex); }

  // IF: an operand is a text operand or a number expression; both sides
  // must be of one sort (else reading raises 53).
  struct operand {
    zu_op text;
    bool texts = false;
    unsigned first = 0;  // the operations before it
  };
  static zu_op if_here(const zu_lex &lex) { return op_here(OP_IF, lex); }
  void left(zu_lex &lex, operand &l) {
    l.first = b.count();
    l.texts = compile_operand(lex, b, l.text);
  }
  void right(zu_lex &lex, const operand &l, operand &r) {
    r.first = b.count();
    if (!l.texts) compile_expression(lex, b);
    else if (!compile_operand(lex, b, r.text)) b.fail();  // 53 for reading
  }
  // On after THEN when it holds, else where passing over goes on.
  bool holds(const zu_lex &lex, zu_op &test, const operand &, const operand &, int code, int) {
    test.n = static_cast<unsigned char>(code);
    test.v.to[0] = offset_here(lex);
    return false;
  }
  // Passing over is compiled only when it reads without error; else the
  // form refuses there and reading raises it.
  template <class Pass>
  void otherwise(zu_lex &lex, zu_op &test, const operand &l, const operand &r, Pass pass);
  void emit_if(zu_op &test, const operand &l, const operand &r);

  struct loop {
    zu_op o;
    zu_varone *counter = nullptr;
    zu_forfor *record = nullptr;
    unsigned after_start = 0;
  };
  static void for_here(const zu_lex &lex, loop &l) { l.o = op_here(OP_FOR, lex); }
  void counter(zu_lex &lex, loop &l, int k) {
    if (k != LK_SCALAR) return b.fail();
    l.counter = lex.scalar();
    const zu_var *v = l.counter->value.get();
    if (v == nullptr || v->tag == T_STR) return b.fail();
    l.record = interp_of(lex)->for_records.find_named(*l.counter);
    if (l.record == nullptr) b.fail();
  }
  void start(zu_lex &lex, loop &l) {
    compile_expression(lex, b);
    l.after_start = b.count();
  }
  void limit(zu_lex &lex, loop &) { compile_expression(lex, b); }
  void step(zu_lex &lex, loop &l, bool stepped) {
    if (!stepped) return;
    compile_expression(lex, b);
    l.o.n = 1;
  }
  // The limit and step are computed before the counter is set, so they may
  // not read the counter.
  void enter(const zu_lex &lex, loop &l) {
    if (b.height() != (l.o.n != 0 ? 3 : 2)) return b.fail();
    for (unsigned i = l.after_start; i < b.count(); ++i) {
      const zu_op &x = b.ops()[i];
      if ((x.code == OP_SCALAR || x.code == OP_ARITH_SCALAR) && x.v.scalar == l.counter)
        return b.fail();
    }
    l.o.v.scalar = l.counter;
    zu_op record = op_here(OP_LOOP, lex);
    record.v.loop = l.record;
    b.add(l.o, 0);
    b.add(record, 0);
    end(lex);
  }

  // NEXT: the counter and its FOR record; on after the counter when the
  // loop ends.
  static std::uint32_t next_here(const zu_lex &lex) { return offset_here(lex); }
  void step_counter(zu_lex &lex, std::uint32_t at, int k) {
    if (k != LK_SCALAR) return b.fail();
    zu_op step;
    step.code = OP_NEXT;
    step.at = at;
    step.v.counter = lex.scalar();
    zu_op record;
    record.code = OP_LOOP;
    record.at = at;
    record.v.loop = &loop_record(*interp_of(lex), *step.v.counter, false);
    b.add(step, 0);
    b.add(record, 0);
  }

  // A GOSUB's form pushes the return point, then jumps as a GOTO's does.
  static std::uint32_t go_here(const zu_lex &lex) { return offset_here(lex); }
  void gosub(const zu_lex &lex, std::uint32_t at) {
    zu_op push;
    push.code = OP_GOSUB;
    push.at = at;
    push.v.to[0] = static_cast<std::uint32_t>(std::streamoff(lex.tell()));
    b.add(push, 0);
  }
  void go_back(const zu_lex &lex) { b.add(op_here(OP_RETURN, lex), 0); }
  // STOP and END are one operation on the keyword, where 81 is raised.
  void stop(const zu_lex &lex, bool end) {
    b.add(op_here(OP_STOP, lex, static_cast<unsigned char>(end ? 1 : 0)), 0);
  }
};

template <class Pass>
void control_emitter::otherwise(zu_lex &lex, zu_op &test, const operand &l, const operand &r,
                                Pass pass) {
  try {
    pass();
    test.v.to[1] = offset_here(lex);
  } catch (const zu_err &) {
    lex.clear_error_mark();
    test.v.to[1] = 0;
  }
  b.next = test.v.to[0];
  emit_if(test, l, r);
}

void control_emitter::emit_if(zu_op &test, const operand &l, const operand &r) {
  if (l.texts) {
    test.code = OP_IF_TEXT;
    b.add(test, 0);
    b.add(l.text, 0);
    b.add(r.text, 0);
    return;
  }
  const zu_op *ops = b.ops();
  unsigned first = l.first, middle = r.first;
  if (middle == first + 1 && b.count() == middle + 1 && ops[first].code == OP_SCALAR &&
      (ops[middle].code == OP_SCALAR || ops[middle].code == OP_NUMBER)) {
    zu_op right = b.take_last();
    zu_op left = b.take_last();
    left.code = OP_IF_SCALAR;
    b.add(left, 0);  // the operands stay in their operations
    b.add(right, 0);
    b.add(test, 0);
    return;
  }
  b.add(test, -2);
}

using control_grammar = zu_statement_grammar<control_reader>;
using control_code = zu_statement_grammar<control_emitter>;

}  // namespace

void stmt_if(zu_lex &lex) {
  control_reader r;
  control_grammar::if_statement(lex, r);
}
void compile_if(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::if_statement(lex, e);
}

void stmt_else(zu_lex &lex) {
  control_reader r;
  control_grammar::else_branch(lex, r);
}
void compile_else(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::else_branch(lex, e);
}

void stmt_endif(zu_lex &lex) {
  control_reader r;
  control_grammar::endif(lex, r);
}
void compile_endif(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::endif(lex, e);
}

void stmt_for(zu_lex &lex) {
  control_reader r;
  control_grammar::for_statement(lex, r);
}
void compile_for(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::for_statement(lex, e);
}

void stmt_next(zu_lex &lex) {
  control_reader r;
  control_grammar::next(lex, r);
}
void compile_next(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::next(lex, e);
}

void stmt_goto(zu_lex &lex) {
  control_reader r;
  control_grammar::go(lex, r, false);
}
void compile_goto(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::go(lex, e, false);
}

void stmt_gosub(zu_lex &lex) {
  control_reader r;
  control_grammar::go(lex, r, true);
}
void compile_gosub(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::go(lex, e, true);
}

void stmt_return(zu_lex &lex) {
  control_reader r;
  control_grammar::return_statement(lex, r);
}
void compile_return(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::return_statement(lex, e);
}

// The program's data goes (labels, loops, returns, DATA, variables, arrays
// and channels); STOP goes on with what follows, END also ends the run: the
// run loop sees end_flag and stops with the lexeme after END current. A
// file whose final write failed is reported once everything is cleared.
bool stop_program(zu_tarvo &t, bool end) {
  if (end) t.end_flag = 1;
  return t.clear_program_state(true);
}

std::uint32_t run_stop(const zu_form &form, const zu_code *o, zu_tarvo &t) {
  if (!stop_program(t, o->n != 0)) {
    stand_as_reading(form, t, form.at_of(o));
    raise(E_WRITE_STREAM);
  }
  t.form_calls.next = form.next;
  return kCalledHost;
}

void stmt_stop(zu_lex &lex) {
  control_reader r;
  control_grammar::stop(lex, r, false);
}
void compile_stop(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::stop(lex, e, false);
}

void stmt_end(zu_lex &lex) {
  control_reader r;
  control_grammar::stop(lex, r, true);
}
void compile_end(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::stop(lex, e, true);
}

void stmt_rem(zu_lex &lex) {
  control_reader r;
  control_grammar::rem(lex, r);
}
void compile_rem(zu_lex &lex, zu_formbuilder &b) {
  control_emitter e{b};
  control_code::rem(lex, e);
}

}  // namespace zu
