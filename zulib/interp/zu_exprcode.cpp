// zu_exprcode.cpp - running a kept expression on a stack of numbers, with
// the arithmetic of the values (32-bit wrapping integers, floats computed in
// double and rounded to single precision).
#include "interp/zu_exprcode.h"

#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_numeric.h"

namespace zu {

bool zu_exprcode::run(zu_savewrapper &slot) const {
  number n;
  if (!quick(n) && !run_steps(n)) return false;
  if (n.is_int) slot.setptr(new zu_int(n.i));
  else slot.setptr(new zu_float(n.f));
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

int zu_exprcode::execute(number *stack) const {
  int top = 0;
  for (const op &o : ops_) {
    switch (o.kind) {
      case PUSH_INT: stack[top++] = {true, o.v.i, 0.0f}; break;
      case PUSH_FLOAT: stack[top++] = {false, 0, o.v.f}; break;
      case PUSH_SCALAR:
        if (!scalar_number(o.v.scalar, stack[top++])) return -1;
        break;
      case PUSH_ELEMENT: {
        top -= static_cast<int>(o.count);
        if (!element_number(o.v.array, stack + top, o.count, stack[top])) return -1;
        ++top;
        break;
      }
      case NEGATE: {
        number &n = stack[top - 1];
        if (n.is_int) n.i = wrap_neg(n.i);
        else n.f = -n.f;
        break;
      }
      default: {
        number b = stack[--top];
        number &a = stack[top - 1];
        if (o.kind == DIV && b.wide() == 0.0) return -1;
        if (a.is_int && b.is_int) {
          switch (o.kind) {
            case ADD: a.i = wrap_add(a.i, b.i); break;
            case SUB: a.i = wrap_sub(a.i, b.i); break;
            case MUL: a.i = wrap_mul(a.i, b.i); break;
            default: a.i = wrap_div(a.i, b.i); break;
          }
        } else {
          double x = a.wide(), y = b.wide(), r;
          switch (o.kind) {
            case ADD: r = x + y; break;
            case SUB: r = x - y; break;
            case MUL: r = x * y; break;
            default: r = x / y; break;
          }
          a = {false, 0, to_single(r)};
        }
        break;
      }
    }
  }
  return top;
}

}  // namespace zu
