// zu_arith.h - arithmetic on two numeric values read by their tags: the
// evaluator's and NEXT's short way past the values' double dispatch, with
// results bit for bit those of the values' own operations.
#pragma once

#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_numeric.h"

namespace zu {

inline bool is_number(const zu_var *v) { return v->tag != T_STR; }

// A number widened to double, exactly.
inline double widened(zu_var *v) {
  return v->tag == T_INT ? static_cast<double>(static_cast<zu_int *>(v)->value)
                         : static_cast<double>(static_cast<zu_float *>(v)->value);
}

// Destroys a value without a virtual call for the two numeric kinds.
inline void dispose(zu_var *v) {
  if (v == nullptr) return;
  if (v->tag == T_INT) delete static_cast<zu_int *>(v);
  else if (v->tag == T_FLOAT) delete static_cast<zu_float *>(v);
  else delete v;
}

// A new value equal to v (a string through clone, which cuts it).
inline zu_var *copy_value(zu_var *v) {
  if (v->tag == T_INT) return new zu_int(static_cast<zu_int *>(v)->value);
  if (v->tag == T_FLOAT) return new zu_float(static_cast<zu_float *>(v)->value);
  return v->clone();
}

enum arith_op : int { A_ADD, A_SUB, A_MUL, A_DIV };

// L op R for two numbers, the divisor already tested: two integers wrap in
// 32 bits and the result goes into L; otherwise the double result, rounded
// to single precision, goes into whichever operand is the float (L first).
// Returns the operand that holds the result.
inline zu_var *arith(int op, zu_var *l, zu_var *r) {
  if (l->tag == T_INT && r->tag == T_INT) {
    std::int32_t &a = static_cast<zu_int *>(l)->value;
    std::int32_t b = static_cast<zu_int *>(r)->value;
    switch (op) {
      case A_ADD: a = wrap_add(a, b); break;
      case A_SUB: a = wrap_sub(a, b); break;
      case A_MUL: a = wrap_mul(a, b); break;
      default: a = wrap_div(a, b); break;
    }
    return l;
  }
  double a = widened(l), b = widened(r), x;
  switch (op) {
    case A_ADD: x = a + b; break;
    case A_SUB: x = a - b; break;
    case A_MUL: x = a * b; break;
    default: x = a / b; break;
  }
  zu_var *holder = l->tag == T_FLOAT ? l : r;
  static_cast<zu_float *>(holder)->value = to_single(x);
  return holder;
}

// A number (an integer i, or else a float f) converted to an integer or a
// float as assignment converts it: a float into an integer truncates (and
// saturates), an integer into a float rounds to the nearest. A built-in of
// one number reads an integer argument as as_float does.
inline std::int32_t as_int(bool is_int, std::int32_t i, float f) {
  return is_int ? i : saturate_int32(f);
}
inline float as_float(bool is_int, std::int32_t i, float f) {
  return is_int ? static_cast<float>(i) : f;
}

// Stores number v into number target, converted to the target's kind.
inline void assign_number(zu_var *target, zu_var *v) {
  bool is_int = v->tag == T_INT;
  std::int32_t i = is_int ? static_cast<zu_int *>(v)->value : 0;
  float f = is_int ? 0.0f : static_cast<zu_float *>(v)->value;
  if (target->tag == T_INT) static_cast<zu_int *>(target)->value = as_int(is_int, i, f);
  else static_cast<zu_float *>(target)->value = as_float(is_int, i, f);
}

}  // namespace zu
