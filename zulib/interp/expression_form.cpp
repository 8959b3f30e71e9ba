// expression_form.cpp - compiling an expression into a form's operations,
// by the grammar the evaluator reads: three binary levels over the primary.
#include "interp/evaluator.h"
#include "interp/form_compiler.h"
#include "interp/host_call_form.h"
#include "interp/zu_tarvo.h"
#include "lex/zu_lex.h"
#include "symbols/zu_api.h"
#include "symbols/zu_varbase.h"

namespace zu {

namespace {

void sum(zu_lex &lex, zu_formbuilder &b, int depth);
void power(zu_lex &lex, zu_formbuilder &b, int depth);

// A built-in written NAME(expression) with a direct form for a number; a
// text result (D2STR$) only as the argument of a length (LEN%).
void call(zu_lex &lex, zu_formbuilder &b, int depth) {
  zu_api &f = *lex.function();
  if (!f.direct.any()) return compile_host_call(lex, b, depth);
  const zu_direct_forms &d = f.direct;
  zu_op o = op_here(OP_CALL, lex);
  o.v.direct = &d;
  if (!d.any() || lex.next() != LK_LPAREN) return b.fail();
  int k = lex.next();
  if (k == LK_RPAREN || k == LK_COMMA || k == LK_EOL || k == LK_EOT) return b.fail();
  sum(lex, b, depth);
  if (b.failed() || lex.kind() != LK_RPAREN) return b.fail();
  if (b.text_on_top) {
    if (d.int_of_text == nullptr) return b.fail();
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
}

// Every primary but a unary sign ends by reading the lexeme after it.
void primary(zu_lex &lex, zu_formbuilder &b, int depth) {
  if (++depth > kMaxExpressionDepth) return b.fail();
  b.reached_depth(depth);
  if (b.text_on_top) return b.fail();  // a text is only a length's argument
  switch (lex.kind()) {
    case LK_PLUS: lex.next(); return sum(lex, b, depth);
    case LK_MINUS: {
      zu_op o = op_here(OP_NEGATE, lex);
      lex.next();
      power(lex, b, depth);
      if (b.text_on_top) return b.fail();
      bool is_int = b.top_int();
      b.add(o, 0);
      b.set_top_int(is_int);
      return;
    }
    case LK_LPAREN:
      lex.next();
      sum(lex, b, depth);
      if (lex.kind() != LK_RPAREN) return b.fail();
      break;
    case LK_DEC:
    case LK_HEX:
    case LK_FLOAT: {
      zu_number n = literal_value(lex);
      zu_op o = op_here(OP_NUMBER, lex, n.is_int ? 1 : 0);
      if (n.is_int) o.v.i = n.i;
      else o.v.f = n.f;
      b.add(o, 1);
      b.set_top_int(n.is_int);
      break;
    }
    case LK_FUNC: call(lex, b, depth); break;
    case LK_SCALAR: {
      zu_var *v = lex.scalar()->value.get();
      if (v == nullptr || v->tag == T_STR) return b.fail();
      // The kind it holds now; the form refuses when it holds another.
      zu_op o = op_here(OP_SCALAR, lex, v->tag);
      o.v.scalar = lex.scalar();
      b.add(o, 1);
      b.set_top_int(v->tag == T_INT);
      break;
    }
    case LK_ARRAY: {
      zu_vararray *a = lex.array();
      if (a->kind() == T_STR) return b.fail();
      zu_op o = op_here(OP_ELEMENT, lex);
      unsigned count = compile_index_list(lex, b);
      o.n = static_cast<unsigned char>(count);
      o.v.array = a;
      b.add(o, 1 - static_cast<int>(count));
      b.set_top_int(a->kind() == T_INT);
      break;
    }
    default: return b.fail();  // a string, a new name, anything reading refuses
  }
  if (!b.failed()) lex.next();
}

// One binary level: operands by `operand`, operators while `is_op` holds.
// Two integers make an integer operation; a right operand that is one
// number or one scalar is taken into the operation.
template <class Operand, class IsOp>
void level(zu_lex &lex, zu_formbuilder &b, int depth, Operand operand, IsOp is_op) {
  operand(lex, b, depth);
  while (!b.failed() && is_op(lex.kind())) {
    zu_op o = op_here(OP_ARITH, lex, static_cast<unsigned char>(lex.kind() - LK_PLUS));
    lex.next();
    unsigned before = b.count();
    operand(lex, b, depth);
    if (b.failed() || b.text_on_top) return b.fail();
    bool ints = b.top_int() && b.top_int(1);
    if (ints) o.n |= kArithInts;
    if (b.count() == before + 1 &&
        (b.ops()[before].code == OP_NUMBER || b.ops()[before].code == OP_SCALAR)) {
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
}

// Left-associative at every level, as the evaluator reads.
void power(zu_lex &lex, zu_formbuilder &b, int depth) {
  level(lex, b, depth, primary, [](int k) { return k == LK_POW; });
}
void term(zu_lex &lex, zu_formbuilder &b, int depth) {
  level(lex, b, depth, power, [](int k) { return k == LK_MUL || k == LK_DIV; });
}
void sum(zu_lex &lex, zu_formbuilder &b, int depth) {
  level(lex, b, depth, term, [](int k) { return k == LK_PLUS || k == LK_MINUS; });
}

}  // namespace

void compile_expression(zu_lex &lex, zu_formbuilder &b) {
  sum(lex, b, 0);
  if (b.text_on_top) b.fail();
}

unsigned compile_index_list(zu_lex &lex, zu_formbuilder &b) {
  if (lex.next() != LK_LPAREN || lex.next() == LK_RPAREN) {
    b.fail();
    return 0;
  }
  unsigned count = 0;
  while (!b.failed()) {
    if (count == kMaxDimensions) break;
    compile_expression(lex, b);
    ++count;
    if (lex.kind() == LK_RPAREN) return count;
    if (lex.kind() != LK_COMMA) break;
    lex.next();
  }
  b.fail();
  return count;
}

}  // namespace zu
