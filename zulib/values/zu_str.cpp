// zu_str.cpp - the string value: concatenation, copy, the all-positions
// comparison and the refusals of every numeric operation.
#include "values/zu_str.h"

#include <cstring>
#include <new>
#include <ostream>
#include <utility>

#include "base/zu_err.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_par.h"

namespace zu {

namespace {

// Characters compare as signed bytes, whatever the platform's char is.
inline signed char sc(char c) { return static_cast<signed char>(c); }

// Less means every character of a non-empty L is below R's at the same
// place, with L no longer than R; not a lexicographic order.
bool string_less(const char *l, unsigned n, const char *r, unsigned m) {
  if (n == 0 || n > m) return false;
  for (unsigned i = 0; i < n; ++i)
    if (!(sc(l[i]) < sc(r[i]))) return false;
  return true;
}

bool string_greater(const char *l, unsigned n, const char *r, unsigned m) {
  if (m == 0 || n < m) return false;
  for (unsigned i = 0; i < m; ++i)
    if (!(sc(l[i]) > sc(r[i]))) return false;
  return true;
}

bool string_equal(const char *l, unsigned n, const char *r, unsigned m) {
  return n == m && (n == 0 || std::memcmp(l, r, n) == 0);
}

}  // namespace

// Every string counts against the instance whose run or host call made it,
// temporaries of an expression included, for as long as it lives.
zu_str::zu_str() : zu_var(T_STR) {
  charge_.take(zu_meter::active(), 1 + kBlockBytes);
  text.resize_discard(1);
  text[0] = '\0';
}

zu_str::zu_str(const char *source) : zu_var(T_STR) {
  unsigned n = source != nullptr ? static_cast<unsigned>(strnlen(source, kMaxCopiedString)) : 0;
  charge_.take(zu_meter::active(), n + 1 + kBlockBytes);
  text.resize_discard(n + 1);
  if (n) std::memcpy(text.data(), source, n);
  text[n] = '\0';
}

zu_str::zu_str(const char *bytes, unsigned count) : zu_var(T_STR) {
  unsigned n = count ? count - 1 : 0;
  charge_.take(zu_meter::active(), n + 1 + kBlockBytes);
  text.resize_discard(n + 1);
  if (n) std::memcpy(text.data(), bytes, n);
  text[n] = '\0';
}

// A number left operand never combines with a string.
zu_var *zu_str::add(zu_var &r) { return r.str_add(*this); }
zu_var *zu_str::sub(zu_var &r) { return r.str_sub(*this); }
zu_var *zu_str::mul(zu_var &r) { return r.str_mul(*this); }
zu_var *zu_str::div(zu_var &r) { return r.str_div(*this); }
zu_var *zu_str::pow(zu_var &r) { return r.str_pow(*this); }
zu_var *zu_str::assign(zu_var &r) { return r.str_assign(*this); }
bool zu_str::compare(zu_var &r, int code) { return r.str_compare(*this, code); }

zu_var *zu_str::float_add(zu_float &) { raise(E_ARITH_STRING); }
zu_var *zu_str::float_sub(zu_float &) { raise(E_ARITH_STRING); }
zu_var *zu_str::float_mul(zu_float &) { raise(E_ARITH_STRING); }
zu_var *zu_str::float_div(zu_float &) { raise(E_ARITH_STRING); }
zu_var *zu_str::float_pow(zu_float &) { raise(E_ARITH_STRING); }
zu_var *zu_str::float_assign(zu_float &) { raise(E_ARITH_STRING); }
bool zu_str::float_compare(zu_float &, int) { raise(E_COMPARE_KINDS); }

zu_var *zu_str::int_add(zu_int &) { raise(E_ARITH_STRING); }
zu_var *zu_str::int_sub(zu_int &) { raise(E_ARITH_STRING); }
zu_var *zu_str::int_mul(zu_int &) { raise(E_ARITH_STRING); }
zu_var *zu_str::int_div(zu_int &) { raise(E_ARITH_STRING); }
zu_var *zu_str::int_pow(zu_int &) { raise(E_ARITH_STRING); }
zu_var *zu_str::int_assign(zu_int &) { raise(E_ARITH_STRING); }
bool zu_str::int_compare(zu_int &, int) { raise(E_COMPARE_KINDS); }

// Concatenation has no length limit of its own; only a total beyond the
// 32-bit count is refused, as the memory exhaustion it would be.
zu_var *zu_str::str_add(zu_str &l) {
  unsigned left = l.text.count() - 1;
  if (text.count() > ~0u - left) throw std::bad_alloc();
  l.account(left + text.count());
  zu_type_string joined(left + text.count());
  std::memcpy(joined.data(), l.text.data(), left);
  std::memcpy(joined.data() + left, text.data(), text.count());
  l.text = std::move(joined);
  return &l;
}
void zu_str::append(const char *bytes, unsigned n) {
  unsigned count = text.count();
  if (n > ~0u - count) throw std::bad_alloc();
  account(count + n);
  zu_type_string joined(count + n);
  std::memcpy(joined.data(), text.data(), count - 1);
  if (n) std::memcpy(joined.data() + count - 1, bytes, n);
  joined[count - 1 + n] = '\0';
  text = std::move(joined);
}

zu_var *zu_str::str_sub(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_str::str_mul(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_str::str_div(zu_str &) { raise(E_ARITH_STRING); }
zu_var *zu_str::str_pow(zu_str &) { raise(E_ARITH_STRING); }
// A whole copy by count, without the 4095 cut; the same object is left alone.
zu_var *zu_str::str_assign(zu_str &l) {
  if (&l != this) {
    l.account(text.count());
    l.text = text;
  }
  return &l;
}

bool compare_texts(const char *a, unsigned n, const char *b, unsigned m, int code) {
  switch (code) {
    case 0: return string_less(a, n, b, m);
    case 1: return string_greater(a, n, b, m);
    case 2: return string_equal(a, n, b, m);
    case 3: return !string_greater(a, n, b, m);
    case 4: return !string_less(a, n, b, m);
    default: return !string_equal(a, n, b, m);
  }
}

bool zu_str::str_compare(zu_str &l, int code) {
  if (code < 0 || code > 5) raise(E_INCOMPATIBLE);
  return compare_texts(l.text.data(), l.text.count() - 1, text.data(), text.count() - 1, code);
}

zu_var *zu_str::negate() { raise(E_NEG_STRING); }
bool zu_str::is_zero() { raise(E_ZERO_STRING); }
// Through the zero-terminated constructor: a copy keeps 4095 characters.
zu_var *zu_str::clone() { return new zu_str(text.data()); }
int zu_str::type_code() { return T_STR; }

void zu_str::write(std::ostream *stream) {
  if (stream == nullptr || !stream->good()) raise(E_WRITE_STREAM);
  *stream << text.data();
}

void zu_str::append_argument(zu_par &par, int position) {
  std::int32_t n = par.descrc[0];
  if (n >= kArgumentSlots) raise(E_TOO_MANY_ARGS);
  par.parc_charge.set(par.parc->size() + text.count());
  par.parc->append(text.data(), text.count() - 1);
  par.parc->push_back('\0');
  par.descrc[0] = n + 1;
  par.descrc[n + 1] = position;
}

float zu_str::get_float() { raise(E_STR_TO_FLOAT); }
std::int32_t zu_str::get_int() { raise(E_STR_TO_INT); }
const char *zu_str::get_string() { return text.data(); }
unsigned zu_str::size() { return text.count() - 1; }

}  // namespace zu
