// stmt_control.cpp - IF/ELSE/ENDIF, FOR/NEXT, GOTO/GOSUB/RETURN, STOP, END
// and REM: the statements that jump, skip or end, all by seeking the program.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "interp/evaluator.h"
#include "interp/statements.h"
#include "interp/variable_resolution.h"
#include "interp/zu_exprcode.h"
#include "interp/zu_stmtcode.h"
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

// A GOTO or GOSUB: its label, and where the lexeme after the label starts
// (a GOSUB's return point). Kept with the keyword while the label table
// stays as it was.
class zu_gocode : public zu_stmtcode {
 public:
  static constexpr form kForm = GO_FORM;
  zu_gocode() : zu_stmtcode(kForm) {}
  zu_label *label = nullptr;
  std::size_t after_label = 0;
  std::size_t past = 0;  // past the line end at the label, once known
};

// The jump of a kept GOTO or GOSUB: to the label, and past the line end
// there where the run may pass it.
void go_to_label(zu_lex &lex, zu_tarvo &t, zu_gocode &c) {
  go_on(lex, t.passes_line_ends(true), static_cast<std::size_t>(std::streamoff(c.label->position)),
        c.past);
}

// The jump from its kept form; false, with nothing done, where a GOSUB
// would fail (too deep, no memory for the return point): it is then read.
bool kept_go(zu_lex &lex, zu_tarvo &t, bool subroutine) {
  auto *c = kept_form<zu_gocode>(lex, t.label_changes);
  if (c == nullptr) return false;
  if (subroutine) {
    if (t.gosub_stack.count() >= kMaxGosubDepth) return false;
    try {
      t.push_return(zu_pos(static_cast<std::streamoff>(c->after_label)));
    } catch (...) {
      return false;  // nothing was pushed; reading the statement raises it
    }
  }
  go_to_label(lex, t, *c);
  return true;
}

// Reading a GOTO or GOSUB and keeping its form; out of line like read_if.
[[gnu::noinline]] void read_go(zu_lex &lex, zu_tarvo &t, bool subroutine) {
  std::uint32_t go_id = lex.memo_id_here();
  if (lex.next() != LK_DEC) raise(E_GOTO_LABEL);
  // The label found is kept with the lexeme while the label table stays
  // as it was.
  zu_lexnote *note = lex.note();
  zu_label *label;
  if (note != nullptr && note->tag == NOTE_LABEL && note->stamp == t.label_changes) {
    label = static_cast<zu_label *>(note->value.ptr);
  } else {
    label = t.labels.find_named(lex.text(), lex.text_length());
    if (label == nullptr) raise(E_NO_LABEL);
    if (note != nullptr) {
      note->tag = NOTE_LABEL;
      note->stamp = t.label_changes;
      note->value.ptr = label;
    }
  }
  if (go_id != zu_lexmemo::kNone && lex.memo_id_here() != zu_lexmemo::kNone) {
    if (auto kept = std::unique_ptr<zu_gocode>(new (std::nothrow) zu_gocode)) {
      kept->label = label;
      kept->after_label = static_cast<std::size_t>(std::streamoff(lex.tell()));
      lex.keep_code(go_id, USE_STATEMENT, std::move(kept), t.label_changes);
    }
  }
  if (subroutine) {
    if (t.gosub_stack.count() >= kMaxGosubDepth) raise(E_SYSTEM);
    t.push_return(lex.tell());
  }
  lex.jump(label->position);
}

void go(zu_lex &lex, bool subroutine) {
  zu_tarvo &t = *interp_of(lex);
  if (!kept_go(lex, t, subroutine)) read_go(lex, t, subroutine);
}

}  // namespace

namespace {

// An IF whose two sides have short forms of numbers: the sides, the
// comparison, and where the lexeme after THEN starts. Kept with the IF
// keyword while the name tables stay as they were.
class zu_ifcode : public zu_stmtcode {
 public:
  static constexpr form kForm = IF_FORM;
  zu_ifcode() : zu_stmtcode(kForm) {}
  zu_exprcode left, right;
  std::size_t after_then = 0;
  // Where the end of the line starts, for a single-line IF that does not
  // hold; 0 until the line has been passed over once.
  std::size_t line_end = 0;
  std::size_t past = 0;  // past that line end, once known
  int relation = 0;
  bool block = false;
};

// A GOTO right after THEN, run here from its kept form, where nothing the
// run loop does between two statements could tell: no statement budget to
// count it, no break after the IF, none before or after the GOTO. The GOTO
// is then the statement last run, as the host may ask.
bool then_goto(zu_lex &lex, zu_tarvo &t, std::size_t at) {
  zu_operator *if_op = t.current_operator;
  if (t.statement_budget != 0 || if_op == nullptr || if_op->break_after == 1) return false;
  std::uint32_t id = lex.memo_id_at(at);
  if (id == zu_lexmemo::kNone) return false;
  zu_operator *op = lex.memo_keyword(id);
  if (op == nullptr || op->handler != stmt_goto || op->break_before == 1 || op->break_after == 1)
    return false;
  auto *g = static_cast<zu_stmtcode *>(lex.code(id, USE_STATEMENT, t.label_changes));
  if (g == nullptr || g->which != zu_stmtcode::GO_FORM) return false;
  t.current_operator = op;
  go_to_label(lex, t, *static_cast<zu_gocode *>(g));
  return true;
}

// The IF from its kept form: both sides computed, then on after THEN as
// reading the statement would. False, with nothing done, when there is no
// such form or a side would raise; the statement is then read.
bool kept_if(zu_lex &lex) {
  zu_tarvo *t = interp_of(lex);
  if (t == nullptr) return false;
  auto *c = kept_form<zu_ifcode>(lex, t->changes());
  if (c == nullptr) return false;
  int room = kMaxExpressionDepth - t->expression_depth;
  double a, b;
  if (c->left.depth > room || c->right.depth > room || !c->left.run_wide(a) ||
      !c->right.run_wide(b))
    return false;
  if (compare_numbers(a, b, c->relation)) {
    if (!then_goto(lex, *t, c->after_then)) lex.resume_at(c->after_then);
  } else if (c->block) {
    lex.resume_at(c->after_then);
    skip_to_word(lex, "ELSE", "ENDIF");
  } else if (c->line_end != 0) {
    // The rest of the line read without error before, and its text has not
    // changed: the end of the line is where reading it would stop.
    go_on(lex, t->passes_line_ends(true), c->line_end, c->past);
  } else {
    lex.resume_at(c->after_then);
    lex.skip_line();
    if (lex.memo_id() != zu_lexmemo::kNone) c->line_end = lex.offset_of_lexeme();
  }
  return true;
}

// Keeps the form of the IF just read (the reader is on the lexeme after
// THEN) when both sides have short forms made at `stamp`.
void keep_if(zu_lex &lex, std::uint64_t stamp, std::uint32_t if_id, std::uint32_t left_id,
             std::uint32_t right_id, int relation, bool block) {
  if (left_id == zu_lexmemo::kNone || right_id == zu_lexmemo::kNone ||
      lex.memo_id() == zu_lexmemo::kNone)
    return;
  auto *l = static_cast<zu_exprcode *>(lex.code(left_id, USE_EXPRESSION, stamp));
  auto *r = static_cast<zu_exprcode *>(lex.code(right_id, USE_EXPRESSION, stamp));
  if (l == nullptr || r == nullptr || !l->usable() || !r->usable()) return;
  try {
    auto kept = std::make_unique<zu_ifcode>();
    kept->left = *l;
    kept->right = *r;
    kept->after_then = lex.offset_of_lexeme();
    kept->relation = relation;
    kept->block = block;
    lex.keep_code(if_id, USE_STATEMENT, std::move(kept), stamp);
  } catch (const std::bad_alloc &) {
    // Not kept: the statement is read the next time as well.
  }
}

// Reading the IF, and keeping its form when it has one. Out of line, so
// that running a kept form does not pay for this path's frame.
[[gnu::noinline]] void read_if(zu_lex &lex) {
  zu_tarvo *t = interp_of(lex);
  std::uint32_t if_id = lex.memo_id_here();
  std::uint64_t stamp = t != nullptr ? t->changes() : 0;
  lex.next();
  std::uint32_t left_id = lex.memo_id_here();
  zu_savewrapper left;
  evaluate_expression(lex, left);
  int code;
  zu_pos relation_at = lex.lexeme_start();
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
    default:
      raise(E_IF_COMPARE);
  }
  std::uint32_t right_id = lex.memo_id_here();
  zu_savewrapper right;
  evaluate_expression(lex, right);
  if (!lex.is("THEN")) raise(E_IF_THEN);
  bool block = lex.next() == LK_EOL;
  zu_var *l = left.get(), *r = right.get();
  bool numbers = is_number(l) && is_number(r);
  bool holds = false;
  // A comparison that fails (a string with a number) is the relation's fault.
  lex.blame(relation_at, [&] {
    holds = numbers ? compare_numbers(widened(l), widened(r), code) : l->compare(*r, code);
  });
  if (numbers && t != nullptr && if_id != zu_lexmemo::kNone && t->changes() == stamp)
    keep_if(lex, stamp, if_id, left_id, right_id, code, block);
  if (holds) return;
  if (block) {
    skip_to_word(lex, "ELSE", "ENDIF");
  } else {
    lex.skip_line();
  }
}

}  // namespace

void stmt_if(zu_lex &lex) {
  if (!kept_if(lex)) read_if(lex);
}

// Reached only after a block that ran: the other branch is passed over.
void stmt_else(zu_lex &lex) {
  skip_to_word(lex, "ENDIF", nullptr);
}

void stmt_endif(zu_lex &lex) { lex.next(); }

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

  std::unique_ptr<zu_forfor> made(new zu_forfor(key, lex.lexeme_start(), nullptr, nullptr, test));
  made->charge.take(&t.meter, sizeof(zu_forfor) + key.name_length() + kTableEntryBytes +
                                  4 * kBlockBytes + 2 * sizeof(zu_int));
  made->limit = limit.release();
  made->step = step.release();
  t.for_records.insert_replace(made.get());
  zu_forfor *record = made.release();

  zu_savewrapper scratch;
  if (place.value(scratch).compare(*record->limit, record->test)) return;
  skip_loop(lex, key);
}

namespace {

// The FOR record of a NEXT. A scalar counter's record is kept with its
// lexeme while the FOR records stay as they were.
zu_forfor *loop_record(zu_lex &lex, zu_varbase &counter, bool element) {
  zu_tarvo &t = *interp_of(lex);
  zu_lexnote *note = element ? nullptr : lex.note();
  if (note != nullptr && note->tag == NOTE_LOOP && note->stamp == t.for_changes)
    return static_cast<zu_forfor *>(note->value.ptr);
  zu_type_name built;
  zu_forfor *record = t.for_records.find_named(loop_key(counter, element, built));
  if (record == nullptr) raise(E_NO_FOR);
  if (note != nullptr) {
    note->tag = NOTE_LOOP;
    note->stamp = t.for_changes;
    note->value.ptr = record;
  }
  return record;
}

// A value's copy on the stack, for numbers only.
zu_var *stack_copy(zu_var *v, zu_int &i, zu_float &f) {
  if (v->tag == T_INT) {
    i.value = static_cast<zu_int *>(v)->value;
    return &i;
  }
  f.value = static_cast<zu_float *>(v)->value;
  return &f;
}

// The step added to a scalar number counter and the continuation test, as
// the values' own operations do them, without making values; counter, step
// and limit are numbers (the callers check). Integers all three, the most
// common loop, take the short way.
[[gnu::noinline]] bool step_mixed(zu_var *counter, zu_forfor &record);
inline bool step_scalar(zu_var *counter, zu_forfor &record) {
  if (counter->tag == T_INT && record.step->tag == T_INT && record.limit->tag == T_INT) {
    std::int32_t &c = static_cast<zu_int *>(counter)->value;
    c = wrap_add(c, static_cast<zu_int *>(record.step)->value);
    std::int32_t limit = static_cast<zu_int *>(record.limit)->value;
    return record.test == C_GE ? c >= limit : c <= limit;
  }
  return step_mixed(counter, record);
}

bool step_mixed(zu_var *counter, zu_forfor &record) {
  if (counter->tag == T_FLOAT) {
    // A float counter: the sum in double rounded to single, as a float
    // plus any number is.
    float &c = static_cast<zu_float *>(counter)->value;
    c = to_single(static_cast<double>(c) + widened(record.step));
    return compare_numbers(static_cast<double>(c), widened(record.limit), record.test);
  }
  zu_int ci, si;
  zu_float cf, sf;
  zu_var *sum = arith(A_ADD, stack_copy(counter, ci, cf), stack_copy(record.step, si, sf));
  assign_number(counter, sum);
  return compare_numbers(widened(counter), widened(record.limit), record.test);
}

// A NEXT of a scalar counter: the counter, its FOR record while the FOR
// records stay as they were, and where the lexeme after the counter
// starts. Kept with the NEXT keyword while the name tables stay as they were.
class zu_nextcode : public zu_stmtcode {
 public:
  static constexpr form kForm = NEXT_FORM;
  zu_nextcode() : zu_stmtcode(kForm) {}
  zu_varone *counter = nullptr;
  zu_forfor *record = nullptr;
  std::uint64_t for_stamp = 0;
  std::size_t after_counter = 0;
  // Past the line ends at the loop's start and after the counter, once known.
  std::size_t past_body = 0, past_counter = 0;
};

bool kept_next(zu_lex &lex) {
  zu_tarvo *t = interp_of(lex);
  if (t == nullptr) return false;
  auto *c = kept_form<zu_nextcode>(lex, t->changes());
  if (c == nullptr || c->for_stamp != t->for_changes) return false;
  zu_var *v = c->counter->value.get();
  zu_forfor &record = *c->record;
  if (v == nullptr || !is_number(v) || !is_number(record.step) || !is_number(record.limit))
    return false;
  bool may_pass = t->passes_line_ends(true);
  if (step_scalar(v, record)) {
    go_on(lex, may_pass, static_cast<std::size_t>(std::streamoff(record.position)), c->past_body);
  } else {
    go_on(lex, may_pass, c->after_counter, c->past_counter);
  }
  return true;
}

void keep_next(zu_lex &lex, zu_tarvo &t, std::uint32_t next_id, zu_varone *counter,
               zu_forfor *record) {
  if (next_id == zu_lexmemo::kNone || lex.memo_id_here() == zu_lexmemo::kNone) return;
  auto kept = std::unique_ptr<zu_nextcode>(new (std::nothrow) zu_nextcode);
  if (kept == nullptr) return;
  kept->counter = counter;
  kept->record = record;
  kept->for_stamp = t.for_changes;
  kept->after_counter = static_cast<std::size_t>(std::streamoff(lex.tell()));
  lex.keep_code(next_id, USE_STATEMENT, std::move(kept), t.changes());
}

// Reading the NEXT, and keeping its form for a scalar number counter; out
// of line like read_if.
[[gnu::noinline]] void read_next(zu_lex &lex) {
  std::uint32_t next_id = lex.memo_id_here();
  int k = lex.next();
  if (k != LK_SCALAR && k != LK_ARRAY) raise(E_NEXT_COUNTER);
  // A scalar counter is the lexeme's own record: no call to resolve it.
  zu_varbase *counter = k == LK_SCALAR ? lex.scalar() : existing_variable(lex);
  zu_forfor *record = loop_record(lex, *counter, k == LK_ARRAY);
  zu_var *scalar = k == LK_SCALAR ? static_cast<zu_varone *>(counter)->value.get() : nullptr;
  if (scalar != nullptr && is_number(scalar) && is_number(record->step) &&
      is_number(record->limit)) {
    keep_next(lex, *interp_of(lex), next_id, static_cast<zu_varone *>(counter), record);
    if (step_scalar(scalar, *record)) lex.seek(record->position);
    lex.next();
    return;
  }
  zu_place place = counter->place();
  {
    // Both copies stay owned here; the sum is whichever of them add returns.
    zu_savewrapper value, step;
    value.setptr(place.copy());
    step.setptr(record->step->clone());
    place.assign(*value.get()->add(*step.get()));
  }
  zu_savewrapper scratch;
  if (place.value(scratch).compare(*record->limit, record->test)) lex.seek(record->position);
  lex.next();
}

}  // namespace

void stmt_next(zu_lex &lex) {
  if (!kept_next(lex)) read_next(lex);
}

void stmt_goto(zu_lex &lex) { go(lex, false); }

// The return point is right after the label, so RETURN continues with the
// rest of the GOSUB's line.
void stmt_gosub(zu_lex &lex) { go(lex, true); }

// On a memoised text the run goes on past the line end at the return
// point (and a label after it) as after a kept statement; the point
// differs from call to call, so it is looked up each time.
void stmt_return(zu_lex &lex) {
  zu_tarvo &t = *interp_of(lex);
  if (t.gosub_stack.empty()) raise(E_RETURN);
  zu_pos back = t.pop_return();
  if (lex.memo_id_here() == zu_lexmemo::kNone) {
    lex.jump(back);
    return;
  }
  std::size_t past = 0;
  go_on(lex, t.passes_line_ends(true), static_cast<std::size_t>(std::streamoff(back)), past);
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

}  // namespace zu
