// evaluator.cpp - expressions evaluated while they are read: three binary
// levels over the primary, with the number literals' conversions.
#include "interp/evaluator.h"

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <memory>
#include <new>
#include <system_error>

#include "interp/variable_resolution.h"
#include "interp/zu_exprcode.h"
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

// The short form being built for the expression that lex is reading, or null.
zu_exprcode *recorder(const zu_lex &lex) {
  zu_tarvo *t = interp_of(lex);
  return t != nullptr ? t->recording : nullptr;
}

// Combines L (in `left`) with R (in `right`) in place. The operation
// returns whichever operand now holds the result; that one ends in `left`
// and the other is destroyed, so no value is allocated per operator. The
// divisor is tested before the kinds meet: a string divisor reports 51.
void combine(int op, zu_savewrapper &left, zu_savewrapper &right, zu_exprcode *rec) {
  zu_var *l = left.get();
  zu_var *r = right.get();
  if (op != LK_POW && is_number(l) && is_number(r)) {
    if (op == LK_DIV && widened(r) == 0.0) raise(E_DIVIDE_BY_ZERO);
    static constexpr int kArith[] = {A_ADD, A_SUB, A_MUL, A_DIV};
    static constexpr zu_exprcode::op_kind kCode[] = {zu_exprcode::ADD, zu_exprcode::SUB,
                                                     zu_exprcode::MUL, zu_exprcode::DIV};
    if (rec != nullptr) rec->binary(kCode[op - LK_PLUS]);
    if (arith(kArith[op - LK_PLUS], l, r) == l) {
      dispose(right.release());
    } else {
      dispose(left.release());
      left.setptr(right.release());
    }
    return;
  }
  if (rec != nullptr) rec->give_up();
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
  lex.blame(at, [&] { combine(op, left, right, recorder(lex)); });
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

// A number's value is converted the first time its lexeme is read and kept
// with the lexeme after that; a conversion that raises keeps nothing.
std::int32_t int_literal(zu_lex &lex, std::int32_t (*convert)(const char *, unsigned)) {
  zu_lexnote *note = lex.note();
  if (note != nullptr && note->tag == NOTE_INT) return note->value.i;
  std::int32_t v = convert(lex.text(), lex.text_length());
  if (note != nullptr) {
    note->tag = NOTE_INT;
    note->value.i = v;
  }
  return v;
}

float float_literal(zu_lex &lex) {
  zu_lexnote *note = lex.note();
  if (note != nullptr && note->tag == NOTE_FLOAT) return note->value.f;
  float v = float_value(lex.text(), lex.text_length());
  if (note != nullptr) {
    note->tag = NOTE_FLOAT;
    note->value.f = v;
  }
  return v;
}

// Reading a variable works on a copy; a string copy keeps 4095 characters.
zu_var *copy_of(zu_savewrapper &slot) {
  zu_var *v = slot.get();
  if (v == nullptr) raise(E_UNDEFINED);
  return copy_value(v);
}

void evaluate_sum(zu_lex &lex, zu_savewrapper &slot);

// The direct form of a built-in applied to `argument`, into the empty
// slot; false, with nothing done, where it has none for a value of that
// kind (its callback then raises).
bool direct_call(const zu_direct_forms &d, zu_var &argument, zu_savewrapper &slot) {
  if (argument.tag == T_STR) {
    if (d.int_of_text == nullptr) return false;
    // The callback's argument record would hold a copy of the text during
    // the call: it is counted alike.
    const zu_type_string &text = static_cast<zu_str &>(argument).text;
    zu_charge copy;
    copy.take(zu_meter::active(), text.count());
    slot.setptr(new zu_int(d.int_of_text(text.data())));
    return true;
  }
  bool is_int = argument.tag == T_INT;
  std::int32_t i = is_int ? static_cast<zu_int &>(argument).value : 0;
  float f = is_int ? 0.0f : static_cast<zu_float &>(argument).value;
  float x = as_float(is_int, i, f);
  if (d.float_of_number != nullptr) {
    slot.setptr(new zu_float(d.float_of_number(x)));
  } else if (d.int_of_number != nullptr) {
    slot.setptr(new zu_int(d.int_of_number(x)));
  } else if (d.text_of_number != nullptr) {
    char text[kDirectText];
    unsigned n = d.text_of_number(is_int, i, f, text);
    slot.setptr(new zu_str(text, n + 1));
  } else {
    return false;
  }
  return true;
}

// A call. A built-in with a direct form written NAME(expression) is
// computed from the argument's value without an argument record (and the
// short form being built takes it as a step); any other list is read
// into one, from wherever that reading got to, and the callback called.
void call_function(zu_lex &lex, zu_api &f, zu_savewrapper &slot, zu_tarvo &t, zu_exprcode *rec) {
  zu_pos name_at = lex.lexeme_start();
  zu_par par;
  if (!f.direct.any()) {
    if (rec != nullptr) rec->give_up();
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
        if (lex.kind() == LK_RPAREN && direct_call(f.direct, *first.get(), slot)) {
          if (rec != nullptr) rec->call(f.direct);
          return;
        }
        evaluated = true;
      }
    }
    if (rec != nullptr) rec->give_up();
    par.allocate(f.wants_text);
    read_arguments(par, lex, f.wants_text, start, evaluated ? &first : nullptr);
  }
  // A call that fails is the function's fault: the place is its name.
  lex.blame(name_at, [&] { f.call(t.handle(), t.host_calls, par, slot); });
}

}  // namespace

// An expression read before from the same place, of numbers and scalars
// only, is computed from its short form while the name tables are as they
// were; the lexer then moves on to the lexeme after it, as reading it
// would. Otherwise the text is read, and the short form built meanwhile.
namespace {

// Both forms of evaluate_expression: with `ToStack`, a number from the
// short form goes into `i` or `f` and is returned, else into the slot.
template <bool ToStack>
zu_var &evaluate_kept(zu_lex &lex, zu_savewrapper &slot, zu_int *i, zu_float *f) {
  zu_tarvo *t = interp_of(lex);
  std::uint32_t id = lex.memo_id_here();
  if (t == nullptr || id == zu_lexmemo::kNone || t->recording != nullptr || !slot.empty()) {
    evaluate_sum(lex, slot);
    return *slot.get();
  }
  std::uint64_t stamp = t->changes();
  if (auto *code = static_cast<zu_exprcode *>(lex.code(id, USE_EXPRESSION, stamp))) {
    if (!code->usable()) {  // not of numbers and scalars only: no use trying again
      evaluate_sum(lex, slot);
      return *slot.get();
    }
    if (t->expression_depth + code->depth <= kMaxExpressionDepth) {
      if constexpr (ToStack) {
        if (zu_var *v = code->run_into(*i, *f)) {
          lex.resume_at(code->end);
          return *v;
        }
      } else if (code->run(slot)) {
        lex.resume_at(code->end);
        return *slot.get();
      }
    }
  }
  std::unique_ptr<zu_exprcode> fresh;
  try {
    fresh = std::make_unique<zu_exprcode>();
  } catch (const std::bad_alloc &) {
    evaluate_sum(lex, slot);
    return *slot.get();
  }
  {
    zu_recording scope(*t, fresh.get());
    evaluate_sum(lex, slot);
    fresh->depth -= scope.base();
  }
  // A usable form also needs the lexeme after it in the memo, to go on from.
  if (fresh->usable() && lex.memo_id() == zu_lexmemo::kNone) fresh->give_up();
  fresh->end = lex.offset_of_lexeme();
  lex.keep_code(id, USE_EXPRESSION, std::move(fresh), stamp);
  return *slot.get();
}

}  // namespace

void evaluate_expression(zu_lex &lex, zu_savewrapper &slot) {
  evaluate_kept<false>(lex, slot, nullptr, nullptr);
}

zu_var &evaluate_expression(zu_lex &lex, zu_savewrapper &slot, zu_int &i, zu_float &f) {
  return evaluate_kept<true>(lex, slot, &i, &f);
}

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
  zu_exprcode *rec = t != nullptr ? t->recording : nullptr;
  if (rec != nullptr) rec->reached_depth(t->expression_depth);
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
      if (rec != nullptr) rec->negate();
      return;
    }
    case LK_LPAREN:
      lex.next();
      evaluate_expression(lex, slot);
      if (lex.kind() != LK_RPAREN) raise(E_MISSING_RPAREN);
      break;
    case LK_STRING:  // the characters between the quotes
      if (rec != nullptr) rec->give_up();
      slot.setptr(new zu_str(lex.text() + 1, lex.text_length() - 2));
      break;
    case LK_DEC: {
      std::int32_t v = int_literal(lex, decimal_value);
      if (rec != nullptr) rec->push_int(v);
      slot.setptr(new zu_int(v));
      break;
    }
    case LK_HEX: {
      std::int32_t v = int_literal(lex, hex_value);
      if (rec != nullptr) rec->push_int(v);
      slot.setptr(new zu_int(v));
      break;
    }
    case LK_FLOAT: {
      float v = float_literal(lex);
      if (rec != nullptr) rec->push_float(v);
      slot.setptr(new zu_float(v));
      break;
    }
    case LK_FUNC:
      // The call's result is the value; the list leaves the lexer on ")"
      // or before the end of line that ended it, read again below.
      call_function(lex, *lex.function(), slot, *t, rec);
      break;
    case LK_SCALAR:
      slot.setptr(copy_of(lex.scalar()->value));
      if (rec != nullptr) {
        if (is_number(slot.get())) rec->push_scalar(lex.scalar());
        else rec->give_up();
      }
      break;
    case LK_ARRAY: {
      zu_vararray *a = lex.array();
      slot.setptr(existing_variable(lex)->place().copy());
      if (rec != nullptr) {
        if (a->kind() != T_STR) rec->push_element(a, a->dims.count());
        else rec->give_up();
      }
      break;
    }
    case LK_NEWNAME:
      raise(E_UNDEFINED);
    default:
      raise(E_MISSING_PRIMARY);
  }
  lex.next();
}

}  // namespace zu
