// zu_int.cpp - the integer value: wrapping arithmetic with another integer,
// floating arithmetic into a float left operand, conversions and output.
#include "values/zu_int.h"

#include <cmath>
#include <ostream>

#include "base/zu_err.h"
#include "values/zu_arith.h"
#include "values/zu_float.h"
#include "values/zu_numeric.h"
#include "values/zu_par.h"
#include "values/zu_plain_output.h"
#include "values/zu_str.h"

namespace zu {

// Entry operations: hand over to R's operation for an integer left operand.
zu_var *zu_int::add(zu_var &r) { return r.int_add(*this); }
zu_var *zu_int::sub(zu_var &r) { return r.int_sub(*this); }
zu_var *zu_int::mul(zu_var &r) { return r.int_mul(*this); }
zu_var *zu_int::div(zu_var &r) { return r.int_div(*this); }
zu_var *zu_int::pow(zu_var &r) { return r.int_pow(*this); }
zu_var *zu_int::assign(zu_var &r) { return r.int_assign(*this); }
bool zu_int::compare(zu_var &r, int code) { return r.int_compare(*this, code); }

// Float L, integer R: floating arithmetic, the result stays in L.
zu_var *zu_int::float_add(zu_float &l) { return combine_numbers(A_ADD, l, *this); }
zu_var *zu_int::float_sub(zu_float &l) { return combine_numbers(A_SUB, l, *this); }
zu_var *zu_int::float_mul(zu_float &l) { return combine_numbers(A_MUL, l, *this); }
zu_var *zu_int::float_div(zu_float &l) { return combine_numbers(A_DIV, l, *this); }
zu_var *zu_int::float_pow(zu_float &l) { return combine_numbers(A_POW, l, *this); }
zu_var *zu_int::float_assign(zu_float &l) {
  l.value = static_cast<float>(value);
  return &l;
}
bool zu_int::float_compare(zu_float &l, int code) { return compare_numbers(l.value, value, code); }

// Integer L, integer R: 32-bit two's complement, the result stays in L.
zu_var *zu_int::int_add(zu_int &l) { return combine_numbers(A_ADD, l, *this); }
zu_var *zu_int::int_sub(zu_int &l) { return combine_numbers(A_SUB, l, *this); }
zu_var *zu_int::int_mul(zu_int &l) { return combine_numbers(A_MUL, l, *this); }
zu_var *zu_int::int_div(zu_int &l) { return combine_numbers(A_DIV, l, *this); }
// The power is the double-precision pow of both, truncated toward zero;
// results beyond 32 bits saturate and a NaN gives 0 (see saturate_int32).
zu_var *zu_int::int_pow(zu_int &l) { return combine_numbers(A_POW, l, *this); }
zu_var *zu_int::int_assign(zu_int &l) {
  l.value = value;
  return &l;
}
bool zu_int::int_compare(zu_int &l, int code) { return compare_numbers(l.value, value, code); }

// A string left operand never combines with a number.
zu_var *zu_int::str_add(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_int::str_sub(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_int::str_mul(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_int::str_div(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_int::str_pow(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_int::str_assign(zu_str &) { raise(E_ARITH_STRING); }
bool zu_int::str_compare(zu_str &, int) { raise(E_COMPARE_KINDS); }

zu_var *zu_int::negate() {
  value = wrap_neg(value);
  return this;
}
bool zu_int::is_zero() { return value == 0; }
zu_var *zu_int::clone() { return new zu_int(value); }
int zu_int::type_code() { return T_INT; }

void zu_int::write_value(std::ostream &stream, std::int32_t value) {
  if (!write_plainly(stream, value)) stream << value;
}

void zu_int::write(std::ostream *stream) {
  if (stream == nullptr || !stream->good()) raise(E_WRITE_STREAM);
  write_value(*stream, value);
}

void zu_int::append_argument(zu_par &par, int position) {
  std::int32_t n = par.descri[0];
  if (n >= kArgumentSlots) raise(E_TOO_MANY_ARGS);
  par.pari[n] = value;
  par.descri[0] = n + 1;
  par.descri[n + 1] = position;
}

float zu_int::get_float() { return static_cast<float>(value); }
std::int32_t zu_int::get_int() { return value; }
const char *zu_int::get_string() { raise(E_INT_TO_STR); }
unsigned zu_int::size() { return 4; }

}  // namespace zu
