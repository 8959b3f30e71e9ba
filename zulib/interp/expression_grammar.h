// expression_grammar.h - owns the expression grammar, written once: three
// binary levels over the primary, index lists and a built-in's direct argument.
#pragma once

#include "base/zu_err.h"
#include "base/zu_limits.h"
#include "interp/evaluator.h"
#include "lex/zu_lex.h"
#include "symbols/zu_api.h"

namespace zu {

// The grammar is one recursive-descent parser over the lexer; what it does
// with what it reads is its back end's. Two exist: the reading one
// (evaluator.cpp) computes values at once and raises where the text is
// wrong; the emitting one (expression_emitter.cpp) appends a form's
// operations and gives up where the forms have no operation. Both are
// driven lexeme for lexeme by the same code, so the two cannot drift apart.
//
// A back end B provides:
//   value, indices      what a level leaves its result in; what an index
//                       list gathers (both default-constructible)
//   ok()                false once the emitting end has given up; the
//                       reading end's is a constant true, so its tests vanish
//   refuse(code)        the text is wrong here: reading raises `code`
//   nesting             a guard held for one primary: the depth limit (and
//                       anything else checked as a primary begins)
//   mark(lex), operator_here(lex), negate_here(lex), call_here(lex)
//                       what an operator, a sign or a call must remember
//                       of its own lexeme
//   binary, negate, number, string, scalar, element_of, element, index,
//   call_direct, call_listed, call_rest, expression_end
//                       the effect of each piece, as the comments below say
//   argument_list, comma, no_comma, line_ends_list, argument, arguments_end
//                       what a call's argument list gathers, and the effect
//                       of each of its parts (see `arguments`)
template <class B>
struct zu_expression_grammar {
  using value = typename B::value;

  // An expression, as a statement reads it: a sum, and for the emitting end
  // the check that it leaves a number (a text is only a length's argument).
  static void expression(zu_lex &lex, B &b, value &v) {
    sum(lex, b, v);
    b.expression_end();
  }

  // Left-associative at every level: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2. An operator
  // is applied where it was read, so a failing operation blames it.
  static void sum(zu_lex &lex, B &b, value &v) {
    term(lex, b, v);
    value right;
    while (b.ok() && (lex.kind() == LK_PLUS || lex.kind() == LK_MINUS)) {
      auto op = b.operator_here(lex);
      lex.next();
      term(lex, b, right);
      b.binary(lex, op, v, right);
    }
  }
  static void term(zu_lex &lex, B &b, value &v) {
    power(lex, b, v);
    value right;
    while (b.ok() && (lex.kind() == LK_MUL || lex.kind() == LK_DIV)) {
      auto op = b.operator_here(lex);
      lex.next();
      power(lex, b, right);
      b.binary(lex, op, v, right);
    }
  }
  static void power(zu_lex &lex, B &b, value &v) {
    primary(lex, b, v);
    value right;
    while (b.ok() && lex.kind() == LK_POW) {
      auto op = b.operator_here(lex);
      lex.next();
      primary(lex, b, right);
      b.binary(lex, op, v, right);
    }
  }

  // Unary "+" takes a whole expression (2 * +3 + 4 is 14), unary "-" only a
  // power (-2 ^ 2 is -4). Every other primary ends by reading the lexeme
  // after it.
  static void primary(zu_lex &lex, B &b, value &v) {
    typename B::nesting nest(b, v);
    if (!b.ok()) return;
    switch (lex.kind()) {
      case LK_PLUS:
        lex.next();
        sum(lex, b, v);
        return;
      case LK_MINUS: {
        auto sign = b.negate_here(lex);
        lex.next();
        power(lex, b, v);
        b.negate(lex, sign, v);
        return;
      }
      case LK_LPAREN:
        lex.next();
        sum(lex, b, v);
        if (lex.kind() != LK_RPAREN) return b.refuse(E_MISSING_RPAREN);
        break;
      case LK_STRING: b.string(lex, v); break;
      case LK_DEC:
      case LK_HEX:
      case LK_FLOAT: b.number(lex, literal_value(lex), v); break;
      case LK_FUNC: call(lex, b, v); break;
      case LK_SCALAR: b.scalar(lex, v); break;
      case LK_ARRAY: {
        auto array = b.element_of(lex);
        if (!b.ok()) return;
        typename B::indices indices;
        unsigned count = index_list(lex, b, indices);
        b.element(array, indices, count, v);
        break;
      }
      case LK_NEWNAME: return b.refuse(E_UNDEFINED);
      default: return b.refuse(E_MISSING_PRIMARY);
    }
    if (b.ok()) lex.next();
  }

  // "(" expression {"," expression} ")" after an array's name (the current
  // lexeme): 1 to kMaxDimensions indices. Returns how many, with the lexer
  // left on ")".
  static unsigned index_list(zu_lex &lex, B &b, typename B::indices &indices) {
    if (lex.next() != LK_LPAREN) return b.refuse(E_MISSING_LPAREN), 0u;
    if (lex.next() == LK_RPAREN) return b.refuse(E_DIM_EMPTY), 0u;
    unsigned count = 0;
    for (;;) {
      if (count == kMaxDimensions) return b.refuse(E_TOO_MANY_DIMS), count;
      value index;
      auto at = b.mark(lex);  // a bad index is placed at its expression
      expression(lex, b, index);
      b.index(lex, at, index, indices, count++);
      if (!b.ok() || lex.kind() == LK_RPAREN) return count;
      if (lex.kind() != LK_COMMA) return b.refuse(E_DIM_COMMA), count;
      lex.next();
    }
  }

  // A call's argument list from its first argument on (the lexer on that
  // argument's first lexeme, `start` where its text begins); or, with
  // `first`, from after the first argument, already read into `first`.
  // Each argument is an expression, after the "," before it; the list ends
  // at ")" or with the line (whose end is read again by the caller).
  // Reading passes over a "," before the first argument and reads two
  // expressions with nothing between them as two arguments; a back end
  // that takes only the plain spelling refuses them (`comma`, `no_comma`).
  // Always inlined: reading a call's list costs no call more than it did.
  [[gnu::always_inline]] static void arguments(zu_lex &lex, B &b, typename B::argument_list &list,
                                               zu_pos start, value *first) {
    for (int position = 0; first != nullptr || lex.kind() != LK_RPAREN; ++position) {
      value read;
      value &v = first != nullptr ? *first : read;
      if (first == nullptr) {
        if (lex.kind() == LK_COMMA) {
          b.comma(position);
          start = lex.tell();
          lex.next();
        } else if (lex.kind() == LK_EOL || lex.kind() == LK_EOT) {
          b.line_ends_list(lex);
          break;
        } else if (position != 0) {
          b.no_comma();
        }
        if (!b.ok()) return;
        expression(lex, b, read);
      }
      first = nullptr;
      b.argument(lex, list, v, start, position);
      if (!b.ok()) return;
    }
    b.arguments_end(list);
  }

  // A call, the function's name current. A built-in with a direct form
  // written NAME(expression) is computed from its one argument's value;
  // any other list is read by the argument reader, from wherever this got
  // to. The list leaves the lexer on ")" or before the end of line that
  // ended it, read again by the primary.
  static void call(zu_lex &lex, B &b, value &v) {
    zu_api &f = *lex.function();
    auto name = b.call_here(lex);
    if (!f.direct.any()) return b.call_listed(lex, f, name, v);
    lex.next();
    zu_pos start = lex.tell();
    value first;
    bool evaluated = false;
    if (lex.kind() == LK_LPAREN) {
      int k = lex.next();
      if (k != LK_RPAREN && k != LK_COMMA && k != LK_EOL && k != LK_EOT) {
        sum(lex, b, first);
        if (lex.kind() == LK_RPAREN && b.call_direct(lex, f, name, first, v)) return;
        evaluated = true;
      }
    }
    b.call_rest(lex, f, name, start, evaluated ? &first : nullptr, v);
  }
};

}  // namespace zu
