// zu_form.cpp - running a statement's form: its operations on a stack of
// numbers, with the arithmetic, indexing and built-in calls reading uses.
#include "interp/zu_form.h"

#include "base/zu_err.h"
#include "interp/builtins.h"
#include "interp/host_call_form.h"
#include "interp/zu_file.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_plain_output.h"
#include "values/zu_str.h"

namespace zu {

namespace {

// The element `count` index numbers select, by the one indexing rule;
// false where reading would raise (an index not above 0 among them).
inline bool element_of(const zu_vararray &a, const zu_number *indices, unsigned count,
                       unsigned &at) {
  if (count == 1) {  // most arrays have one dimension: no loop for them
    std::int32_t k = indices->is_int ? indices->i : saturate_int32(indices->f);
    if (k <= 0) return false;
    unsigned one = static_cast<unsigned>(k);
    return a.element_at(&one, 1, at);
  }
  unsigned values[kMaxDimensions];
  if (count > kMaxDimensions) return false;
  for (unsigned d = 0; d < count; ++d) {
    const zu_number &n = indices[d];
    std::int32_t k = n.is_int ? n.i : saturate_int32(n.f);
    if (k <= 0) return false;
    values[d] = static_cast<unsigned>(k);
  }
  return a.element_at(values, count, at);
}

// A number stored into a numeric value, converted to its kind.
void store(zu_var *target, const zu_number &n) {
  if (target->tag == T_INT) static_cast<zu_int *>(target)->value = as_int(n.is_int, n.i, n.f);
  else static_cast<zu_float *>(target)->value = as_float(n.is_int, n.i, n.f);
}

// Whether the active memory account could take `bytes` more now.
bool room_for(std::uint64_t bytes) {
  zu_meter *m = zu_meter::active();
  return m == nullptr || m->limit == 0 || (m->used <= m->limit && bytes <= m->limit - m->used);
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

// A NEXT of a scalar counter: the step added and the counter stored as
// assignment stores it, then the test against the limit; where reading
// goes on, or kRefused where the counter, step or limit holds no number.
std::uint32_t next_of(zu_varone &counter, zu_forfor &loop, std::uint32_t after) {
  zu_var *v = counter.value.get();
  // Integers throughout, the usual loop: the same rules without the kinds.
  if (v != nullptr && v->tag == T_INT && loop.step->tag == T_INT && loop.limit->tag == T_INT) {
    std::int32_t &c = static_cast<zu_int *>(v)->value;
    c = int_arith(A_ADD, c, static_cast<const zu_int *>(loop.step)->value);
    bool again = compare_numbers(c, static_cast<const zu_int *>(loop.limit)->value, loop.test);
    return again ? offset_of(loop.position) : after;
  }
  if (v == nullptr || !is_number(v) || !is_number(loop.step) || !is_number(loop.limit))
    return kRefused;
  zu_number c = number_of(v);
  number_op(A_ADD, c, number_of(loop.step));
  store(v, c);
  bool again = compare_numbers(number_of(v).wide(), number_of(loop.limit).wide(), loop.test);
  return again ? offset_of(loop.position) : after;
}

}  // namespace

std::uint32_t run_form(const zu_form &form, zu_tarvo &t) {
  zu_number stack[zu_formbuilder::kStack];
  zu_number *top = stack;  // one past the top number
  unsigned selected = 0;   // the element OP_SELECT selected
  char text[kDirectText + 1];
  char pieces[kPieceRoom];
  unsigned gathered = 0;        // characters in `pieces`
  std::ostream *out = nullptr;  // where a PRINT writes
  const zu_op *o = form.ops();
  for (const zu_op *end = o + form.count; o != end; ++o) {
    switch (o->code) {
      case OP_NUMBER: *top++ = o->n != 0 ? int_number(o->v.i) : float_number(o->v.f); break;
      case OP_SCALAR: {
        const zu_var *v = o->v.scalar->value.get();
        if (v == nullptr || v->tag != o->n) return kRefused;
        *top++ = number_of(v);
        break;
      }
      case OP_ELEMENT: {
        zu_vararray &a = *o->v.array;
        top -= o->n;
        unsigned at;
        if (!element_of(a, top, o->n, at)) return kRefused;
        a.current = at;
        *top++ = a.kind() == T_INT ? int_number(a.int_at(at)) : float_number(a.float_at(at));
        break;
      }
      case OP_NEGATE: number_negate(top[-1]); break;
      case OP_ARITH:
        --top;
        if (!arith(o->n, top[-1], *top)) return kRefused;
        break;
      case OP_ARITH_NUMBER: {
        zu_number r = (o->n & kArithIntRight) != 0 ? int_number(o->v.i) : float_number(o->v.f);
        if (!arith(o->n, top[-1], r)) return kRefused;
        break;
      }
      case OP_ARITH_SCALAR: {
        const zu_var *v = o->v.scalar->value.get();
        int kind = (o->n & kArithIntRight) != 0 ? T_INT : T_FLOAT;
        if (v == nullptr || v->tag != kind) return kRefused;
        if (!arith(o->n, top[-1], number_of(v))) return kRefused;
        break;
      }
      case OP_CALL: number_direct(*o->v.direct, top[-1], top[-1]); break;
      case OP_TEXT: {
        const zu_number &n = *--top;
        unsigned length = o->v.direct->text_of_number(n.is_int, n.i, n.f, text);
        text[length] = '\0';
        // Reading makes a string value of the text and its length a copy
        // of it: where both would pass the memory limit, reading raises.
        if (!room_for(2 * (std::uint64_t{length} + 1) + kBlockBytes)) return kRefused;
        break;
      }
      case OP_LENGTH: *top++ = int_number(o->v.direct->int_of_text(text)); break;
      case OP_SELECT: {
        zu_vararray &a = *o->v.array;
        top -= o->n;
        if (!element_of(a, top, o->n, selected)) return kRefused;
        a.current = selected;
        break;
      }
      case OP_STORE_SCALAR: {
        zu_var *v = o->v.scalar->value.get();
        if (v == nullptr || v->tag == T_STR) return kRefused;
        store(v, *--top);
        break;
      }
      case OP_STORE_ELEMENT: {
        zu_vararray &a = *o->v.array;
        const zu_number &n = *--top;
        if (a.kind() == T_INT) a.set_int(selected, as_int(n.is_int, n.i, n.f));
        else a.set_float(selected, as_float(n.is_int, n.i, n.f));
        break;
      }
      case OP_IF: {
        top -= 2;
        if (compare_numbers(top[0].wide(), top[1].wide(), o->n)) return o->v.to[0];
        return o->v.to[1] != 0 ? o->v.to[1] : kRefused;  // 0: not known, read
      }
      case OP_NEXT: return next_of(*o->v.counter, *o[1].v.loop, form.next);
      case OP_LOOP: break;
      case OP_GOSUB:
        if (t.gosub_stack.count() >= kMaxGosubDepth) return kRefused;
        try {
          t.push_return(zu_pos(static_cast<std::streamoff>(o->v.to[0])));
        } catch (...) {
          return kRefused;  // nothing was pushed; reading raises it
        }
        break;
      case OP_RETURN:
        if (t.gosub_stack.empty()) return kRefused;
        return offset_of(t.pop_return());
      case OP_PIECE_LITERAL:
        if (!gather(pieces, gathered, t.program_lexer.text_bytes() + o->v.to[0], o->v.to[1]))
          return kRefused;
        break;
      case OP_PIECE_SCALAR: {
        const zu_var *v = o->v.scalar->value.get();
        if (v == nullptr || v->tag != T_STR) return kRefused;
        // Reading copies the scalar's value as its text up to a zero, cut
        // to the longest copied string.
        const zu_type_string &s = static_cast<const zu_str *>(v)->text;
        auto n = static_cast<unsigned>(strnlen(s.data(), kMaxCopiedString));
        if (!gather(pieces, gathered, s.data(), n)) return kRefused;
        break;
      }
      case OP_PIECE_TEXT: {
        const zu_number &n = *--top;
        char piece[kDirectText];
        unsigned length = o->v.direct->text_of_number(n.is_int, n.i, n.f, piece);
        if (!gather(pieces, gathered, piece, length)) return kRefused;
        break;
      }
      case OP_PRINT_TO: {
        if ((o->n & kPrintsText) != 0 && under_a_limit()) return kRefused;
        if ((o->n & 1) == 0) {
          out = t.output_stream;
        } else {
          zu_file *f = t.files.find(o->v.i);
          if (f == nullptr) return kRefused;  // reading raises 38
          out = &f->stream;
        }
        break;
      }
      case OP_PRINT_NUMBER: {
        const zu_number &n = stack[o->n];  // the items' numbers, in order
        if (out == nullptr || !out->good()) write_fails(form, t, o->at);
        if (n.is_int) zu_int::write_value(*out, n.i);
        else zu_float::write_value(*out, n.f);
        break;
      }
      case OP_PRINT_TEXT: {
        if (out == nullptr || !out->good()) write_fails(form, t, o->at);
        // As a string value writes itself: up to its first zero.
        char literal[kPieceRoom + 1];
        std::memcpy(literal, t.program_lexer.text_bytes() + o->v.to[0], o->v.to[1]);
        literal[o->v.to[1]] = '\0';
        *out << literal;
        break;
      }
      case OP_PRINT_TAB:
        if (out != nullptr) put_plainly(*out, '\t');
        break;
      case OP_PRINT_END:
        if (out != nullptr) {
          put_plainly(*out, '\n');
          out->flush();
        }
        break;
      case OP_APPEND: {
        if (under_a_limit()) return kRefused;
        zu_var *v = o->v.scalar->value.get();
        if (v == nullptr || v->tag != T_STR) return kRefused;
        // Reading starts from a copy of the target, which is cut at a zero
        // and at the longest copied string: for such a target it reads.
        zu_str &target = *static_cast<zu_str *>(v);
        unsigned length = target.text.count() - 1;
        if (length > kMaxCopiedString || std::memchr(target.text.data(), '\0', length) != nullptr)
          return kRefused;
        target.append(pieces, gathered);
        break;
      }
      case OP_HOST_CALL:
      case OP_HOST_ARG:
      case OP_HOST_END: return run_host_call(form, o, top, selected, t);
    }
  }
  return form.next;
}

}  // namespace zu
