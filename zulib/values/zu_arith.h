// zu_arith.h - arithmetic on two numeric values read by their tags: the
// evaluator's and NEXT's short way past the values' double dispatch, with
// results bit for bit those of the values' own operations.
#pragma once

#include <cmath>
#include <cstdint>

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

enum arith_op : int { A_ADD, A_SUB, A_MUL, A_DIV, A_POW };

// A number as arithmetic sees it: an integer, or else a float.
struct zu_number {
  std::int32_t i;
  float f;
  bool is_int;
  double wide() const { return is_int ? static_cast<double>(i) : static_cast<double>(f); }
};
inline zu_number int_number(std::int32_t i) { return {i, 0.0f, true}; }
inline zu_number float_number(float f) { return {0, f, false}; }
inline zu_number number_of(const zu_var *v) {
  return v->tag == T_INT ? int_number(static_cast<const zu_int *>(v)->value)
                         : float_number(static_cast<const zu_float *>(v)->value);
}

// a op b for two integers: wrapping in 32 bits, a power computed in double
// and truncated (saturated beyond 32 bits); a divisor of 0 gives 0 here,
// the callers having refused it. number_op's integer case.
inline std::int32_t int_arith(int op, std::int32_t a, std::int32_t b) {
  switch (op) {
    case A_ADD: return wrap_add(a, b);
    case A_SUB: return wrap_sub(a, b);
    case A_MUL: return wrap_mul(a, b);
    case A_DIV: return wrap_div(a, b);
    default: return saturate_int32(std::pow(static_cast<double>(a), static_cast<double>(b)));
  }
}

// L op R for two numbers, into L: the one home of the rule, used by
// reading, by the forms and by NEXT. Two integers wrap in 32 bits (a power
// is the double-precision one, truncated and saturated); anything else is
// computed in double and rounded to single precision. False, with L
// unchanged, for a division by a number whose value is 0: the caller
// raises it (reading) or refuses (a form).
inline bool number_op(int op, zu_number &l, const zu_number &r) {
  if (op == A_DIV && r.wide() == 0.0) return false;
  if (l.is_int && r.is_int) {
    l.i = int_arith(op, l.i, r.i);
    return true;
  }
  double a = l.wide(), b = r.wide(), x;
  switch (op) {
    case A_ADD: x = a + b; break;
    case A_SUB: x = a - b; break;
    case A_MUL: x = a * b; break;
    case A_DIV: x = a / b; break;
    default: x = std::pow(a, b); break;
  }
  l = float_number(to_single(x));
  return true;
}

// L op R for two numeric values: number_op's result goes into whichever
// of them is of its kind (L first), which is returned. The values' own
// operations for two numbers are this.
inline zu_var *combine_numbers(int op, zu_var &l, zu_var &r) {
  zu_number a = number_of(&l);
  if (!number_op(op, a, number_of(&r))) raise(E_DIVIDE_BY_ZERO);
  zu_var &holder = (l.tag == T_INT) == a.is_int ? l : r;
  if (a.is_int) static_cast<zu_int &>(holder).value = a.i;
  else static_cast<zu_float &>(holder).value = a.f;
  return &holder;
}

// Unary minus of a number.
inline void number_negate(zu_number &n) {
  if (n.is_int) n.i = wrap_neg(n.i);
  else n.f = -n.f;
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
