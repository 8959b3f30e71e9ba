// evaluator.cpp - the reading back end of the expression grammar: values
// computed while they are read (a call's arguments into its record), and
// the number literals' conversions.
#include "interp/evaluator.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <memory>
#include <new>
#include <system_error>

#include "interp/builtins.h"
#include "interp/expression_grammar.h"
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

// The reading back end of the grammar: each piece is computed as soon as
// it is read, into zu_savewrapper slots, and wrong text raises with the
// place reading has always given.
struct expression_reader {
  using value = zu_savewrapper;
  using indices = unsigned[kMaxDimensions];

  // The interpreter the nesting is counted on and a call made through;
  // null for a plain lexer, which counts nothing.
  zu_tarvo *t;

  static constexpr bool ok() { return true; }
  [[noreturn]] static void refuse(int code) { raise(code); }
  static void expression_end() {}

  // A primary's slot must be empty (an internal fault otherwise), and its
  // level counts towards the depth limit.
  struct nesting {
    nesting(expression_reader &r, const zu_savewrapper &slot) : depth(check(r, slot)) {}
    static zu_tarvo *check(expression_reader &r, const zu_savewrapper &slot) {
      if (!slot.empty()) raise(E_PRIMARY_SLOT);
      return r.t;
    }
    depth_guard depth;
  };

  static zu_pos mark(const zu_lex &lex) { return lex.lexeme_start(); }

  struct operator_read {
    int op;
    zu_pos at;
  };
  static operator_read operator_here(const zu_lex &lex) { return {lex.kind(), lex.lexeme_start()}; }
  // The operation of the operator read at `at`; when it fails, the
  // operator is the place of the error, not the lexeme after its right
  // operand.
  static void binary(zu_lex &lex, const operator_read &o, zu_savewrapper &left,
                     zu_savewrapper &right) {
    lex.blame(o.at, [&] { combine(o.op, left, right); });
  }

  static zu_pos negate_here(const zu_lex &lex) { return lex.lexeme_start(); }
  static void negate(zu_lex &lex, const zu_pos &at, zu_savewrapper &slot) {
    lex.blame(at, [&] { slot.get()->negate(); });
  }

  static void number(const zu_lex &, const zu_number &n, zu_savewrapper &slot) {
    if (n.is_int) slot.setptr(new zu_int(n.i));
    else slot.setptr(new zu_float(n.f));
  }
  // The characters between the quotes.
  static void string(const zu_lex &lex, zu_savewrapper &slot) {
    slot.setptr(new zu_str(lex.text() + 1, lex.text_length() - 2));
  }
  static void scalar(const zu_lex &lex, zu_savewrapper &slot) {
    slot.setptr(copy_of(lex.scalar()->value));
  }

  static zu_vararray *element_of(const zu_lex &lex) { return lex.array(); }
  static void element(zu_vararray *a, const indices &at, unsigned count, zu_savewrapper &slot) {
    a->select(at, count);
    slot.setptr(a->place().copy());
  }
  // An index is the integer of its value, from 1; a bad one is blamed on
  // the expression's first lexeme.
  static void index(zu_lex &lex, const zu_pos &at, zu_savewrapper &slot, indices &values,
                    unsigned i) {
    std::int32_t v = 0;
    lex.blame(at, [&] {
      v = slot.get()->get_int();
      if (v <= 0) raise(E_DIM_NEGATIVE);
    });
    values[i] = static_cast<unsigned>(v);
  }

  static zu_pos call_here(const zu_lex &lex) { return lex.lexeme_start(); }
  // The built-in's direct form of the one argument; false where it has
  // none for a value of that kind, and the list is read as any other.
  static bool call_direct(const zu_lex &, const zu_api &f, const zu_pos &, zu_savewrapper &first,
                          zu_savewrapper &slot) {
    return direct_call(f.direct, *first.get(), slot);
  }
  // An argument list goes into the call's record: each value, and its
  // text where the function wants it.
  struct argument_list {
    zu_par &par;
    bool texts;
  };
  static void comma(int) {}
  static void no_comma() {}
  static void line_ends_list(zu_lex &lex) { lex.back_to_lexeme_start(); }
  static void argument(zu_lex &lex, argument_list &list, zu_savewrapper &value, zu_pos start,
                       int position) {
    value.get()->append_argument(list.par, position);
    if (list.texts) append_source(*list.par.argtext, lex, start, lex.lexeme_start());
    list.par.argtext->push_back('\0');
    if (position + 1 > kMaxArguments) raise(E_TOO_MANY_ARGS);
  }
  static void arguments_end(argument_list &list) {
    list.par.argtext->push_back('\0');
    list.par.parc->push_back('\0');
  }

  void call_listed(zu_lex &lex, zu_api &f, const zu_pos &name_at, zu_savewrapper &slot) {
    zu_par par;
    collect_arguments(par, lex, f.wants_text);
    call(lex, f, name_at, par, slot);
  }
  void call_rest(zu_lex &lex, zu_api &f, const zu_pos &name_at, zu_pos start, zu_savewrapper *first,
                 zu_savewrapper &slot) {
    zu_par par;
    par.allocate(f.wants_text);
    read_arguments(par, lex, f.wants_text, start, first);
    call(lex, f, name_at, par, slot);
  }
  // A call that fails is the function's fault: the place is its name.
  void call(zu_lex &lex, zu_api &f, const zu_pos &name_at, zu_par &par, zu_savewrapper &slot) {
    lex.blame(name_at, [&] { f.call(t->handle(), t->host_calls, par, slot); });
  }
};

using reading = zu_expression_grammar<expression_reader>;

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

void evaluate_expression(zu_lex &lex, zu_savewrapper &slot) {
  expression_reader r{interp_of(lex)};
  reading::expression(lex, r, slot);
}

zu_index_vector read_index_list(zu_lex &lex) {
  unsigned values[kMaxDimensions];
  unsigned count = read_index_list(lex, values);
  return zu_index_vector(values, count);
}

// Positions are those of the stream: an argument's text starts just after
// the "(" or "," before it and ends where the lexeme that ended its
// expression began, so the blanks stay as written.
void read_arguments(zu_par &par, zu_lex &lex, bool texts, zu_pos start, zu_savewrapper *first) {
  expression_reader r{interp_of(lex)};
  expression_reader::argument_list list{par, texts};
  reading::arguments(lex, r, list, start, first);
}

unsigned read_index_list(zu_lex &lex, unsigned (&values)[kMaxDimensions]) {
  expression_reader r{interp_of(lex)};
  return reading::index_list(lex, r, values);
}

}  // namespace zu
