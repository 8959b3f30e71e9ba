// zu_exprcode.cpp - running a kept expression on a stack of numbers, with
// the arithmetic of the values (32-bit wrapping integers, floats computed in
// double and rounded to single precision).
#include "interp/zu_exprcode.h"

#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_numeric.h"

namespace zu {

struct zu_exprcode::number {
  bool is_int;
  std::int32_t i;
  float f;
  double wide() const { return is_int ? static_cast<double>(i) : static_cast<double>(f); }
};

bool zu_exprcode::run(zu_savewrapper &slot) const {
  number stack[kStack];
  if (execute(stack) != 1) return false;
  const number &n = stack[0];
  if (n.is_int) slot.setptr(new zu_int(n.i));
  else slot.setptr(new zu_float(n.f));
  return true;
}

zu_var *zu_exprcode::run_into(zu_int &i, zu_float &f) const {
  number stack[kStack];
  if (execute(stack) != 1) return nullptr;
  const number &n = stack[0];
  if (n.is_int) {
    i.value = n.i;
    return &i;
  }
  f.value = n.f;
  return &f;
}

bool zu_exprcode::run_wide(double &value) const {
  number stack[kStack];
  if (execute(stack) != 1) return false;
  value = stack[0].wide();
  return true;
}

// An index value is converted as every index is, and must be above 0.
bool zu_exprcode::run_list(unsigned *values, unsigned count) const {
  number stack[kStack];
  if (execute(stack) != static_cast<int>(count)) return false;
  for (unsigned d = 0; d < count; ++d) {
    const number &n = stack[d];
    std::int32_t k = n.is_int ? n.i : saturate_int32(n.f);
    if (k <= 0) return false;
    values[d] = static_cast<unsigned>(k);
  }
  return true;
}

int zu_exprcode::execute(number *stack) const {
  // A lone literal (an index, a value stored) needs no loop.
  if (ops_.size() == 1 && ops_[0].kind == PUSH_INT) {
    stack[0] = {true, ops_[0].v.i, 0.0f};
    return 1;
  }
  int top = 0;
  for (const op &o : ops_) {
    switch (o.kind) {
      case PUSH_INT: stack[top++] = {true, o.v.i, 0.0f}; break;
      case PUSH_FLOAT: stack[top++] = {false, 0, o.v.f}; break;
      case PUSH_SCALAR: {
        zu_var *v = o.v.scalar->value.get();
        if (v == nullptr || v->tag == T_STR) return -1;
        if (v->tag == T_INT) stack[top++] = {true, static_cast<zu_int *>(v)->value, 0.0f};
        else stack[top++] = {false, 0, static_cast<zu_float *>(v)->value};
        break;
      }
      case PUSH_ELEMENT: {
        // The selection the index list makes, or nothing where it would
        // raise; indices are truncated like every index value.
        zu_vararray *a = o.v.array;
        if (o.count != a->dims.count()) return -1;
        top -= static_cast<int>(o.count);
        unsigned current = 0;
        for (unsigned d = 0; d < o.count; ++d) {
          const number &n = stack[top + static_cast<int>(d)];
          std::int32_t k = n.is_int ? n.i : saturate_int32(n.f);
          if (k <= 0 || static_cast<unsigned>(k) - 1 >= a->dims[d]) return -1;
          current += (static_cast<unsigned>(k) - 1) * a->strides[d];
        }
        if (current >= a->total) return -1;
        if (a->kind() == T_STR) return -1;
        a->current = current;
        if (a->kind() == T_INT) stack[top++] = {true, a->int_at(current), 0.0f};
        else stack[top++] = {false, 0, a->float_at(current)};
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
