// host_call_form.cpp - the form of a call of a host function: the argument
// list compiled as reading reads it, and the call run from its form.
#include "interp/host_call_form.h"

#include <algorithm>

#include "base/zu_limits.h"
#include "interp/form_compiler.h"
#include "interp/zu_tarvo.h"
#include "lex/zu_lex.h"
#include "symbols/zu_api.h"
#include "symbols/zu_savewrapper.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_par.h"

namespace zu {

namespace {

// OP_HOST_END's flag: the call is a statement of its own (its result is
// dropped; an error it raises is placed on the ")" as reading places it).
constexpr unsigned char kHostStatement = 1;
// OP_HOST_ARG's `n`: the argument's place among those of its kind, and
// this flag for an integer.
constexpr unsigned char kHostIntArg = 0x80;

std::uint32_t offset_of(zu_pos p) { return static_cast<std::uint32_t>(std::streamoff(p)); }

// The call after the function name: "(", its argument list as the
// expression grammar reads it (compile_arguments), ")". Other spellings (no
// brackets, a list ended by the line) are read.
void compile_call(zu_lex &lex, zu_formbuilder &b, int depth, bool statement) {
  zu_api *f = lex.function();
  zu_op call = op_here(OP_HOST_CALL, lex);
  call.v.function = f;
  // The result's kind: a number for an expression; a statement drops it.
  if (f == nullptr || (!statement && f->gives == zu_api::RESULT_TEXT)) return b.fail();
  bool int_result = f->gives == zu_api::RESULT_INT;
  if (lex.next() != LK_LPAREN) return b.fail();
  zu_pos start = lex.tell();
  lex.next();
  zu_host_arguments args;
  compile_arguments(lex, b, depth, start, args);
  if (b.failed()) return;
  const unsigned count = args.count;
  zu_op end = op_here(OP_HOST_END, lex, statement ? kHostStatement : 0);
  end.v.to[0] = offset_of(lex.tell());  // the stream while the callback runs
  end.v.to[1] = static_cast<std::uint32_t>(depth);
  call.n = static_cast<unsigned char>(count);
  b.add(call, (statement ? 0 : 1) - static_cast<int>(count));
  for (unsigned i = 0; i < count; ++i) b.add(args.ops[i], 0);
  b.add(end, 0);
  if (!statement) b.set_top_int(int_result);
}

}  // namespace

// Each argument's text runs from just after the "(" or "," before it to
// where the lexeme that ended its expression begins.
void zu_host_arguments::add(const zu_formbuilder &b, std::uint32_t start, std::uint32_t end) {
  zu_op &a = ops[count++];
  a.code = OP_HOST_ARG;
  a.n = b.top_int() ? static_cast<unsigned char>(kHostIntArg | ints++) : floats++;
  a.at = start;
  a.v.to[0] = start;
  a.v.to[1] = end > start ? end - start : 0;
}

namespace {

// The argument record of a call, made as reading makes it: every count,
// position and value 0 (for a host function), then the positions by kind
// and the texts; the values are written by the caller.
void build_record(zu_par &par, const zu_api &f, const zu_code *args, unsigned count,
                  const char *text) {
  par.allocate(f.wants_text);
  std::string &argtext = *par.argtext;
  for (unsigned i = 0; i < count; ++i) {
    std::int32_t *descr = (args[i].n & kHostIntArg) != 0 ? par.descri : par.descrf;
    std::int32_t k = descr[0];
    descr[0] = k + 1;
    descr[k + 1] = static_cast<std::int32_t>(i);
    if (f.wants_text) argtext.append(text + args[i].x().to[0], args[i].x().to[1]);
    argtext.push_back('\0');
  }
  argtext.push_back('\0');
  par.parc->push_back('\0');
}

// The kept record is in use while its callback runs.
class held_in_use {
 public:
  explicit held_in_use(zu_form_calls &k) : k_(k) { k_.in_use = true; }
  ~held_in_use() { k_.in_use = false; }
  held_in_use(const held_in_use &) = delete;
  held_in_use &operator=(const held_in_use &) = delete;

 private:
  zu_form_calls &k_;
};

// While the callback runs, the interpreter stands as reading has it there:
// the program's stream just after the ")" (a host may ask where it stands),
// and the depth of the call's primary counted (a host that evaluates an
// expression nests below it). The depth is given back also while an error
// unwinds.
class at_call {
 public:
  at_call(zu_tarvo &t, const zu_code &end) : t_(t), depth_(static_cast<int>(end.x().to[1])) {
    t_.program_lexer.seek(zu_pos(static_cast<std::streamoff>(end.x().to[0])));
    t_.expression_depth += depth_;
  }
  ~at_call() { t_.expression_depth -= depth_; }
  at_call(const at_call &) = delete;
  at_call &operator=(const at_call &) = delete;

 private:
  zu_tarvo &t_;
  int depth_;
};

// A number stored into the numeric scalar or element of an assignment's
// store, converted as the assignment converts it.
void store_result(const zu_code &store, const zu_number &n, unsigned selected) {
  if (store.code == OP_STORE_SCALAR) {
    zu_var *v = store.x().scalar->value.get();
    if (v == nullptr) return;  // never: the form was made for a number scalar
    if (v->tag == T_INT) static_cast<zu_int *>(v)->value = as_int(n.is_int, n.i, n.f);
    else if (v->tag == T_FLOAT) static_cast<zu_float *>(v)->value = as_float(n.is_int, n.i, n.f);
    return;
  }
  zu_vararray &a = *store.x().array;
  if (a.kind() == T_INT) a.set_int(selected, as_int(n.is_int, n.i, n.f));
  else a.set_float(selected, as_float(n.is_int, n.i, n.f));
}

}  // namespace

void compile_host_call(zu_lex &lex, zu_formbuilder &b, int depth, bool statement) {
  compile_call(lex, b, depth, statement);
}

bool host_calls_fit(const zu_formbuilder &b) {
  const zu_op *o = b.ops();
  const zu_op *end = o + b.count();
  for (; o != end; ++o) {
    if (o->code != OP_HOST_CALL) continue;
    const zu_op *after = o + o->n + 2;  // past its arguments and OP_HOST_END
    if (after > end) return false;
    if ((after[-1].n & kHostStatement) != 0) return after == end;
    return after + 1 == end && (after->code == OP_STORE_SCALAR || after->code == OP_STORE_ELEMENT);
  }
  return true;
}

std::uint32_t run_host_call(const zu_form &form, const zu_code *o, zu_number *top,
                            unsigned selected, zu_tarvo &t) {
  // Reading makes the argument record first, which raises 83 while the
  // account holds more than its limit: the form refuses, having only
  // selected elements, which reading does again.
  const zu_meter *m = zu_meter::active();
  if (m != nullptr && m->limit != 0 && m->used > m->limit) return kRefused;
  const unsigned count = o->n;
  const zu_code *args = o + 1;
  const zu_code &end = args[count];
  const zu_number *values = top - count;
  zu_api &f = *o->x().function;
  zu_lex &lex = t.program_lexer;
  const bool statement = (end.n & kHostStatement) != 0;
  zu_form_calls &kept = t.form_calls;
  zu_number result{};
  try {
    if (f.gives != zu_api::RESULT_TEXT && !kept.in_use) {
      if (kept.site != o || kept.epoch != t.forms.epoch()) {
        kept.site = nullptr;
        build_record(kept.par, f, args, count, lex.text_bytes());
        kept.site = o;
        kept.epoch = t.forms.epoch();
      }
      // Only the values change from one call to the next.
      for (unsigned i = 0; i < count; ++i) {
        unsigned char n = args[i].n;
        if ((n & kHostIntArg) != 0) kept.par.pari[n & ~kHostIntArg] = values[i].i;
        else kept.par.parf[n] = values[i].f;
      }
      held_in_use in_use(kept);
      at_call reading(t, end);
      result = f.call_number(t.handle(), t.host_calls, kept.par);
    } else {
      // A text result is copied and dropped as reading does it, with a
      // record of its own.
      zu_par par;
      build_record(par, f, args, count, lex.text_bytes());
      for (unsigned i = 0; i < count; ++i) {
        unsigned char n = args[i].n;
        if ((n & kHostIntArg) != 0) par.pari[n & ~kHostIntArg] = values[i].i;
        else par.parf[n] = values[i].f;
      }
      at_call reading(t, end);
      zu_savewrapper value;
      f.call(t.handle(), t.host_calls, par, value);
      if (!statement) result = number_of(value.get());
    }
  } catch (...) {
    // As reading stands when the call fails: on the ")"; a call inside an
    // expression is the function's fault, so the place is its name.
    lex.seek(zu_pos(static_cast<std::streamoff>(form.at_of(&end))));
    lex.next();
    if (!statement) lex.mark_error(zu_pos(static_cast<std::streamoff>(form.at_of(o))));
    throw;
  }
  if (!statement) store_result((&end)[1], result, selected);
  kept.next = form.next;
  return kCalledHost;
}

}  // namespace zu
