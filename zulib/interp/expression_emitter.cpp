// expression_emitter.cpp - the emitting back end of the expression grammar:
// a form's operations for an expression, or no form where they have none.
#include <cstring>

#include "interp/builtins.h"
#include "interp/evaluator.h"
#include "interp/expression_grammar.h"
#include "interp/form_compiler.h"
#include "interp/host_call_form.h"
#include "interp/text_form.h"
#include "interp/zu_tarvo.h"
#include "lex/zu_lex.h"
#include "symbols/zu_api.h"
#include "symbols/zu_varbase.h"

namespace zu {

namespace {

// Operations go into the builder as the grammar reads; whatever reading
// would do that no operation does (a string, a new name, a call with a
// list, wrong text, a kind the form cannot hold) fails the builder, and
// the statement is read every time. A number's kind (integer or float) is
// known as it is pushed: the names carry it, and a scalar found holding
// another kind makes the form refuse.
//
// Strings have operations of their own in two places, both the outermost
// primary of what the statement reads (depth 1; a string anywhere deeper
// fails as always): an operand of IF or an item of PRINT, read in `TEXTS`
// (a literal, a string scalar or element, a built-in's text of a number:
// an OP_TEXT_OPERAND handed back to the statement, its numbers pushed),
// and the right side of `S$ = S$ + piece + ...`, read in `PIECES` (the
// target first, then each piece's operation, joined by "+" alone).
struct expression_emitter {
  enum mode_t { NUMBERS, TEXTS, PIECES };
  // What a level leaves: its numbers are on the form's stack; a string
  // read at the outermost level is `text` (in `TEXTS`: the operand, not yet
  // added), or the pieces gathered so far (in `PIECES`).
  struct value {
    zu_op text;
    bool is_text = false;
    unsigned written = 0;  // a literal's characters up to a zero among them
  };
  struct indices {};

  zu_formbuilder &b;
  int depth = 0;  // of the primary being read, as reading counts it
  mode_t mode = NUMBERS;
  const zu_varone *target = nullptr;  // PIECES: the scalar appended to
  unsigned pieces = 0;                // PIECES: the pieces read, the target first

  bool ok() const { return !b.failed(); }
  void refuse(int) { b.fail(); }
  // The primary being read is a string operand of the statement.
  bool outermost(mode_t m) const { return mode == m && depth == 1; }
  // In PIECES, the outermost primaries are the target and its pieces, and
  // nothing else: a number there fails.
  bool number_here() {
    if (!outermost(PIECES)) return true;
    b.fail();
    return false;
  }
  // A text (D2STR$) is only a length's argument.
  void expression_end() {
    if (b.text_on_top) b.fail();
  }

  // The depth limit, beyond which reading raises; a text on top takes no
  // further operand.
  struct nesting {
    nesting(expression_emitter &e, const value &) : e_(e) {
      if (++e_.depth > kMaxExpressionDepth) {
        e_.b.fail();
      } else {
        e_.b.reached_depth(e_.depth);
        if (e_.b.text_on_top) e_.b.fail();
      }
    }
    ~nesting() { --e_.depth; }
    nesting(const nesting &) = delete;
    nesting &operator=(const nesting &) = delete;
    expression_emitter &e_;
  };

  static int mark(const zu_lex &) { return 0; }

  struct operator_read {
    zu_op o;
    unsigned before;  // operations made before the right operand
  };
  operator_read operator_here(const zu_lex &lex) const {
    return {op_here(OP_ARITH, lex, static_cast<unsigned char>(lex.kind() - LK_PLUS)), b.count()};
  }
  // Two integers make an integer operation; a right operand that is one
  // number or one scalar is taken into the operation. Of strings, only
  // pieces are joined, by "+", their operations made as they were read.
  void binary(const zu_lex &, operator_read r, value &v, value &w) {
    if (v.is_text || w.is_text) {
      if (mode != PIECES || !v.is_text || !w.is_text || r.o.n != 0) b.fail();
      w.is_text = false;  // the grammar reads the next right operand into it
      return;
    }
    if (b.failed() || b.text_on_top) return b.fail();
    zu_op &o = r.o;
    bool ints = b.top_int() && b.top_int(1);
    if (ints) o.n |= kArithInts;
    if (b.count() == r.before + 1 &&
        (b.ops()[r.before].code == OP_NUMBER || b.ops()[r.before].code == OP_SCALAR)) {
      zu_op right = b.take_last();
      o.code = right.code == OP_NUMBER ? OP_ARITH_NUMBER : OP_ARITH_SCALAR;
      if (right.code == OP_NUMBER ? right.n != 0 : right.n == T_INT) o.n |= kArithIntRight;
      o.v = right.v;
      b.add(o, 0);
    } else {
      b.add(o, -1);
    }
    b.set_top_int(ints);
  }

  static zu_op negate_here(const zu_lex &lex) { return op_here(OP_NEGATE, lex); }
  void negate(const zu_lex &, const zu_op &o, value &v) {
    if (b.text_on_top || v.is_text) return b.fail();
    bool is_int = b.top_int();
    b.add(o, 0);
    b.set_top_int(is_int);
  }

  void number(const zu_lex &lex, const zu_number &n, value &) {
    if (!number_here()) return;
    zu_op o = op_here(OP_NUMBER, lex, n.is_int ? 1 : 0);
    if (n.is_int) o.v.i = n.i;
    else o.v.f = n.f;
    b.add(o, 1);
    b.set_top_int(n.is_int);
  }
  // A literal: its characters between the quotes, found in the text.
  void string(const zu_lex &lex, value &v) {
    if (outermost(TEXTS)) {
      v.text = op_here(OP_TEXT_OPERAND, lex, TEXT_LITERAL);
      unsigned count;
      v.text.v.to[0] = literal_chars(lex, count);
      v.text.v.to[1] = count;
      // As a string value of the literal writes itself: up to a zero.
      const char *chars = lex.text() + 1;
      const void *zero = std::memchr(chars, '\0', count);
      v.written =
          zero != nullptr ? static_cast<unsigned>(static_cast<const char *>(zero) - chars) : count;
      v.is_text = true;
    } else if (outermost(PIECES) && pieces != 0) {
      zu_op o = op_here(OP_PIECE_LITERAL, lex);
      unsigned count;
      o.v.to[0] = literal_chars(lex, count);
      o.v.to[1] = count;
      b.add(o, 0);
      ++pieces;
      v.is_text = true;
    } else {
      b.fail();
    }
  }
  void scalar(const zu_lex &lex, value &slot) {
    zu_var *v = lex.scalar()->value.get();
    if (v != nullptr && v->tag == T_STR) return string_scalar(lex, slot);
    if (!number_here()) return;
    if (v == nullptr) return b.fail();
    // The kind it holds now; the form refuses when it holds another.
    zu_op o = op_here(OP_SCALAR, lex, v->tag);
    o.v.scalar = lex.scalar();
    b.add(o, 1);
    b.set_top_int(v->tag == T_INT);
  }
  // The target heads the pieces (it is appended to, not read); any string
  // scalar may follow it.
  void string_scalar(const zu_lex &lex, value &v) {
    if (outermost(TEXTS)) {
      v.text = op_here(OP_TEXT_OPERAND, lex, TEXT_SCALAR);
      v.text.v.scalar = lex.scalar();
    } else if (outermost(PIECES) && (pieces != 0 || lex.scalar() == target)) {
      if (pieces++ != 0) {
        zu_op o = op_here(OP_PIECE_SCALAR, lex);
        o.v.scalar = lex.scalar();
        b.add(o, 0);
      }
    } else {
      return b.fail();
    }
    v.is_text = true;
  }

  // The indices are pushed in order, then popped by the element's
  // operation; a string element is an operand of its own.
  zu_op element_of(const zu_lex &lex) {
    zu_vararray *a = lex.array();
    zu_op o = op_here(OP_ELEMENT, lex);
    o.v.array = a;
    if (outermost(PIECES) || (a->kind() == T_STR && !outermost(TEXTS))) b.fail();
    return o;
  }
  void element(zu_op o, const indices &, unsigned count, value &v) {
    if (o.v.array->kind() == T_STR) {
      o.code = OP_TEXT_OPERAND;
      o.n = static_cast<unsigned char>(TEXT_ELEMENT | count << kTextNumbersShift);
      v.text = o;
      v.is_text = true;
      return;
    }
    o.n = static_cast<unsigned char>(count);
    b.add(o, 1 - static_cast<int>(count));
    b.set_top_int(o.v.array->kind() == T_INT);
  }
  static void index(const zu_lex &, int, value &, indices &, unsigned) {}

  // A built-in's direct form of a number; a text result (D2STR$) only as
  // the argument of a length (LEN%).
  static zu_op call_here(const zu_lex &lex) {
    zu_op o = op_here(OP_CALL, lex);
    o.v.direct = &lex.function()->direct;
    return o;
  }
  bool call_direct(const zu_lex &, const zu_api &f, zu_op o, value &, value &v) {
    if (b.failed()) return false;
    const zu_direct_forms &d = f.direct;
    if (outermost(TEXTS) && d.text_of_number != nullptr && d.float_of_number == nullptr &&
        d.int_of_number == nullptr) {
      // Its argument's number stays on the stack for the operand.
      if (b.text_on_top) b.fail();
      o.code = OP_TEXT_OPERAND;
      o.n = static_cast<unsigned char>(TEXT_NUMBER | 1u << kTextNumbersShift);
      v.text = o;
      v.is_text = true;
      return true;
    }
    if (outermost(PIECES)) {
      if (d.text_of_number == nullptr || b.text_on_top || pieces == 0) {
        b.fail();
        return true;
      }
      o.code = OP_PIECE_TEXT;
      b.add(o, -1);
      ++pieces;
      v.is_text = true;
      return true;
    }
    if (b.text_on_top) {
      if (d.int_of_text == nullptr) {
        b.fail();
        return true;
      }
      b.text_on_top = false;
      o.code = OP_LENGTH;
      b.add(o, 1);
      b.set_top_int(true);
    } else if (d.float_of_number != nullptr || d.int_of_number != nullptr) {
      b.add(o, 0);
      b.set_top_int(d.float_of_number == nullptr);
    } else if (d.text_of_number != nullptr) {
      o.code = OP_TEXT;
      if (b.add(o, -1)) b.text_on_top = true;
    } else {
      b.fail();
    }
    return true;
  }
  // A host function (or a built-in without a direct form): its call's
  // operations, which a form keeps only as a statement or the whole right
  // side of an assignment (host_calls_fit).
  void call_listed(zu_lex &lex, const zu_api &, const zu_op &, value &) {
    if (number_here()) compile_host_call(lex, b, depth);
  }
  // A host call's argument list: its plain spelling alone, "(" and ")"
  // with nothing or expressions separated by "," between them.
  using argument_list = zu_host_arguments;
  void comma(int position) {
    if (position == 0) b.fail();
  }
  void no_comma() { b.fail(); }
  void line_ends_list(const zu_lex &) { b.fail(); }
  void argument(const zu_lex &lex, argument_list &list, const value &, zu_pos start, int position) {
    if (b.failed() || position >= kMaxArguments) return b.fail();  // reading raises 41
    list.add(b, offset_of(start), offset_of(lex.lexeme_start()));
  }
  static void arguments_end(const argument_list &) {}
  static std::uint32_t offset_of(zu_pos p) { return static_cast<std::uint32_t>(std::streamoff(p)); }

  // An argument list the built-in's direct form does not take: no form.
  void call_rest(const zu_lex &, const zu_api &, const zu_op &, zu_pos, value *, value &) {
    b.fail();
  }
};

using emitting = zu_expression_grammar<expression_emitter>;

}  // namespace

void compile_expression(zu_lex &lex, zu_formbuilder &b) {
  expression_emitter e{b};
  expression_emitter::value v;
  emitting::expression(lex, e, v);
}

bool compile_operand(zu_lex &lex, zu_formbuilder &b, zu_op &operand, unsigned *written) {
  expression_emitter e{b};
  e.mode = expression_emitter::TEXTS;
  expression_emitter::value v;
  emitting::expression(lex, e, v);
  operand = v.text;
  if (written != nullptr) *written = v.written;
  return v.is_text;
}

void compile_append(zu_lex &lex, zu_formbuilder &b, const zu_op &append) {
  expression_emitter e{b};
  e.mode = expression_emitter::PIECES;
  e.target = append.v.scalar;
  expression_emitter::value v;
  emitting::expression(lex, e, v);
  if (!v.is_text || e.pieces < 2) return b.fail();
  b.add(append, 0);
}

void compile_arguments(zu_lex &lex, zu_formbuilder &b, int depth, zu_pos start,
                       zu_host_arguments &args) {
  expression_emitter e{b};
  e.depth = depth;  // the arguments nest inside the call's primary
  emitting::arguments(lex, e, args, start, nullptr);
}

unsigned compile_index_list(zu_lex &lex, zu_formbuilder &b) {
  expression_emitter e{b};
  expression_emitter::indices indices;
  return emitting::index_list(lex, e, indices);
}

}  // namespace zu
