// form_fuse.cpp - the fusing pass: which run of operations becomes which
// typed or fused operation, by the kinds the compiler recorded in them.
#include "interp/form_fuse.h"

#include <cmath>

#include "symbols/zu_varbase.h"
#include "values/zu_var.h"

namespace zu {

namespace {

// An arith_op an integer operation of its own runs (a power stays general).
bool simple_op(unsigned char n) { return (n & kArithOp) <= A_DIV; }
bool ints(const zu_op &o) { return (o.n & kArithInts) != 0; }

bool int_scalar(const zu_op &o) { return o.code == OP_SCALAR && o.n == T_INT; }
// OP_ARITH_NUMBER of two integers the fused operations can run: a divisor
// of 0 stays with OP_ARITH_NUMBER, which refuses it.
bool int_number_op(const zu_op &o) {
  return o.code == OP_ARITH_NUMBER && ints(o) && simple_op(o.n) &&
         !((o.n & kArithOp) == A_DIV && o.v.i == 0);
}
bool int_scalar_op(const zu_op &o) {
  return o.code == OP_ARITH_SCALAR && ints(o) && simple_op(o.n);
}
bool one_index(const zu_op &o, zu_opcode code) { return o.code == code && o.n == 1; }

// The code for an arith_op among four in a row.
zu_opcode nth(zu_opcode first, unsigned char n) {
  return static_cast<zu_opcode>(first + (n & kArithOp));
}

// The kind the operation leaves on top where it is sure of it, else
// T_NONE. Kinds are those the compiler recorded, which the scalars'
// operations check as they run.
int kind_left(const zu_op &o) {
  switch (o.code) {
    case OP_NUMBER: return o.n != 0 ? T_INT : T_FLOAT;
    case OP_INT_SCALAR:
    case OP_INT_ADD:
    case OP_INT_SUB:
    case OP_INT_MUL:
    case OP_INT_DIV:
    case OP_INT_ADD_K:
    case OP_INT_SUB_K:
    case OP_INT_MUL_K:
    case OP_INT_DIV_K:
    case OP_INT_ARITH_S:
    case OP_INT_PUSH_SK:
    case OP_INT_PUSH_SS:
    case OP_LENGTH: return T_INT;
    case OP_FLOAT_SCALAR:
    case OP_FLOAT_ADD:
    case OP_FLOAT_SUB:
    case OP_FLOAT_MUL:
    case OP_FLOAT_DIV:
    case OP_FLOAT_ADD_K:
    case OP_FLOAT_SUB_K:
    case OP_FLOAT_MUL_K:
    case OP_FLOAT_DIV_K:
    case OP_FLOAT_PUSH_SK: return T_FLOAT;
    case OP_ELEMENT: return o.v.array->kind();
    case OP_ELEMENT_S: return (&o)[1].v.array->kind();
    default: return T_NONE;
  }
}

// Whether the operation only pushes a number, leaving those under it.
bool pushes(const zu_op &o) {
  switch (o.code) {
    case OP_NUMBER:
    case OP_INT_SCALAR:
    case OP_FLOAT_SCALAR:
    case OP_INT_PUSH_SK:
    case OP_INT_PUSH_SS:
    case OP_FLOAT_PUSH_SK:
    case OP_ELEMENT_S: return true;
    default: return false;
  }
}

// The right number of an OP_ARITH_NUMBER giving a float, as a float that
// widens to what the number widens to; false where none does (or it is a
// divisor of 0).
bool float_right(const zu_op &o, float &f) {
  if ((o.n & kArithIntRight) != 0) {
    f = static_cast<float>(o.v.i);
    if (static_cast<double>(f) != static_cast<double>(o.v.i)) return false;
  } else {
    f = o.v.f;
  }
  return !((o.n & kArithOp) == A_DIV && f == 0.0f);
}

}  // namespace

unsigned op_slots(const zu_op &o) { return op_slots(o.code); }

unsigned op_slots(zu_opcode code) {
  switch (code) {
    case OP_IF_SCALAR:  // its right operand and its OP_IF are the next slots'
    case OP_IF_TEXT:    // its two text operands likewise
      return 3;
    case OP_OPEN:          // its name's length is the next slot's
    case OP_KILL:          // likewise
    case OP_FOR:           // its FOR record is the next slot's
    case OP_PRINT_STRING:  // its text operand likewise
    case OP_NEXT:          // its FOR record is the next slot's
    case OP_INT_PUSH_SK:
    case OP_INT_PUSH_SS:
    case OP_FLOAT_PUSH_SK:
    case OP_ELEMENT_S:
    case OP_SELECT_S:
    case OP_INT_IF_K: return 2;
    case OP_INT_SET_SK:
    case OP_INT_SET_SS: return 3;
    case OP_ELEMENT_SET_SK: return 4;
    default: return 1;
  }
}

void fuse_form(zu_formbuilder &b, std::uint32_t end_at) {
  zu_op *ops = b.edit_ops();
  const unsigned count = b.count();
  int kind = T_NONE;   // the kind the last operation run leaves on top
  int below = T_NONE;  // the kind of the number under it, where sure of it
  for (unsigned i = 0; i < count;) {
    zu_op &o = ops[i];
    float f;
    unsigned left = count - i;
    // A(I) = k, and A(I) in its other shapes, for an integer scalar I.
    if (left >= 4 && int_scalar(o) && one_index(ops[i + 1], OP_SELECT) &&
        ops[i + 2].code == OP_NUMBER && ops[i + 3].code == OP_STORE_ELEMENT &&
        ops[i + 3].v.array == ops[i + 1].v.array) {
      o.code = OP_ELEMENT_SET_SK;
    } else if (left >= 2 && int_scalar(o) && one_index(ops[i + 1], OP_SELECT)) {
      o.code = OP_SELECT_S;
    } else if (left >= 2 && int_scalar(o) && one_index(ops[i + 1], OP_ELEMENT)) {
      o.code = OP_ELEMENT_S;
      // X = Y op k, X = Y op Z for integer scalars Y, Z.
    } else if (left >= 2 && int_scalar(o) &&
               (int_number_op(ops[i + 1]) || int_scalar_op(ops[i + 1]))) {
      bool number = ops[i + 1].code == OP_ARITH_NUMBER;
      bool set = left >= 3 && ops[i + 2].code == OP_STORE_SCALAR;
      o.code = set ? (number ? OP_INT_SET_SK : OP_INT_SET_SS)
                   : (number ? OP_INT_PUSH_SK : OP_INT_PUSH_SS);
      o.n = static_cast<unsigned char>(ops[i + 1].n & kArithOp);
    } else if (left >= 2 && o.code == OP_SCALAR && o.n == T_FLOAT &&
               ops[i + 1].code == OP_ARITH_NUMBER && !ints(ops[i + 1]) && simple_op(ops[i + 1].n) &&
               float_right(ops[i + 1], f)) {
      // Y op k for a float scalar Y: a float, whatever k's kind.
      o.code = OP_FLOAT_PUSH_SK;
      o.n = static_cast<unsigned char>(ops[i + 1].n & kArithOp);
      ops[i + 1].code = nth(OP_FLOAT_ADD_K, ops[i + 1].n);
      ops[i + 1].v.f = f;
    } else if (left >= 2 && o.code == OP_NUMBER && o.n != 0 && kind == T_INT &&
               ops[i + 1].code == OP_IF) {
      // IF ... = k for an integer on top: the number and the jump in one.
      o.code = OP_INT_IF_K;
    } else if (o.code == OP_IF && kind == T_INT && below == T_INT) {
      o.code = OP_INT_IF;
    } else {
      switch (o.code) {
        case OP_SCALAR:
          if (o.n == T_INT) o.code = OP_INT_SCALAR;
          else if (o.n == T_FLOAT) o.code = OP_FLOAT_SCALAR;
          break;
        case OP_ARITH:
          if (simple_op(o.n)) o.code = nth(ints(o) ? OP_INT_ADD : OP_FLOAT_ADD, o.n);
          break;
        case OP_ARITH_NUMBER: {
          if (int_number_op(o)) o.code = nth(OP_INT_ADD_K, o.n);
          else if (!ints(o) && simple_op(o.n) && float_right(o, f)) {
            o.code = nth(OP_FLOAT_ADD_K, o.n);
            o.v.f = f;
          }
          break;
        }
        case OP_ARITH_SCALAR:
          if (simple_op(o.n) || !ints(o)) o.code = ints(o) ? OP_INT_ARITH_S : OP_FLOAT_ARITH_S;
          break;
        case OP_STORE_SCALAR:
          if (kind == T_INT) o.code = OP_INT_STORE;
          else if (kind == T_FLOAT) o.code = OP_FLOAT_STORE;
          break;
        default: break;
      }
    }
    below = pushes(o) ? kind : T_NONE;
    kind = kind_left(o);
    i += op_slots(o);
  }
  b.seal(end_at);
  // Where a chain goes on after the form's end: past the line end there.
  b.edit_ops()[b.count() - 1].v.to[0] = b.past != 0 ? b.past : b.next;
}

}  // namespace zu
