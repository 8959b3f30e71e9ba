// zu_exprcode.cpp - running a kept expression on a stack of numbers, with
// the arithmetic of the values (32-bit wrapping integers, floats computed in
// double and rounded to single precision).
#include "interp/zu_exprcode.h"

#include "values/zu_arith.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_numeric.h"

namespace zu {

bool zu_exprcode::run(zu_savewrapper &slot) const {
  number n;
  if (!run_number(n)) return false;
  if (n.is_int) slot.setptr(new zu_int(n.i));
  else slot.setptr(new zu_float(n.single()));
  return true;
}

bool zu_exprcode::run_steps(number &n) const {
  number stack[kStack];
  if (execute(stack) != 1) return false;
  n = stack[0];
  return true;
}

bool zu_exprcode::run_list_steps(unsigned *values, unsigned count) const {
  number stack[kStack];
  if (execute(stack) != static_cast<int>(count)) return false;
  for (unsigned d = 0; d < count; ++d)
    if (!index_value(stack[d], values[d])) return false;
  return true;
}

namespace {

// A number as a float: the argument of a built-in of one number.
float float_of(const zu_exprcode::number &n) { return as_float(n.is_int, n.i, n.single()); }

// Whether the active memory account could take `bytes` more now.
bool room_for(std::uint64_t bytes) {
  zu_meter *m = zu_meter::active();
  return m == nullptr || m->limit == 0 || (m->used <= m->limit && bytes <= m->limit - m->used);
}

}  // namespace

// Integers wrap in 32 bits; any other operation is done in double and
// rounded to single precision, as the values' own operations do. The
// kinds were fixed when the form was built, so a step only checks a
// scalar's kind and a divisor.
int zu_exprcode::execute(number *stack) const {
  number *top = stack;  // one past the top value
  for (const op &o : ops_) {
    switch (o.kind) {
      case PUSH_INT: *top++ = of_int(o.v.i); break;
      case PUSH_FLOAT: *top++ = of_float(o.v.f); break;
      case PUSH_SCALAR_INT: {
        const zu_var *v = o.v.scalar->value.get();
        if (v == nullptr || v->tag != T_INT) return -1;
        *top++ = of_int(static_cast<const zu_int *>(v)->value);
        break;
      }
      case PUSH_SCALAR_FLOAT: {
        const zu_var *v = o.v.scalar->value.get();
        if (v == nullptr || v->tag != T_FLOAT) return -1;
        *top++ = of_float(static_cast<const zu_float *>(v)->value);
        break;
      }
      case PUSH_ELEMENT:
        top -= o.count;
        if (!element_number(o.v.array, top, o.count, *top)) return -1;
        ++top;
        break;
      case NEG_INT: top[-1] = of_int(wrap_neg(top[-1].i)); break;
      case NEG_FLOAT: top[-1].d = -top[-1].d; break;
      case ADD_INT: --top; top[-1] = of_int(wrap_add(top[-1].i, top->i)); break;
      case SUB_INT: --top; top[-1] = of_int(wrap_sub(top[-1].i, top->i)); break;
      case MUL_INT: --top; top[-1] = of_int(wrap_mul(top[-1].i, top->i)); break;
      case DIV_INT:
        --top;
        if (top->i == 0) return -1;
        top[-1] = of_int(wrap_div(top[-1].i, top->i));
        break;
      case ADD_FLOAT: --top; top[-1] = of_float(to_single(top[-1].d + top->d)); break;
      case SUB_FLOAT: --top; top[-1] = of_float(to_single(top[-1].d - top->d)); break;
      case MUL_FLOAT: --top; top[-1] = of_float(to_single(top[-1].d * top->d)); break;
      case DIV_FLOAT:
        --top;
        if (top->d == 0.0) return -1;
        top[-1] = of_float(to_single(top[-1].d / top->d));
        break;
      case CALL_FLOAT: top[-1] = of_float(o.v.float_fn(float_of(top[-1]))); break;
      case CALL_INT: top[-1] = of_int(o.v.int_fn(float_of(top[-1]))); break;
      case LENGTH_OF_TEXT: {
        number &n = top[-1];
        char text[kDirectText + 1];
        unsigned length = o.v.text(n.is_int, n.i, n.single(), text);
        text[length] = '\0';
        // Reading the text makes a string value and gives its copy to the
        // length: both are counted, and where they would pass the memory
        // limit the text is read, which raises.
        if (!room_for(2 * (std::uint64_t{length} + 1) + kBlockBytes)) return -1;
        n = of_int(o.length(text));
        break;
      }
    }
  }
  return static_cast<int>(top - stack);
}

}  // namespace zu
