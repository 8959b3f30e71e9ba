// evaluator.cpp - expressions evaluated while they are read: three binary
// levels over the primary, with the number literals' conversions.
#include "interp/evaluator.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <memory>
#include <new>
#include <system_error>

#include "interp/builtins.h"
#include "interp/variable_resolution.h"
#include "interp/zu_arguments.h"
#include "interp/zu_tarvo.h"
#include "lex/zu_lex.h"
#include "symbols/zu_api.h"
#include "symbols/zu_varbase.h"
#include "values/zu_arith.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

namespace zu {

namespace {

// Counts one level of nesting on the interpreter, refusing with 3 beyond
// kMaxExpressionDepth so that deep text cannot exhaust the stack; the level
// is given back when the primary ends, also while an error unwinds.
class depth_guard {
 public:
  explicit depth_guard(zu_tarvo *interp) : interp_(interp) {
    if (interp_ == nullptr) return;
    if (interp_->expression_depth >= kMaxExpressionDepth) raise(E_SYNTAX);
    ++interp_->expression_depth;
  }
  ~depth_guard() {
    if (interp_ != nullptr) --interp_->expression_depth;
  }
  depth_guard(const depth_guard &) = delete;
  depth_guard &operator=(const depth_guard &) = delete;

 private:
  zu_tarvo *interp_;
};

// Combines L (in `left`) with R (in `right`) in place; the operand that
// holds the result ends in `left`. Two numbers meet in the one arithmetic
// of numbers without a virtual call; anything else goes through the values'
// own operations. The divisor is tested before the kinds meet: a string
// divisor reports 51.
void combine(int op, zu_savewrapper &left, zu_savewrapper &right) {
  zu_var *l = left.get();
  zu_var *r = right.get();
  if (is_number(l) && is_number(r)) {
    if (combine_numbers(op - LK_PLUS, *l, *r) == l) {
      dispose(right.release());
    } else {
      dispose(left.release());
      left.setptr(right.release());
    }
    return;
  }
  zu_var *result;
  switch (op) {
    case LK_PLUS: result = l->add(*r); break;
    case LK_MINUS: result = l->sub(*r); break;
    case LK_MUL: result = l->mul(*r); break;
    case LK_DIV:
      if (r->is_zero()) raise(E_DIVIDE_BY_ZERO);
      result = l->div(*r);
      break;
    default: result = l->pow(*r); break;
  }
  if (result == l) {
    right.reset();
  } else {
    left.reset();
    left.setptr(right.release());
  }
}

// The operation of the operator read at `at`; when it fails, the operator
// is the place of the error, not the lexeme after its right operand.
void apply(zu_lex &lex, const zu_pos &at, int op, zu_savewrapper &left, zu_savewrapper &right) {
  lex.blame(at, [&] { combine(op, left, right); });
}

// Decimal digits; a value beyond 2147483647 saturates to it, as the
// standard stream extraction of an int does.
std::int32_t decimal_value(const char *t, unsigned length_with_zero) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i + 1 < length_with_zero && t[i] >= '0' && t[i] <= '9'; ++i) {
    v = v * 10u + static_cast<std::uint64_t>(t[i] - '0');
    if (v > 2147483647u) return 2147483647;
  }
  return static_cast<std::int32_t>(v);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "0x" and 1 to 4092 digits, read as a 32-bit pattern. More than eight
// digits keep the value modulo 2^32, that is their last eight.
std::int32_t hex_value(const char *t, unsigned length_with_zero) {
  unsigned n = length_with_zero - 1;
  if (n < 3 || n >= 4095) raise(E_HEX_FORMAT);
  std::uint32_t v = 0;
  for (unsigned i = 2; i < n; ++i) {
    int d = hex_digit(t[i]);
    if (d < 0) raise(E_HEX_FORMAT);
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(v);
}

// Digits with one point, read to the nearest single-precision value. A
// lone "." is 0.0; a value beyond the float range becomes the largest
// float, as the stream extraction gives, and one too small becomes 0.0.
float float_value(const char *t, unsigned length_with_zero) {
  const char *end = t + (length_with_zero - 1);
  float f = 0.0f;
  std::from_chars_result r = std::from_chars(t, end, f);
  if (r.ec == std::errc::result_out_of_range) {
    for (const char *p = t; p < end && *p != '.'; ++p)
      if (*p >= '1' && *p <= '9') return FLT_MAX;
    return 0.0f;
  }
  return f;
}

// Reading a variable works on a copy; a string copy keeps 4095 characters.
zu_var *copy_of(zu_savewrapper &slot) {
  zu_var *v = slot.get();
  if (v == nullptr) raise(E_UNDEFINED);
  return copy_value(v);
}

// The direct form of a built-in applied to `argument`, into the empty
// slot; false, with nothing done, where it has none for a value of that
// kind (its callback then raises).
bool direct_call(const zu_direct_forms &d, zu_var &argument, zu_savewrapper &slot) {
  if (argument.tag == T_STR) {
    if (d.int_of_text == nullptr) return false;
    const zu_type_string &text = static_cast<zu_str &>(argument).text;
    slot.setptr(new zu_int(length_direct(d, text.data(), text.count())));
    return true;
  }
  zu_number n = number_of(&argument);
  zu_number result;
  if (number_direct(d, n, result)) {
    if (result.is_int) slot.setptr(new zu_int(result.i));
    else slot.setptr(new zu_float(result.f));
    return true;
  }
  if (d.text_of_number == nullptr) return false;
  char text[kDirectText];
  unsigned length = d.text_of_number(n.is_int, n.i, n.f, text);
  slot.setptr(new zu_str(text, length + 1));
  return true;
}

// A call. A built-in with a direct form written NAME(expression) is
// computed from the argument's value without an argument record; any
// other list is read into one, from wherever that reading got to, and the
// callback called.
void call_function(zu_lex &lex, zu_api &f, zu_savewrapper &slot, zu_tarvo &t) {
  zu_pos name_at = lex.lexeme_start();
  zu_par par;
  if (!f.direct.any()) {
    collect_arguments(par, lex, f.wants_text);
  } else {
    lex.next();
    zu_pos start = lex.tell();
    zu_savewrapper first;
    bool evaluated = false;
    if (lex.kind() == LK_LPAREN) {
      int k = lex.next();
      if (k != LK_RPAREN && k != LK_COMMA && k != LK_EOL && k != LK_EOT) {
        evaluate_expression(lex, first);
        if (lex.kind() == LK_RPAREN && direct_call(f.direct, *first.get(), slot)) return;
        evaluated = true;
      }
    }
    par.allocate(f.wants_text);
    read_arguments(par, lex, f.wants_text, start, evaluated ? &first : nullptr);
  }
  // A call that fails is the function's fault: the place is its name.
  lex.blame(name_at, [&] { f.call(t.handle(), t.host_calls, par, slot); });
}

void evaluate_sum(zu_lex &lex, zu_savewrapper &slot);

}  // namespace

// A number lexeme's value, converted as reading converts it every time;
// raises 55 for a bad hexadecimal number.
zu_number literal_value(const zu_lex &lex) {
  switch (lex.kind()) {
    case LK_DEC: return int_number(decimal_value(lex.text(), lex.text_length()));
    case LK_HEX: return int_number(hex_value(lex.text(), lex.text_length()));
    default: return float_number(float_value(lex.text(), lex.text_length()));
  }
}

void evaluate_expression(zu_lex &lex, zu_savewrapper &slot) { evaluate_sum(lex, slot); }

namespace {

void evaluate_sum(zu_lex &lex, zu_savewrapper &slot) {
  evaluate_term(lex, slot);
  zu_savewrapper right;
  while (lex.kind() == LK_PLUS || lex.kind() == LK_MINUS) {
    int op = lex.kind();
    zu_pos at = lex.lexeme_start();
    lex.next();
    evaluate_term(lex, right);
    apply(lex, at, op, slot, right);
  }
}

}  // namespace

void evaluate_term(zu_lex &lex, zu_savewrapper &slot) {
  evaluate_power(lex, slot);
  zu_savewrapper right;
  while (lex.kind() == LK_MUL || lex.kind() == LK_DIV) {
    int op = lex.kind();
    zu_pos at = lex.lexeme_start();
    lex.next();
    evaluate_power(lex, right);
    apply(lex, at, op, slot, right);
  }
}

// Left-associative: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2.
void evaluate_power(zu_lex &lex, zu_savewrapper &slot) {
  evaluate_primary(lex, slot);
  zu_savewrapper right;
  while (lex.kind() == LK_POW) {
    zu_pos at = lex.lexeme_start();
    lex.next();
    evaluate_primary(lex, right);
    apply(lex, at, LK_POW, slot, right);
  }
}

// Unary "+" takes a whole expression (2 * +3 + 4 is 14), unary "-" only a
// power (-2 ^ 2 is -4). Every other primary ends by reading the lexeme
// after it.
void evaluate_primary(zu_lex &lex, zu_savewrapper &slot) {
  if (!slot.empty()) raise(E_PRIMARY_SLOT);
  zu_tarvo *t = interp_of(lex);
  depth_guard depth(t);
  switch (lex.kind()) {
    case LK_PLUS:
      lex.next();
      evaluate_expression(lex, slot);
      return;
    case LK_MINUS: {
      zu_pos at = lex.lexeme_start();
      lex.next();
      evaluate_power(lex, slot);
      lex.blame(at, [&] { slot.get()->negate(); });
      return;
    }
    case LK_LPAREN:
      lex.next();
      evaluate_expression(lex, slot);
      if (lex.kind() != LK_RPAREN) raise(E_MISSING_RPAREN);
      break;
    case LK_STRING:  // the characters between the quotes
      slot.setptr(new zu_str(lex.text() + 1, lex.text_length() - 2));
      break;
    case LK_DEC:
    case LK_HEX:
    case LK_FLOAT: {
      zu_number n = literal_value(lex);
      if (n.is_int) slot.setptr(new zu_int(n.i));
      else slot.setptr(new zu_float(n.f));
      break;
    }
    case LK_FUNC:
      // The call's result is the value; the list leaves the lexer on ")"
      // or before the end of line that ended it, read again below.
      call_function(lex, *lex.function(), slot, *t);
      break;
    case LK_SCALAR: slot.setptr(copy_of(lex.scalar()->value)); break;
    case LK_ARRAY: slot.setptr(existing_variable(lex)->place().copy()); break;
    case LK_NEWNAME: raise(E_UNDEFINED);
    default: raise(E_MISSING_PRIMARY);
  }
  lex.next();
}

}  // namespace zu
