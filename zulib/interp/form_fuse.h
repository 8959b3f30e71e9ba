// form_fuse.h - the fusing pass over a compiled statement's operations:
// typed operations for the kinds the compiler found, and fused ones for
// the shapes loops are made of.
#pragma once

#include <cstdint>

#include "interp/zu_form.h"

namespace zu {

// The operations the machine threads, X(code) each, in the order of
// zu_opcode (checked where it is used); codes from kThreadedOpcodes on
// (other rooms' operations) go through its switch.
// clang-format off
#define ZU_THREADED_OPS(X)                                                                    \
  X(OP_NUMBER) X(OP_SCALAR) X(OP_ELEMENT) X(OP_NEGATE) X(OP_ARITH) X(OP_ARITH_NUMBER)         \
  X(OP_ARITH_SCALAR) X(OP_CALL) X(OP_TEXT) X(OP_LENGTH) X(OP_SELECT) X(OP_STORE_SCALAR)       \
  X(OP_STORE_ELEMENT) X(OP_IF) X(OP_NEXT) X(OP_LOOP) X(OP_GOSUB) X(OP_RETURN)                 \
  X(OP_PIECE_LITERAL) X(OP_PIECE_SCALAR) X(OP_PIECE_TEXT) X(OP_APPEND) X(OP_PRINT_TO)         \
  X(OP_PRINT_NUMBER) X(OP_PRINT_TEXT) X(OP_PRINT_TAB) X(OP_PRINT_END) X(OP_END)               \
  X(OP_INT_SCALAR) X(OP_FLOAT_SCALAR) X(OP_INT_ADD) X(OP_INT_SUB) X(OP_INT_MUL) X(OP_INT_DIV) \
  X(OP_INT_ADD_K) X(OP_INT_SUB_K) X(OP_INT_MUL_K) X(OP_INT_DIV_K) X(OP_INT_ARITH_S)           \
  X(OP_FLOAT_ADD) X(OP_FLOAT_SUB) X(OP_FLOAT_MUL) X(OP_FLOAT_DIV) X(OP_FLOAT_ADD_K)           \
  X(OP_FLOAT_SUB_K) X(OP_FLOAT_MUL_K) X(OP_FLOAT_DIV_K) X(OP_FLOAT_ARITH_S) X(OP_INT_STORE)   \
  X(OP_FLOAT_STORE) X(OP_INT_PUSH_SK) X(OP_INT_PUSH_SS) X(OP_INT_SET_SK) X(OP_INT_SET_SS)     \
  X(OP_ELEMENT_S) X(OP_SELECT_S) X(OP_ELEMENT_SET_SK) X(OP_FLOAT_PUSH_SK)             \
  X(OP_INT_IF) X(OP_INT_IF_K) X(OP_IF_SCALAR)
// The codes from kThreadedOpcodes on, in enum order: the machine's table
// sends them to its switch, so that a dispatch is one indirect jump.
#define ZU_SWITCHED_OPS(X)                                                                   \
  X(OP_TEXT_OPERAND) X(OP_IF_TEXT) X(OP_PRINT_STRING) X(OP_PRINT_CHECK) X(OP_FOR)           \
  X(OP_HOST_CALL) X(OP_HOST_ARG) X(OP_HOST_END) X(OP_STOP) X(OP_RESTORE) X(OP_RANDOMIZE)    \
  X(OP_CLOSE) X(OP_OPEN) X(OP_NAME_LENGTH) X(OP_KILL)
// clang-format on

// Rewrites the operations of `b` (not failed) in place and ends them with
// OP_END at offset `end_at`. A fused operation takes the code of the
// first operation it stands for and keeps the others in the slots after
// it as its operands; run_form steps over them. Nothing is fused that
// would refuse where the operations it stands for would not, or the
// other way round.
void fuse_form(zu_formbuilder &b, std::uint32_t end_at);

// How many slots the operation at `o` takes: 1, or what a fused one
// stands for.
unsigned op_slots(const zu_op &o);
unsigned op_slots(zu_opcode code);

}  // namespace zu
