// form_listing.cpp - the text of a form's operations: names of the codes
// and their operands, one line per operation run.
#include "interp/form_listing.h"

#include <cstdio>

#include "interp/form_fuse.h"
#include "interp/zu_label.h"
#include "symbols/zu_varbase.h"

namespace zu {

namespace {

// Masking with kArithOp drops the kind bits that share n with the operator, such as kArithInts, so
// an integer and a float addition both give "+".
const char *sign(unsigned char n) {
  static const char *const signs[] = {"+", "-", "*", "/", "^", "?", "?", "?"};
  return signs[n & kArithOp];
}

// The caller says which member of the word holds the number, since operations record that
// differently: OP_NUMBER in n, OP_ARITH_NUMBER in a bit of n, the typed ones in their code. A
// float shows six significant digits, so 0.1234567 reads 0.123457.
std::string number(const zu_code &o, bool is_int) {
  char b[32];
  if (is_int) std::snprintf(b, sizeof b, "%d", static_cast<int>(o.w.i));
  else std::snprintf(b, sizeof b, "%g", static_cast<double>(o.w.f));
  return b;
}

std::string at(std::uint32_t offset) {
  char b[16];
  std::snprintf(b, sizeof b, "@%u", static_cast<unsigned>(offset));
  return b;
}

// The operands of one operation, after its name.
std::string operands(const zu_code *o) {
  // A reference, not a copy: encode makes ref a distance from the operation's own slot to its pool
  // entry. Fused operations also read their operands from the slots after this one.
  const zu_code &a = o[0];
  switch (a.code) {
    case OP_NUMBER: return number(a, a.n != 0);
    case OP_SCALAR:
    case OP_INT_SCALAR:
    case OP_FLOAT_SCALAR:
    case OP_STORE_SCALAR:
    case OP_INT_STORE:
    case OP_FLOAT_STORE:
    case OP_PIECE_SCALAR:
    case OP_APPEND: return a.x().scalar->name();
    case OP_NEXT: return a.x().counter->name();
    case OP_ELEMENT:
    case OP_SELECT: return std::string(a.x().array->name()) + " " + std::to_string(a.n);
    case OP_STORE_ELEMENT: return a.x().array->name();
    case OP_ARITH: return sign(a.n);
    case OP_ARITH_NUMBER:
      // The right number has a kind bit of its own: beside a float left side it can still be an
      // integer here, until fuse_form rewrites it as a float.
      return std::string(sign(a.n)) + " " + number(a, (a.n & kArithIntRight) != 0);
    case OP_ARITH_SCALAR:
    case OP_INT_ARITH_S:
    case OP_FLOAT_ARITH_S: return std::string(sign(a.n)) + " " + a.x().scalar->name();
    case OP_INT_ADD_K:
    case OP_INT_SUB_K:
    case OP_INT_MUL_K:
    case OP_INT_DIV_K: return number(a, true);
    case OP_FLOAT_ADD_K:
    case OP_FLOAT_SUB_K:
    case OP_FLOAT_MUL_K:
    case OP_FLOAT_DIV_K: return number(a, false);
    case OP_IF: return std::to_string(a.n) + " " + at(a.x().to[0]) + " " + at(a.x().to[1]);
    case OP_INT_IF: return std::to_string(a.n) + " " + at(a.x().to[0]) + " " + at(a.x().to[1]);
    case OP_INT_IF_K:
      // The first slot holds the number compared with; the test and both jump offsets stay in the
      // OP_IF after it.
      return number(a, true) + " " + std::to_string(o[1].n) + " " + at(o[1].x().to[0]) + " " +
             at(o[1].x().to[1]);
    case OP_GOSUB: return at(a.w.u);
    case OP_PIECE_LITERAL:
    case OP_PRINT_TEXT: return at(a.x().to[0]) + " " + std::to_string(a.x().to[1]);
    case OP_PRINT_TO: {
      if ((a.n & 1) == 0) return "console";
      char b[16];
      std::snprintf(b, sizeof b, "#%d", static_cast<int>(a.w.i));
      return b;
    }
    case OP_PRINT_NUMBER: return std::to_string(a.n);
    case OP_INT_PUSH_SK:
      // fuse_form copied the operator into the first slot's n, so Y + 3 takes Y and "+" from o[0]
      // and 3 from o[1].
      return std::string(a.x().scalar->name()) + " " + sign(a.n) + " " + number(o[1], true);
    case OP_INT_PUSH_SS:
      return std::string(a.x().scalar->name()) + " " + sign(a.n) + " " + o[1].x().scalar->name();
    case OP_FLOAT_PUSH_SK:
      return std::string(a.x().scalar->name()) + " " + sign(a.n) + " " + number(o[1], false);
    case OP_INT_SET_SK:
      // The target comes last in the slots but first in the text: Y, + 3, store X is listed as X =
      // Y + 3.
      return std::string(o[2].x().scalar->name()) + " = " + a.x().scalar->name() + " " + sign(a.n) +
             " " + number(o[1], true);
    case OP_INT_SET_SS:
      return std::string(o[2].x().scalar->name()) + " = " + a.x().scalar->name() + " " + sign(a.n) +
             " " + o[1].x().scalar->name();
    case OP_ELEMENT_S:
    case OP_SELECT_S: return std::string(o[1].x().array->name()) + "(" + a.x().scalar->name() + ")";
    case OP_ELEMENT_SET_SK:
      return std::string(o[1].x().array->name()) + "(" + a.x().scalar->name() +
             ") = " + number(o[2], o[2].n != 0);
    case OP_STOP: return a.n != 0 ? "end" : "";
    case OP_CLOSE: return a.n != 0 ? std::to_string(a.n) : "all";
    case OP_KILL: return std::to_string(o[1].w.i);
    case OP_OPEN:
      // The next slot holds the length of the name, so that number is listed, not the name.
      return std::string((a.n & 1) != 0 ? "INPUT " : "OUTPUT ") + std::to_string(o[1].w.i);
    default: return "";
  }
}

}  // namespace

// The + 3 skips the "OP_" of the spelled-out code, so OP_NEXT gives "NEXT".
const char *op_name(zu_opcode code) {
  switch (code) {
#define ZU_NAME(op) \
  case op: return #op + 3;
    ZU_THREADED_OPS(ZU_NAME)
    // clang-format off
    // The statements on the program's state (statement_ops.h).
    ZU_NAME(OP_STOP) ZU_NAME(OP_RESTORE) ZU_NAME(OP_RANDOMIZE) ZU_NAME(OP_CLOSE) ZU_NAME(OP_OPEN)
    ZU_NAME(OP_KILL)
#undef ZU_NAME
    default: return "?";
    // clang-format on
  }
}

std::string list_form(const zu_form &form) {
  std::string out;
  const zu_code *o = form.ops();
  // Stepping by op_slots passes over operand slots, which may keep their old codes and would
  // otherwise be listed as operations of their own. A form with count 0, as encode leaves a failed
  // one, gives an empty text.
  for (const zu_code *end = o + form.count; o < end; o += op_slots(o->code)) {
    out += op_name(o->code);
    std::string rest = operands(o);
    if (!rest.empty()) out += " " + rest;
    out += "\n";
  }
  return out;
}

}  // namespace zu
