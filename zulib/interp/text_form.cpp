// text_form.cpp - the forms' strings: text operands read as reading copies
// them, IF's string comparisons, PRINT's strings, and IF's
// compare-and-jump of a scalar with a scalar or a number.
#include "interp/text_form.h"

#include <cstring>
#include <ostream>
#include <string_view>

#include "base/zu_meter.h"
#include "interp/form_compiler.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_api.h"
#include "symbols/zu_varbase.h"
#include "values/zu_numeric.h"
#include "values/zu_str.h"

namespace zu {

namespace {

// What the string value reading makes of a text of `length` characters
// takes from the account.
std::uint64_t value_bytes(unsigned length) { return std::uint64_t{length} + 1 + kBlockBytes; }

// Zero-terminated text cut as a program's copy of a string value cuts it:
// at its first zero and at the longest copied string.
unsigned copied_length(const char *data) {
  return static_cast<unsigned>(strnlen(data, kMaxCopiedString));
}

// The text of operand `o`, as the value reading makes of it holds it;
// `numbers` are its numbers, `buffer` room for a number's text. False
// where reading would raise. An element is selected, as reading selects it.
bool text_of(const zu_code &o, const zu_number *numbers, char *buffer, const zu_tarvo &t,
             const char *&data, unsigned &length) {
  switch (o.n & kTextKind) {
    case TEXT_LITERAL:
      data = t.program_lexer.text_bytes() + o.x().to[0];
      length = o.x().to[1];
      return true;
    case TEXT_SCALAR: {
      const zu_var *v = o.x().scalar->value.get();
      if (v == nullptr || v->tag != T_STR) return false;
      data = static_cast<const zu_str *>(v)->text.data();
      length = copied_length(data);
      return true;
    }
    case TEXT_ELEMENT: {
      zu_vararray &a = *o.x().array;
      unsigned at;
      if (!element_of(a, numbers, unsigned{o.n} >> kTextNumbersShift, at)) return false;
      a.current = at;
      const zu_element_string &s = a.string_at(at);
      data = s.count() != 0 ? s.data() : "";
      length = copied_length(data);
      return true;
    }
    default: {
      const zu_number &n = numbers[0];
      length = o.x().direct->text_of_number(n.is_int, n.i, n.f, buffer);
      data = buffer;
      return true;
    }
  }
}

}  // namespace

std::uint32_t run_if_text(const zu_code *o, const zu_number *top, zu_tarvo &t) {
  const zu_code &left = o[1], &right = o[2];
  const zu_number *right_numbers = top - (right.n >> kTextNumbersShift);
  const zu_number *left_numbers = right_numbers - (left.n >> kTextNumbersShift);
  char left_buffer[kDirectText], right_buffer[kDirectText];
  const char *a, *b;
  unsigned n, m;
  if (!text_of(left, left_numbers, left_buffer, t, a, n) ||
      !text_of(right, right_numbers, right_buffer, t, b, m))
    return kRefused;
  // Reading holds both values at once, each a string value counted
  // against the account: where they would pass a memory limit, it raises 83.
  if (!zu_meter::active_fits(value_bytes(n) + value_bytes(m))) return kRefused;
  if (compare_texts(a, n, b, m, o->n)) return o->x().to[0];
  return o->x().to[1] != 0 ? o->x().to[1] : kRefused;  // 0: not known, read
}

std::uint32_t run_if_scalar(const zu_code *o) {
  const zu_var *v = o->x().scalar->value.get();
  if (v == nullptr || v->tag != o->n) return kRefused;
  const zu_code &right = o[1], &test = o[2];
  zu_number r;
  if (right.code == OP_SCALAR) {
    const zu_var *w = right.x().scalar->value.get();
    if (w == nullptr || w->tag != right.n) return kRefused;
    r = number_of(w);
  } else {
    r = right.n != 0 ? int_number(right.w.i) : float_number(right.w.f);
  }
  if (compare_numbers(number_of(v).wide(), r.wide(), test.n)) return test.x().to[0];
  return test.x().to[1] != 0 ? test.x().to[1] : kRefused;
}

bool run_print_string(const zu_code *o, const zu_number *stack, std::ostream *out,
                      const zu_tarvo &t) {
  if (out == nullptr || !out->good()) return false;
  char buffer[kDirectText];
  const char *data = "";
  unsigned length = 0;
  (void)text_of(o[1], stack + o->n, buffer, t, data, length);  // OP_PRINT_CHECK found it
  // As a string value writes itself: up to its first zero.
  if (const void *zero = std::memchr(data, '\0', length))
    length = static_cast<unsigned>(static_cast<const char *>(zero) - data);
  *out << std::string_view(data, length);
  return true;
}

bool run_print_check(const zu_form &form, const zu_code *o, const zu_number *stack,
                     const zu_tarvo &t) {
  char buffer[kDirectText];
  const char *data;
  unsigned length;
  for (const zu_code *end = form.ops() + form.count; ++o != end;)
    if (o->code == OP_PRINT_STRING && !text_of(o[1], stack + o->n, buffer, t, data, length))
      return false;
  return true;
}

}  // namespace zu
