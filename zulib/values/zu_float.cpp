// zu_float.cpp - the floating value: arithmetic widened to double and
// rounded back to single precision into whichever operand is the float.
#include "values/zu_float.h"

#include <cmath>
#include <ostream>

#include "base/zu_err.h"
#include "values/zu_arith.h"
#include "values/zu_int.h"
#include "values/zu_numeric.h"
#include "values/zu_par.h"
#include "values/zu_plain_output.h"
#include "values/zu_str.h"

namespace zu {

// Entry operations: hand over to R's operation for a float left operand.
zu_var *zu_float::add(zu_var &r) { return r.float_add(*this); }
zu_var *zu_float::sub(zu_var &r) { return r.float_sub(*this); }
zu_var *zu_float::mul(zu_var &r) { return r.float_mul(*this); }
zu_var *zu_float::div(zu_var &r) { return r.float_div(*this); }
zu_var *zu_float::pow(zu_var &r) { return r.float_pow(*this); }
zu_var *zu_float::assign(zu_var &r) { return r.float_assign(*this); }
bool zu_float::compare(zu_var &r, int code) { return r.float_compare(*this, code); }

// Float L, float R: the result goes into L.
zu_var *zu_float::float_add(zu_float &l) { return combine_numbers(A_ADD, l, *this); }
zu_var *zu_float::float_sub(zu_float &l) { return combine_numbers(A_SUB, l, *this); }
zu_var *zu_float::float_mul(zu_float &l) { return combine_numbers(A_MUL, l, *this); }
zu_var *zu_float::float_div(zu_float &l) { return combine_numbers(A_DIV, l, *this); }
zu_var *zu_float::float_pow(zu_float &l) { return combine_numbers(A_POW, l, *this); }
zu_var *zu_float::float_assign(zu_float &l) {
  l.value = value;
  return &l;
}
bool zu_float::float_compare(zu_float &l, int code) {
  return compare_numbers(l.value, value, code);
}

// Integer L, float R: the float is R, so R holds the result of L op R.
zu_var *zu_float::int_add(zu_int &l) { return combine_numbers(A_ADD, l, *this); }
zu_var *zu_float::int_sub(zu_int &l) { return combine_numbers(A_SUB, l, *this); }
zu_var *zu_float::int_mul(zu_int &l) { return combine_numbers(A_MUL, l, *this); }
zu_var *zu_float::int_div(zu_int &l) { return combine_numbers(A_DIV, l, *this); }
zu_var *zu_float::int_pow(zu_int &l) { return combine_numbers(A_POW, l, *this); }
// Into an integer target: truncated toward zero, saturated outside 32 bits.
zu_var *zu_float::int_assign(zu_int &l) {
  l.value = saturate_int32(value);
  return &l;
}
bool zu_float::int_compare(zu_int &l, int code) { return compare_numbers(l.value, value, code); }

// A string left operand never combines with a number.
zu_var *zu_float::str_add(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_float::str_sub(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_float::str_mul(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_float::str_div(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_float::str_pow(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_float::str_assign(zu_str &) { raise(E_ARITH_STRING); }
bool zu_float::str_compare(zu_str &, int) { raise(E_COMPARE_KINDS); }

zu_var *zu_float::negate() {
  value = -value;
  return this;
}
// A NaN is not zero, so dividing by it goes on and yields a NaN.
bool zu_float::is_zero() { return value == 0.0f; }
zu_var *zu_float::clone() { return new zu_float(value); }
int zu_float::type_code() { return T_FLOAT; }

// Widened to double so that the stream's default formatting gives the %g form.
void zu_float::write_value(std::ostream &stream, float value) {
  if (!write_plainly(stream, static_cast<double>(value))) stream << static_cast<double>(value);
}

void zu_float::write(std::ostream *stream) {
  if (stream == nullptr || !stream->good()) raise(E_WRITE_STREAM);
  write_value(*stream, value);
}

void zu_float::append_argument(zu_par &par, int position) {
  std::int32_t n = par.descrf[0];
  if (n >= kArgumentSlots) raise(E_TOO_MANY_ARGS);
  par.parf[n] = value;
  par.descrf[0] = n + 1;
  par.descrf[n + 1] = position;
}

float zu_float::get_float() { return value; }
std::int32_t zu_float::get_int() { return saturate_int32(value); }
const char *zu_float::get_string() { raise(E_FLOAT_TO_STR); }
unsigned zu_float::size() { return 4; }

}  // namespace zu
