// zu_form.cpp - running a statement's form: its operations on a stack of
// numbers, with the arithmetic, indexing and built-in calls reading uses.
#include "interp/zu_form.h"

#include "interp/form_fuse.h"

#include "base/zu_err.h"
#include "interp/builtins.h"
#include "interp/for_form.h"
#include "interp/host_call_form.h"
#include "interp/statement_ops.h"
#include "interp/text_form.h"
#include "interp/zu_file.h"
#include "interp/zu_forms.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_plain_output.h"
#include "values/zu_str.h"

namespace zu {

namespace {

// A number stored into a numeric value, converted to its kind.
void store(zu_var *target, const zu_number &n) {
  if (target->tag == T_INT) static_cast<zu_int *>(target)->value = as_int(n.is_int, n.i, n.f);
  else static_cast<zu_float *>(target)->value = as_float(n.is_int, n.i, n.f);
}

// An OP_ARITH operation: integers by the integer rule without looking at
// the kinds again (a divisor of 0 refused), anything else by number_op.
inline bool arith(unsigned char n, zu_number &l, const zu_number &r) {
  int op = n & kArithOp;
  if ((n & kArithInts) == 0) return number_op(op, l, r);
  if (op == A_DIV && r.i == 0) return false;
  l.i = int_arith(op, l.i, r.i);
  return true;
}

// Adds `n` bytes to the pieces of a concatenation; false where they do
// not fit.
bool gather(char *pieces, unsigned &length, const char *bytes, unsigned n) {
  if (n > kPieceRoom - length) return false;
  std::memcpy(pieces + length, bytes, n);
  length += n;
  return true;
}

// A write to a stream that is not good raises 81 where reading raises it:
// the form has written what reading would have, so it cannot refuse; the
// lexer is put on the lexeme reading stands on.
[[noreturn]] void write_fails(const zu_form &form, zu_tarvo &t, std::uint32_t at) {
  // As reading has them while its statement runs.
  t.current_operator = form.keyword;
  t.stop_code = 0;
  t.program_lexer.seek(zu_pos(static_cast<std::streamoff>(at)));
  t.program_lexer.next();
  raise(E_WRITE_STREAM);
}

// Whether the active account has a limit: string values that reading makes
// and drops on the way could pass it, so there reading does the work.
bool under_a_limit() {
  zu_meter *m = zu_meter::active();
  return m != nullptr && m->limit != 0;
}

std::uint32_t offset_of(std::streampos p) { return static_cast<std::uint32_t>(std::streamoff(p)); }

// Two integers compared by relation `code` as compare_numbers compares
// their widened values (exactly: every int32 is a double).
inline bool compare_ints(std::int32_t l, std::int32_t r, int code) {
  switch (code) {
    case 0: return l < r;
    case 1: return l > r;
    case 2: return l == r;
    case 3: return l <= r;
    case 4: return l >= r;
    case 5: return l != r;
    default: return compare_numbers(l, r, code);
  }
}

// A NEXT of a scalar counter: the step added and the counter stored as
// assignment stores it, then the test against the limit; where reading
// goes on, or kRefused where the counter, step or limit holds no number.
inline std::uint32_t next_of(zu_varone &counter, zu_forfor &loop, std::uint32_t after) {
  zu_var *v = counter.value.get();
  // Integers throughout, the usual loop: the same rules without the kinds.
  if (v != nullptr && v->tag == T_INT && loop.step->tag == T_INT && loop.limit->tag == T_INT) {
    std::int32_t &c = static_cast<zu_int *>(v)->value;
    c = wrap_add(c, static_cast<const zu_int *>(loop.step)->value);
    std::int32_t limit = static_cast<const zu_int *>(loop.limit)->value;
    bool again = loop.test == 3 ? c <= limit : compare_ints(c, limit, loop.test);
    return again ? offset_of(loop.position) : after;
  }
  if (v == nullptr || !is_number(v) || !is_number(loop.step) || !is_number(loop.limit))
    return kRefused;
  if (v->tag == T_FLOAT && loop.step->tag == T_INT && loop.limit->tag == T_INT) {
    // FOR I = 1 TO n: a float counter, an integer step and limit, as below.
    float &c = static_cast<zu_float *>(v)->value;
    c = to_single(static_cast<double>(c) +
                  static_cast<double>(static_cast<const zu_int *>(loop.step)->value));
    double l = c, r = static_cast<const zu_int *>(loop.limit)->value;
    bool again = loop.test == 3 ? l <= r : compare_numbers(l, r, loop.test);
    return again ? offset_of(loop.position) : after;
  }
  if (v->tag == T_FLOAT) {  // a float counter: the sum is a float whatever the step
    float &c = static_cast<zu_float *>(v)->value;
    c = to_single(static_cast<double>(c) + widened(loop.step));
    double l = c, r = widened(loop.limit);
    // The usual tests first, as compare_numbers makes them.
    bool again = loop.test == 3   ? l <= r
                 : loop.test == 4 ? l >= r
                                  : compare_numbers(l, r, loop.test);
    return again ? offset_of(loop.position) : after;
  }
  zu_number c = number_of(v);
  number_op(A_ADD, c, number_of(loop.step));
  store(v, c);
  bool again = compare_numbers(number_of(v).wide(), number_of(loop.limit).wide(), loop.test);
  return again ? offset_of(loop.position) : after;
}

// The integer a scalar holds, into `i`; false unless it holds one.
inline bool int_of(const zu_varone *s, std::int32_t &i) {
  const zu_var *v = s->value.get();
  if (v == nullptr || v->tag != T_INT) return false;
  i = static_cast<const zu_int *>(v)->value;
  return true;
}

// An integer stored into a numeric scalar as OP_STORE_SCALAR stores it;
// false where that refuses.
inline bool store_int(const zu_varone *s, std::int32_t i) {
  zu_var *v = s->value.get();
  if (v != nullptr && v->tag == T_INT) {
    static_cast<zu_int *>(v)->value = i;
    return true;
  }
  if (v == nullptr || v->tag == T_STR) return false;
  static_cast<zu_float *>(v)->value = static_cast<float>(i);
  return true;
}

// Two integers by the integer rule, for the fused operations that carry
// their arith_op in `n` (a divisor of 0 refused).
inline bool int_op(unsigned char op, std::int32_t &l, std::int32_t r) {
  switch (op) {
    case A_ADD: l = wrap_add(l, r); return true;
    case A_SUB: l = wrap_sub(l, r); return true;
    case A_MUL: l = wrap_mul(l, r); return true;
    default:
      if (r == 0) return false;
      l = wrap_div(l, r);
      return true;
  }
}

// Whether an OP_FLOAT_*_K meets an integer on the left where its number
// was an integer (kArithIntRight): number_op would make an integer.
inline bool float_k_refuses(const zu_code &o, const zu_number &l) {
  return (o.n & kArithIntRight) != 0 && l.is_int;
}

// A float result as number_op makes it.
inline void set_float(zu_number &l, double x) { l = float_number(to_single(x)); }

}  // namespace

namespace {
#define ZU_AS_CODE(op) op,
constexpr zu_opcode kThreadedOrder[] = {ZU_THREADED_OPS(ZU_AS_CODE)};
#undef ZU_AS_CODE
constexpr bool in_enum_order() {
  for (unsigned i = 0; i < sizeof kThreadedOrder / sizeof *kThreadedOrder; ++i)
    if (kThreadedOrder[i] != i) return false;
  return sizeof kThreadedOrder / sizeof *kThreadedOrder == kThreadedOpcodes;
}
static_assert(in_enum_order(), "ZU_THREADED_OPS lists every threaded opcode in enum order");
#define ZU_AS_CODE(op) op,
constexpr zu_opcode kSwitchedOrder[] = {ZU_SWITCHED_OPS(ZU_AS_CODE)};
#undef ZU_AS_CODE
constexpr bool switched_in_enum_order() {
  for (unsigned i = 0; i < sizeof kSwitchedOrder / sizeof *kSwitchedOrder; ++i)
    if (kSwitchedOrder[i] != kThreadedOpcodes + 1 + i) return false;
  return kThreadedOpcodes + 1 + sizeof kSwitchedOrder / sizeof *kSwitchedOrder == kOpcodes;
}
static_assert(switched_in_enum_order(),
              "ZU_SWITCHED_OPS lists every code after kThreadedOpcodes in enum order");
}  // namespace

// Each operation's body is written once: CASE opens it, NEXT_OP(k) goes on
// with the operation k slots on. With computed goto (GCC, Clang; not the
// WebAssembly build) each body jumps straight to the next one's; else a
// switch in a loop runs them. Codes past the threaded ones, and `break`
// out of a body, go through the switch and on to the next slot.
#if defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define ZU_THREADED 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#define CASE(op) \
  case op:       \
    L_##op:
#define DISPATCH() goto *kLabels[o->code]
#define NEXT_OP(k) \
  do {             \
    o += (k);      \
    DISPATCH();    \
  } while (0)
#else
#define ZU_THREADED 0
#define CASE(op) case op:
#define NEXT_OP(k) \
  {                \
    o += (k);      \
    continue;      \
  }
#endif

namespace {

// A form's link and the epoch it holds at, as one word: the chain's test
// of whether the link holds is one compare.
static_assert(offsetof(zu_form, link_epoch) == offsetof(zu_form, link_at) + 4,
              "a form's link offset and epoch are one word");
inline std::uint64_t link_key(std::uint32_t at, std::uint32_t epoch) {
  const std::uint32_t words[2] = {at, epoch};
  std::uint64_t key;
  std::memcpy(&key, words, sizeof key);
  return key;
}
// Whether a form has run twice and not refused since (runs counts up to
// 2), as one compare of the two bytes side by side.
static_assert(offsetof(zu_form, runs) == offsetof(zu_form, refusals) + 1,
              "a form's refusals and runs are one half word");
inline bool settled(const zu_form &f) {
  static constexpr unsigned char kSettled[2] = {0, 2};  // no refusal, two runs
  std::uint16_t now, want;
  std::memcpy(&now, &f.refusals, sizeof now);
  std::memcpy(&want, kSettled, sizeof want);
  return now == want;
}
inline std::uint64_t link_key_of(const zu_form &f) {
  std::uint64_t key;
  std::memcpy(&key, &f.link_at, sizeof key);
  return key;
}

// A(I) for an integer scalar I, as the fused element operations take it:
// the element selected (and made the array's current one), or false where
// reading would raise.
inline bool select_by_scalar(zu_vararray &a, const zu_varone *index, unsigned &at) {
  std::int32_t i;
  if (!int_of(index, i) || i <= 0) return false;
  unsigned one = static_cast<unsigned>(i);
  if (!a.element_at(&one, 1, at)) return false;
  a.current = at;
  return true;
}

// The machine: runs `first`'s operations and, given a chain, the forms
// after it while nothing needs looking at (see zu_chain). Where reading
// goes on after the last form run, or kRefused (the chain's form refused).
std::uint32_t run_machine(const zu_form *first, zu_tarvo &t, zu_chain *chain) {
  const zu_form *form = first;
  std::uint32_t to;    // where the form just run says reading goes on
  std::uint32_t past;  // and where the run goes on, past a line end there
  zu_number stack[zu_formbuilder::kStack];
  zu_number *top = stack;  // one past the top number
  unsigned selected = 0;   // the element OP_SELECT selected
  char text[kDirectText + 1];
  char pieces[kPieceRoom];
  unsigned gathered = 0;        // characters in `pieces`
  std::ostream *out = nullptr;  // where a PRINT writes
  const zu_code *o = form->ops();
  if (form->count == 0) return form->next;
  // In a chain, what run_forms reads back however the machine stops (a
  // refusal, a write that raises): the form entered last and the count of
  // statements run; and what the machine looks at between forms.
  struct chain_back {
    zu_chain *c;
    zu_form *form;
    std::uint64_t executed;
    ~chain_back() {
      if (c != nullptr) {
        c->form = form;
        c->executed = executed;
      }
    }
  } back{chain, chain != nullptr ? chain->form : nullptr, chain != nullptr ? chain->executed : 0};
  const std::uint64_t now = chain != nullptr ? chain->now : 0;
  const std::uint64_t look_from = chain != nullptr ? chain->look_from : 0;
  const std::uint32_t epoch = chain != nullptr ? chain->epoch : 0;
  const bool passes_line_ends = chain != nullptr && !chain->stepping;
#if ZU_THREADED
  // Every code has a label, the switched ones (and kThreadedOpcodes, which
  // no form holds) the switch's: a dispatch needs no range test.
#define ZU_AS_LABEL(op) &&L_##op,
#define ZU_AS_SWITCH(op) &&L_SWITCH,
  static const void *const kLabels[kOpcodes] = {ZU_THREADED_OPS(ZU_AS_LABEL) && L_SWITCH,
                                                ZU_SWITCHED_OPS(ZU_AS_SWITCH)};
#undef ZU_AS_SWITCH
#undef ZU_AS_LABEL
  DISPATCH();
#endif
  for (;;) {
#if ZU_THREADED
  L_SWITCH:
#endif
    switch (o->code) {
      CASE(OP_NUMBER) {
        *top++ = o->n != 0 ? int_number(o->w.i) : float_number(o->w.f);
        NEXT_OP(1);
      }
      CASE(OP_SCALAR) {
        const zu_var *v = o->x().scalar->value.get();
        if (v == nullptr || v->tag != o->n) return kRefused;
        *top++ = number_of(v);
        NEXT_OP(1);
      }
      CASE(OP_ELEMENT) {
        zu_vararray &a = *o->x().array;
        top -= o->n;
        unsigned at;
        if (!element_of(a, top, o->n, at)) return kRefused;
        a.current = at;
        *top++ = a.kind() == T_INT ? int_number(a.int_at(at)) : float_number(a.float_at(at));
        NEXT_OP(1);
      }
      CASE(OP_NEGATE) {
        number_negate(top[-1]);
        NEXT_OP(1);
      }
      CASE(OP_ARITH) {
        --top;
        if (!arith(o->n, top[-1], *top)) return kRefused;
        NEXT_OP(1);
      }
      CASE(OP_ARITH_NUMBER) {
        zu_number r = (o->n & kArithIntRight) != 0 ? int_number(o->w.i) : float_number(o->w.f);
        if (!arith(o->n, top[-1], r)) return kRefused;
        NEXT_OP(1);
      }
      CASE(OP_ARITH_SCALAR) {
        const zu_var *v = o->x().scalar->value.get();
        int kind = (o->n & kArithIntRight) != 0 ? T_INT : T_FLOAT;
        if (v == nullptr || v->tag != kind) return kRefused;
        if (!arith(o->n, top[-1], number_of(v))) return kRefused;
        NEXT_OP(1);
      }
      CASE(OP_CALL) {
        number_direct(*o->x().direct, top[-1], top[-1]);
        NEXT_OP(1);
      }
      CASE(OP_TEXT) {
        const zu_number &n = *--top;
        unsigned length = o->x().direct->text_of_number(n.is_int, n.i, n.f, text);
        text[length] = '\0';
        // Reading makes a string value of the text and its length a copy
        // of it: where both would pass the memory limit, reading raises.
        if (!zu_meter::active_fits(2 * (std::uint64_t{length} + 1) + kBlockBytes)) return kRefused;
        NEXT_OP(1);
      }
      CASE(OP_LENGTH) {
        *top++ = int_number(o->x().direct->int_of_text(text));
        NEXT_OP(1);
      }
      CASE(OP_SELECT) {
        zu_vararray &a = *o->x().array;
        top -= o->n;
        if (!element_of(a, top, o->n, selected)) return kRefused;
        a.current = selected;
        NEXT_OP(1);
      }
      CASE(OP_STORE_SCALAR) {
        zu_var *v = o->x().scalar->value.get();
        if (v == nullptr || v->tag == T_STR) return kRefused;
        store(v, *--top);
        NEXT_OP(1);
      }
      CASE(OP_STORE_ELEMENT) {
        zu_vararray &a = *o->x().array;
        const zu_number &n = *--top;
        if (a.kind() == T_INT) a.set_int(selected, as_int(n.is_int, n.i, n.f));
        else a.set_float(selected, as_float(n.is_int, n.i, n.f));
        NEXT_OP(1);
      }
      CASE(OP_IF) {
        top -= 2;
        if (compare_numbers(top[0].wide(), top[1].wide(), o->n)) to = o->w.u;
        else if ((to = o->x().to[1]) == 0) return kRefused;  // 0: not known, read
        goto done;
      }
      CASE(OP_NEXT) {
        if ((to = next_of(*o->x().counter, *o[1].x().loop, form->next)) == kRefused)
          return kRefused;
        goto done;
      }
      CASE(OP_LOOP) { NEXT_OP(1); }
      CASE(OP_GOSUB) {
        if (t.gosub_stack.count() >= kMaxGosubDepth) return kRefused;
        try {
          t.push_return(zu_pos(static_cast<std::streamoff>(o->w.u)));
        } catch (...) {
          return kRefused;  // nothing was pushed; reading raises it
        }
        NEXT_OP(1);
      }
      CASE(OP_RETURN) {
        if (t.gosub_stack.empty()) return kRefused;
        to = offset_of(t.pop_return());
        goto done;
      }
      CASE(OP_PIECE_LITERAL) {
        if (!gather(pieces, gathered, t.program_lexer.text_bytes() + o->w.u, o->x().to[1]))
          return kRefused;
        NEXT_OP(1);
      }
      CASE(OP_PIECE_SCALAR) {
        const zu_var *v = o->x().scalar->value.get();
        if (v == nullptr || v->tag != T_STR) return kRefused;
        // Reading copies the scalar's value as its text up to a zero, cut
        // to the longest copied string.
        const zu_type_string &s = static_cast<const zu_str *>(v)->text;
        auto n = static_cast<unsigned>(strnlen(s.data(), kMaxCopiedString));
        if (!gather(pieces, gathered, s.data(), n)) return kRefused;
        NEXT_OP(1);
      }
      CASE(OP_PIECE_TEXT) {
        const zu_number &n = *--top;
        char piece[kDirectText];
        unsigned length = o->x().direct->text_of_number(n.is_int, n.i, n.f, piece);
        if (!gather(pieces, gathered, piece, length)) return kRefused;
        NEXT_OP(1);
      }
      CASE(OP_APPEND) {
        if (under_a_limit()) return kRefused;
        zu_var *v = o->x().scalar->value.get();
        if (v == nullptr || v->tag != T_STR) return kRefused;
        // Reading starts from a copy of the target, which is cut at a zero
        // and at the longest copied string: for such a target it reads.
        zu_str &target = *static_cast<zu_str *>(v);
        unsigned length = target.text.count() - 1;
        if (length > kMaxCopiedString || std::memchr(target.text.data(), '\0', length) != nullptr)
          return kRefused;
        target.append(pieces, gathered);
        gathered = 0;
        NEXT_OP(1);
      }
      CASE(OP_PRINT_TO) {
        if ((o->n & kPrintsText) != 0 && under_a_limit()) return kRefused;
        if ((o->n & 1) == 0) {
          out = t.output_stream;
        } else {
          zu_file *f = t.files.find(o->w.i);
          if (f == nullptr) return kRefused;  // reading raises 38
          out = &f->stream;
        }
        NEXT_OP(1);
      }
      CASE(OP_PRINT_NUMBER) {
        const zu_number &n = stack[o->n];  // the items' numbers, in order
        if (out == nullptr || !out->good()) write_fails(*form, t, form->at_of(o));
        if (n.is_int) zu_int::write_value(*out, n.i);
        else zu_float::write_value(*out, n.f);
        NEXT_OP(1);
      }
      CASE(OP_PRINT_TEXT) {
        if (out == nullptr || !out->good()) write_fails(*form, t, form->at_of(o));
        // As a string value writes itself: up to its first zero.
        char literal[kPieceRoom + 1];
        std::memcpy(literal, t.program_lexer.text_bytes() + o->w.u, o->x().to[1]);
        literal[o->x().to[1]] = '\0';
        *out << literal;
        NEXT_OP(1);
      }
      CASE(OP_PRINT_TAB) {
        if (out != nullptr) put_plainly(*out, '\t');
        NEXT_OP(1);
      }
      CASE(OP_PRINT_END) {
        if (out != nullptr) {
          put_plainly(*out, '\n');
          out->flush();
        }
        NEXT_OP(1);
      }

      // The typed and fused operations (interp/form_fuse.cpp says which
      // operations each stands for).
      CASE(OP_END) {
        to = form->next;
        past = o->w.u;  // the fusing pass's `past` or `next`
        goto ended;
      }
      CASE(OP_INT_SCALAR) {
        std::int32_t i;
        if (!int_of(o->x().scalar, i)) return kRefused;
        *top++ = int_number(i);
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_SCALAR) {
        const zu_var *v = o->x().scalar->value.get();
        if (v == nullptr || v->tag != T_FLOAT) return kRefused;
        *top++ = float_number(static_cast<const zu_float *>(v)->value);
        NEXT_OP(1);
      }
      CASE(OP_INT_ADD) {
        --top;
        top[-1].i = wrap_add(top[-1].i, top->i);
        NEXT_OP(1);
      }
      CASE(OP_INT_SUB) {
        --top;
        top[-1].i = wrap_sub(top[-1].i, top->i);
        NEXT_OP(1);
      }
      CASE(OP_INT_MUL) {
        --top;
        top[-1].i = wrap_mul(top[-1].i, top->i);
        NEXT_OP(1);
      }
      CASE(OP_INT_DIV) {
        --top;
        if (top->i == 0) return kRefused;
        top[-1].i = wrap_div(top[-1].i, top->i);
        NEXT_OP(1);
      }
      CASE(OP_INT_ADD_K) {
        top[-1].i = wrap_add(top[-1].i, o->w.i);
        NEXT_OP(1);
      }
      CASE(OP_INT_SUB_K) {
        top[-1].i = wrap_sub(top[-1].i, o->w.i);
        NEXT_OP(1);
      }
      CASE(OP_INT_MUL_K) {
        top[-1].i = wrap_mul(top[-1].i, o->w.i);
        NEXT_OP(1);
      }
      CASE(OP_INT_DIV_K) {
        top[-1].i = wrap_div(top[-1].i, o->w.i);
        NEXT_OP(1);
      }
      CASE(OP_INT_ARITH_S) {
        std::int32_t r;
        if (!int_of(o->x().scalar, r) || !int_op(o->n & kArithOp, top[-1].i, r)) return kRefused;
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_ADD) {
        --top;
        if (!top[-1].is_int && !top->is_int) {  // two floats, the usual case
          set_float(top[-1], static_cast<double>(top[-1].f) + static_cast<double>(top->f));
          NEXT_OP(1);
        }
        if (top[-1].is_int && top->is_int) return kRefused;  // not what it was made for
        set_float(top[-1], top[-1].wide() + top->wide());
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_SUB) {
        --top;
        if (!top[-1].is_int && !top->is_int) {  // two floats, the usual case
          set_float(top[-1], static_cast<double>(top[-1].f) - static_cast<double>(top->f));
          NEXT_OP(1);
        }
        if (top[-1].is_int && top->is_int) return kRefused;  // not what it was made for
        set_float(top[-1], top[-1].wide() - top->wide());
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_MUL) {
        --top;
        if (!top[-1].is_int && !top->is_int) {  // two floats, the usual case
          set_float(top[-1], static_cast<double>(top[-1].f) * static_cast<double>(top->f));
          NEXT_OP(1);
        }
        if (top[-1].is_int && top->is_int) return kRefused;  // not what it was made for
        set_float(top[-1], top[-1].wide() * top->wide());
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_DIV) {
        --top;
        double r = top->wide();
        if (r == 0.0 || (top[-1].is_int && top->is_int)) return kRefused;
        set_float(top[-1], top[-1].wide() / r);
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_ADD_K) {
        if (float_k_refuses(*o, top[-1])) return kRefused;
        set_float(top[-1], top[-1].wide() + static_cast<double>(o->w.f));
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_SUB_K) {
        if (float_k_refuses(*o, top[-1])) return kRefused;
        set_float(top[-1], top[-1].wide() - static_cast<double>(o->w.f));
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_MUL_K) {
        if (float_k_refuses(*o, top[-1])) return kRefused;
        set_float(top[-1], top[-1].wide() * static_cast<double>(o->w.f));
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_DIV_K) {
        if (float_k_refuses(*o, top[-1])) return kRefused;
        set_float(top[-1], top[-1].wide() / static_cast<double>(o->w.f));
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_ARITH_S) {
        const zu_var *v = o->x().scalar->value.get();
        int kind = (o->n & kArithIntRight) != 0 ? T_INT : T_FLOAT;
        if (v == nullptr || v->tag != kind) return kRefused;
        if (!number_op(o->n & kArithOp, top[-1], number_of(v))) return kRefused;
        NEXT_OP(1);
      }
      CASE(OP_INT_STORE) {
        if (!store_int(o->x().scalar, (--top)->i)) return kRefused;
        NEXT_OP(1);
      }
      CASE(OP_FLOAT_STORE) {
        zu_var *v = o->x().scalar->value.get();
        --top;
        if (v != nullptr && v->tag == T_FLOAT) {
          static_cast<zu_float *>(v)->value = top->f;
        } else {
          if (v == nullptr || v->tag == T_STR) return kRefused;
          static_cast<zu_int *>(v)->value = saturate_int32(top->f);
        }
        NEXT_OP(1);
      }
      CASE(OP_INT_PUSH_SK) {
        std::int32_t l;
        if (!int_of(o->x().scalar, l) || !int_op(o->n, l, o[1].w.i)) return kRefused;
        *top++ = int_number(l);
        NEXT_OP(2);
      }
      CASE(OP_INT_PUSH_SS) {
        std::int32_t l, r;
        if (!int_of(o->x().scalar, l) || !int_of(o[1].x().scalar, r) || !int_op(o->n, l, r))
          return kRefused;
        *top++ = int_number(l);
        NEXT_OP(2);
      }
      CASE(OP_FLOAT_PUSH_SK) {
#if ZU_THREADED
        // One jump on the operator (`n`: A_ADD, A_SUB, A_MUL, A_DIV) to a
        // body of its own, so that no operator is tested.
        static const void *const kFloatOps[] = {&&L_FLOAT_ADD_SK, &&L_FLOAT_SUB_SK,
                                                &&L_FLOAT_MUL_SK, &&L_FLOAT_DIV_SK};
        static_assert(A_ADD == 0 && A_SUB == 1 && A_MUL == 2 && A_DIV == 3,
                      "the float operators in table order");
        goto *kFloatOps[o->n & 3];
#define ZU_FLOAT_SK(label, sign)                                      \
  label : {                                                           \
    const zu_var *v = o->x().scalar->value.get();                     \
    if (v == nullptr || v->tag != T_FLOAT) return kRefused;           \
    double l = static_cast<const zu_float *>(v)->value, r = o[1].w.f; \
    *top++ = float_number(to_single(l sign r));                       \
    NEXT_OP(2);                                                       \
  }
        ZU_FLOAT_SK(L_FLOAT_ADD_SK, +)
        ZU_FLOAT_SK(L_FLOAT_SUB_SK, -)
        ZU_FLOAT_SK(L_FLOAT_MUL_SK, *)
        ZU_FLOAT_SK(L_FLOAT_DIV_SK, /)
#undef ZU_FLOAT_SK
#else
        const zu_var *v = o->x().scalar->value.get();
        if (v == nullptr || v->tag != T_FLOAT) return kRefused;
        double l = static_cast<const zu_float *>(v)->value, r = o[1].w.f;
        double x;
        switch (o->n) {
          case A_ADD: x = l + r; break;
          case A_SUB: x = l - r; break;
          case A_MUL: x = l * r; break;
          default: x = l / r; break;
        }
        *top++ = float_number(to_single(x));
        NEXT_OP(2);
#endif
      }
      CASE(OP_INT_SET_SK) {
        std::int32_t l;
        if (!int_of(o->x().scalar, l) || !int_op(o->n, l, o[1].w.i) ||
            !store_int(o[2].x().scalar, l))
          return kRefused;
        NEXT_OP(3);
      }
      CASE(OP_INT_SET_SS) {
        std::int32_t l, r;
        if (!int_of(o->x().scalar, l) || !int_of(o[1].x().scalar, r) || !int_op(o->n, l, r) ||
            !store_int(o[2].x().scalar, l))
          return kRefused;
        NEXT_OP(3);
      }
      CASE(OP_ELEMENT_S) {
        zu_vararray &a = *o[1].x().array;
        unsigned at;
        if (!select_by_scalar(a, o->x().scalar, at)) return kRefused;
        *top++ = a.kind() == T_INT ? int_number(a.int_at(at)) : float_number(a.float_at(at));
        NEXT_OP(2);
      }
      CASE(OP_SELECT_S) {
        zu_vararray &a = *o[1].x().array;
        if (!select_by_scalar(a, o->x().scalar, selected)) return kRefused;
        NEXT_OP(2);
      }
      CASE(OP_ELEMENT_SET_SK) {
        zu_vararray &a = *o[1].x().array;
        if (!select_by_scalar(a, o->x().scalar, selected)) return kRefused;
        const zu_code &k = o[2];
        if (a.kind() == T_INT) a.set_int(selected, k.n != 0 ? k.w.i : saturate_int32(k.w.f));
        else a.set_float(selected, k.n != 0 ? static_cast<float>(k.w.i) : k.w.f);
        NEXT_OP(4);
      }
      CASE(OP_INT_IF) {
        top -= 2;
        if (compare_ints(top[0].i, top[1].i, o->n)) to = o->w.u;
        else if ((to = o->x().to[1]) == 0) return kRefused;
        goto done;
      }
      CASE(OP_INT_IF_K) {
        const zu_code &test = o[1];
        if (compare_ints((--top)->i, o->w.i, test.n)) to = test.w.u;
        else if ((to = test.x().to[1]) == 0) return kRefused;
        goto done;
      }
      CASE(OP_IF_SCALAR) {
        // The loop's IF I% < k and IF I% < N% compare integers in place.
        const zu_code &r = o[1];
        std::int32_t l, ri;
        if (o->n == T_INT && r.n == (r.code == OP_NUMBER ? 1 : T_INT) && int_of(o->x().scalar, l)) {
          if (r.code == OP_NUMBER) ri = r.w.i;
          else if (!int_of(r.x().scalar, ri)) return kRefused;
          if (compare_ints(l, ri, o[2].n)) to = o[2].w.u;
          else if ((to = o[2].x().to[1]) == 0) return kRefused;
          goto done;
        }
        if ((to = run_if_scalar(o)) == kRefused) return kRefused;
        goto done;
      }
      // Other operations: one line each, ending in `break` (on with the
      // next slot), `return kRefused`, or `to = offset; goto done;` where
      // the statement ends (a plain `return offset` also works: the chain
      // then stops and run_forms counts the form).
      case OP_TEXT_OPERAND: break;
      case OP_FOR:
        if (!run_for(o, top, form->next)) return kRefused;
        break;
      case OP_IF_TEXT:
        if ((to = run_if_text(o, top, t)) == kRefused) return kRefused;
        goto done;
      case OP_PRINT_STRING:
        if (!run_print_string(o, stack, out, t)) write_fails(*form, t, form->at_of(o));
        break;
      case OP_PRINT_CHECK:
        if (!run_print_check(*form, o, stack, t)) return kRefused;
        break;
      case OP_HOST_CALL:
      case OP_HOST_ARG:
      case OP_HOST_END: return run_host_call(*form, o, top, selected, t);
      case OP_STOP: return run_stop(*form, o, t);
      case OP_RESTORE:
        if (!run_restore(*form, o, t)) return kRefused;
        break;
      case OP_RANDOMIZE: randomize(); break;
      case OP_CLOSE:
        top -= o->n;
        run_close(*form, o, top, t);
        break;
      case OP_OPEN:
        if (!run_open(*form, o, *--top, t)) return kRefused;
        break;
      case OP_NAME_LENGTH: break;
      case OP_KILL:
        if (!run_kill(*form, o, t)) return kRefused;
        break;
      default: return kRefused;  // a code no form holds
    }
    ++o;
#if ZU_THREADED
    DISPATCH();
#endif
    continue;
  done:
    // The form ran. Alone, that is all; in a chain it is counted as
    // run_forms counts it, and the machine goes on with the form after it
    // where run_forms would run it at once: linked, ready, no line end
    // to stop at, no statement to ask the policy about.
    if (chain == nullptr) return to;
    past = to == form->next ? form->past() : to;
    goto counted;
  ended:
    if (chain == nullptr) return to;
  counted : {
    zu_form *f = back.form;
    if (!settled(*f)) [[unlikely]] {  // the first runs, or after a refusal
      f->refusals = 0;
      if (f->runs < 2) ++f->runs;
    }
    ++back.executed;
    if (f->keyword != nullptr) {
      t.current_operator = f->keyword;
      t.stop_code = 0;
    }
    if (back.executed >= look_from) [[unlikely]] {  // the policy asks first (or step mode)
      chain->at = passes_line_ends ? past : to;
      chain->prev = f;
      return to;
    }
    // Step mode is off (look_from would be 0): line ends are passed.
    std::uint32_t at = past;
    zu_form *g;
    for (;;) {
      if (link_key_of(*f) == link_key(at, epoch)) [[likely]] {
        g = f->link;
      } else {  // as run_forms finds and links it
        if ((g = t.forms.find(at)) == nullptr) break;
        f->link = g;
        f->link_at = at;
        f->link_epoch = epoch;
      }
      if (g->ready != now) [[unlikely]]
        break;
      if (g->kind != zu_form::LINE_END) [[likely]] {
        // A form begins with an empty stack; `pieces` and `out` are
        // left empty by the operations that use them.
        back.form = g;
        form = g;
        o = g->ops();
        top = stack;
        goto chained;
      }
      if (g->runs < 2) ++g->runs;
      f = g;
      at = g->next;
    }
    chain->at = at;
    chain->prev = f;
    return to;
  }
  chained:;
#if ZU_THREADED
    DISPATCH();
#endif
  }
}

}  // namespace

std::uint32_t run_form(const zu_form &form, zu_tarvo &t) { return run_machine(&form, t, nullptr); }

std::uint32_t run_chain(zu_chain &chain, zu_tarvo &t) { return run_machine(chain.form, t, &chain); }

#if ZU_THREADED
#pragma GCC diagnostic pop
#endif
#undef CASE
#undef DISPATCH
#undef NEXT_OP
#undef ZU_THREADED

}  // namespace zu
