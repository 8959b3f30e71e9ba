// zu_form.h - zu_form, the compiled form of one statement: a list of
// operations on a stack of numbers, each with the offset of its lexeme.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/zu_limits.h"
#include "symbols/zu_varbase.h"
#include "values/zu_arith.h"

namespace zu {

class zu_varone;
class zu_vararray;
class zu_forfor;
class zu_tarvo;
class zu_api;
struct zu_operator;
struct zu_direct_forms;

// What one operation does. Values go onto the stack, operators work on its
// top; the last operations of a form end the statement and say where
// reading goes on.
enum zu_opcode : unsigned char {
  OP_NUMBER,         // pushes v.i (`n` 1, an integer) or v.f (a float)
  OP_SCALAR,         // pushes a scalar's number; refuses unless it holds kind `n`
  OP_ELEMENT,        // pops `n` indices, pushes that element of a numeric array
  OP_NEGATE,         // negates the top
  OP_ARITH,          // the top two combined by arith_op `n` (see kArith*)
  OP_ARITH_NUMBER,   // the top and the number in `v` (kArithIntRight: v.i) combined
  OP_ARITH_SCALAR,   // the top and scalar v.scalar (of kind kArithIntRight) combined
  OP_CALL,           // a built-in's direct form applied to the top (a number)
  OP_TEXT,           // a built-in's text of the top, kept for the OP_LENGTH after it
  OP_LENGTH,         // a built-in's length of the text OP_TEXT made
  OP_SELECT,         // pops `n` indices and selects that element of an array
  OP_STORE_SCALAR,   // pops a number into a numeric scalar
  OP_STORE_ELEMENT,  // pops a number into the element OP_SELECT selected
  OP_IF,             // compares the top two by relation `n`: on at v.to[0], else v.to[1]
  OP_NEXT,           // steps scalar counter v.counter; the FOR record is the next op's
  OP_LOOP,           // the FOR record of the OP_NEXT before it
  OP_GOSUB,          // pushes return point v.to[0]
  OP_RETURN,         // goes on at the return point it pops
  // A string scalar's concatenation onto itself, S$ = S$ + piece + ...:
  // the pieces are gathered, then appended to the target in one step.
  OP_PIECE_LITERAL,  // a literal's v.to[1] characters at text offset v.to[0]
  OP_PIECE_SCALAR,   // the text of string scalar v.scalar, as reading copies it
  OP_PIECE_TEXT,     // built-in v.direct's text of the number it pops (D2STR$)
  OP_APPEND,         // appends the pieces to string scalar v.scalar
  // PRINT: where to, its items' numbers, then its writes in order. A
  // write's `at` is the lexeme after its item, where reading raises 81 for
  // a stream that is not good.
  OP_PRINT_TO,      // the console (`n` 0) or channel v.i (`n` 1), which must be open
  OP_PRINT_NUMBER,  // writes the number at stack slot `n`
  OP_PRINT_TEXT,    // writes a literal's v.to[1] characters at text offset v.to[0]
  OP_PRINT_TAB,     // the tab a comma writes
  OP_PRINT_END,     // the line end and the flush of a PRINT not left open

  // What the fusing pass (interp/form_fuse.h) makes of the
  // operations above once a statement is compiled. Kinds are those the
  // compiler found (a scalar of another kind refuses, as OP_SCALAR does).
  // A fused operation keeps the operations it took in over its own slot
  // and the ones after it, and reads its operands from them.
  OP_END,           // the end of every form: reading goes on at the form's next
  OP_INT_SCALAR,    // OP_SCALAR of an integer scalar
  OP_FLOAT_SCALAR,  // OP_SCALAR of a float scalar
  OP_INT_ADD,       // OP_ARITH of two integers, one per arith_op
  OP_INT_SUB,
  OP_INT_MUL,
  OP_INT_DIV,
  OP_INT_ADD_K,  // OP_ARITH_NUMBER of two integers (a divisor is never 0)
  OP_INT_SUB_K,
  OP_INT_MUL_K,
  OP_INT_DIV_K,
  OP_INT_ARITH_S,  // OP_ARITH_SCALAR of two integers
  OP_FLOAT_ADD,    // OP_ARITH giving a float, one per arith_op
  OP_FLOAT_SUB,
  OP_FLOAT_MUL,
  OP_FLOAT_DIV,
  OP_FLOAT_ADD_K,  // OP_ARITH_NUMBER giving a float, the number a float (never 0 for /)
  OP_FLOAT_SUB_K,
  OP_FLOAT_MUL_K,
  OP_FLOAT_DIV_K,
  OP_FLOAT_ARITH_S,  // OP_ARITH_SCALAR giving a float
  OP_INT_STORE,      // OP_STORE_SCALAR of an integer
  OP_FLOAT_STORE,    // OP_STORE_SCALAR of a float
  // Fused: OP_INT_SCALAR Y, then the next slot's integer operation (and a store).
  OP_INT_PUSH_SK,     // pushes Y op k (2 slots)
  OP_INT_PUSH_SS,     // pushes Y op Z (2 slots)
  OP_INT_SET_SK,      // X = Y op k, X% = X% + 1 among them (3 slots)
  OP_INT_SET_SS,      // X = Y op Z (3 slots)
  OP_ELEMENT_S,       // pushes A(I) for an integer scalar I (2 slots)
  OP_SELECT_S,        // selects A(I) for an integer scalar I (2 slots)
  OP_ELEMENT_SET_SK,  // A(I) = k (4 slots)
  OP_FLOAT_PUSH_SK,   // pushes Y op k for a float scalar Y, k a float (OP_FLOAT_*_K's) (2 slots)
  // Compare and jump, the OP_IF's relation in `n`, where it goes in the OP_IF's slot.
  OP_INT_IF,    // OP_IF of two integers
  OP_INT_IF_K,  // OP_NUMBER k (an integer) and OP_IF, an integer on top (2 slots)
  // The compiler's (stmt_control.cpp), threaded for the loop's IF I% < N%:
  OP_IF_SCALAR,      // numeric scalar v.scalar (kind `n`) compared with the OP_SCALAR or
                     // OP_NUMBER after it by the OP_IF after that, which says where to go
  kThreadedOpcodes,  // not an operation: run_form threads the codes below it
  // Strings in IF and PRINT and the compare-and-jump (text_form.cpp), FOR
  // entered again (for_form.cpp): run by the switch. A text operand is an operation of its own that
  // only carries data.
  OP_TEXT_OPERAND,  // a text operand (zu_text_operand) read by the operation before it
  OP_IF_TEXT,       // the text operands in the next two ops compared by relation `n`, as OP_IF
  OP_PRINT_STRING,  // writes the text operand in the next op; its numbers from stack slot `n`
  OP_PRINT_CHECK,   // before a PRINT's first write: every text operand after it can be written
  OP_FOR,           // a FOR entered again (for_form.cpp): counter v.scalar, the start, the
                    // limit and with `n` 1 the step on the stack; the record is the next op's
  // Host calls (host_call_form.cpp): F(args) as a statement, or
  // as the whole right side of an assignment. The call, then one OP_HOST_ARG
  // per argument and OP_HOST_END, which only carry data.
  OP_HOST_CALL,  // calls v.function with the `n` numbers on top as its arguments
  OP_HOST_ARG,   // an argument's text: v.to[1] characters at offset v.to[0]
  OP_HOST_END,   // the list's ")" (at), the stream during the call, the depth
  // The statements on the program's state (statement_ops.h), run by the
  // switch, each calling the effect its reading back end calls. They carry
  // only `n` and v.i: no pointer.
  OP_STOP,         // STOP (`n` 0) or END (`n` 1): the program's data cleared (stmt_control.cpp)
  OP_RESTORE,      // READ goes on from the first DATA item (stmt_data.cpp)
  OP_RANDOMIZE,    // RND seeded from the clock (stmt_data.cpp)
  OP_CLOSE,        // closes the `n` channels on the stack in order, every channel with `n` 0;
                   // `at` is where a final write that failed raises 81 (stmt_io.cpp)
  OP_OPEN,         // opens the channel on the stack (stmt_io.cpp) on the file named by the
                   // characters at text offset v.i, for reading with `n` 1; `at` is where
                   // 81 is raised; the name's length is the next op's
  OP_NAME_LENGTH,  // the length (v.i) of the file name of the OP_OPEN or OP_KILL before it
  OP_KILL,         // deletes the file named by the characters at text offset v.i (stmt_io.cpp)
  kOpcodes,        // not an operation: the number of codes
};

// Flags beside the arith_op in `n` of the OP_ARITH operations: both
// operands are integers (known when the form is compiled: kinds follow the
// names, and a scalar found of another kind refuses), and the right one is.
inline constexpr unsigned char kArithOp = 7;
inline constexpr unsigned char kArithInts = 8;
inline constexpr unsigned char kArithIntRight = 16;

// The characters the pieces of one concatenation may gather on the way to
// its target: enough for the short pieces a loop adds, small enough for
// the run's stack. Longer pieces make the form refuse and reading do it.
inline constexpr unsigned kPieceRoom = 256;

// An operation's operand as a compiler writes it: a number, a pointer to
// what it works on, or a pair of text offsets (a jump's two targets, a
// literal's place and length).
union zu_operand {
  std::int32_t i;
  float f;
  zu_varone *counter;
  zu_varone *scalar;
  zu_vararray *array;
  zu_forfor *loop;
  const zu_direct_forms *direct;
  zu_api *function;
  std::uint32_t to[2];
};
static_assert(sizeof(zu_operand) == 8, "an operand is 8 bytes");

// One operation as the compilers make it (their assembly form, 16 bytes).
// `at` is the offset of the lexeme it was compiled from. The store keeps
// it encoded as a zu_code (see zu_form).
struct zu_op {
  zu_opcode code;
  unsigned char n = 0;
  std::uint32_t at = 0;
  zu_operand v{};
};
static_assert(sizeof(zu_op) == 16, "an operation is 16 bytes as compiled");

// How an operation's operand is stored: the word (the operand's first four
// bytes: v.i, v.f, v.to[0]) in the operation itself, or the whole operand
// (a pointer, a pair) in the form's pool. Codes added at the end of
// zu_opcode carry a word.
inline constexpr bool is_pooled(zu_opcode code) {
  switch (code) {
    case OP_NUMBER:
    case OP_NEGATE:
    case OP_ARITH:
    case OP_ARITH_NUMBER:
    case OP_GOSUB:
    case OP_RETURN:
    case OP_PRINT_TO:
    case OP_PRINT_NUMBER:
    case OP_PRINT_TAB:
    case OP_PRINT_END:
    case OP_PRINT_STRING:
    case OP_PRINT_CHECK:
    case OP_END:
    case OP_INT_ADD:
    case OP_INT_SUB:
    case OP_INT_MUL:
    case OP_INT_DIV:
    case OP_INT_ADD_K:
    case OP_INT_SUB_K:
    case OP_INT_MUL_K:
    case OP_INT_DIV_K:
    case OP_FLOAT_ADD:
    case OP_FLOAT_SUB:
    case OP_FLOAT_MUL:
    case OP_FLOAT_DIV:
    case OP_FLOAT_ADD_K:
    case OP_FLOAT_SUB_K:
    case OP_FLOAT_MUL_K:
    case OP_FLOAT_DIV_K:
    case OP_INT_IF_K: return false;
    default: return code <= OP_HOST_END;
  }
}

// Whether the machine reads an operation's `at` (a write that raises, a
// host call's places): a form holding one keeps its line table. Codes
// added at the end of zu_opcode are taken to read it.
inline constexpr bool reads_at(zu_opcode code) {
  switch (code) {
    case OP_PRINT_NUMBER:
    case OP_PRINT_TEXT:
    case OP_PRINT_STRING:
    case OP_HOST_CALL:
    case OP_HOST_END: return true;
    default: return code > OP_HOST_END;
  }
}

// One operation as the store keeps it and the machine runs it: 8 bytes.
// A pooled operand (is_pooled) lies `ref` bytes on from the operation, in
// the form's pool, so that reading it takes no register beside `o`; `w`
// always holds the operand's first word.
struct zu_code {
  zu_opcode code;
  unsigned char n;
  std::uint16_t ref;  // bytes from this operation to its pooled operand (0: none)
  union {
    std::int32_t i;
    float f;
    std::uint32_t u;
  } w;
  // The pooled operand.
  const zu_operand &x() const {
    return *reinterpret_cast<const zu_operand *>(reinterpret_cast<const char *>(this) + ref);
  }
};
static_assert(sizeof(zu_code) == 8, "a stored operation is 8 bytes");

// A statement's form, keyed by the statement's offset in the text: this
// 48-byte header, then its `count` operations (zu_code), where an operation
// reads its `at` its line table (an offset per operation, clox's chunk and
// lines), and the pool of its wide operands, in the code store (zu_forms).
// It is valid while the instance's stamp equals `ready`: the names, labels
// and FOR records its operations point at are then the ones its text
// denotes. The fields the run loop reads on every statement come first.
struct zu_form {
  enum kind_t : unsigned char {
    LINE_END,   // a line end and the label after it, passed over
    STATEMENT,  // a statement, run by its operations
  };
  enum state_t : unsigned char {
    READY,  // valid at the stamp it was compiled at
    STALE,  // the stamp moved; compiled again when the statement runs again
    NONE,   // no form at the stamp in `ready` (the text has none, or it could not be made)
  };
  // The stamp while READY, else a stamp never reached: the run loop's one
  // test of whether the form runs. A NONE form keeps the stamp it was made
  // at with kNotReady set, so that it is not tried again at that stamp.
  static constexpr std::uint64_t kNotReady = std::uint64_t{1} << 63;
  std::uint64_t ready = UINT64_MAX;
  // The form that ran after this one, found at `link_at`, so that a loop
  // goes from form to form without the table; valid while the store's
  // epoch is `link_epoch` (no form has been replaced or dropped since).
  zu_form *link = nullptr;
  zu_operator *keyword = nullptr;  // the statement's keyword, null for an assignment
  std::uint32_t at = 0;            // the statement's offset
  std::uint32_t next = 0;          // where reading goes on after it
  std::uint32_t link_at = 0;
  std::uint32_t link_epoch = 0;
  std::uint8_t count = 0;      // operations
  unsigned char depth = 0;     // the nesting reading the statement's expressions reaches
  unsigned char refusals = 0;  // refusals in a row
  unsigned char runs = 0;      // runs since it was compiled, counted up to 2: a compile
                               // that ran at most once was wasted
  unsigned char wasted = 0;    // compiles that ran at most once before the stamp moved
  kind_t kind = STATEMENT;
  state_t state = READY;
  bool lines = false;  // whether it keeps a line table

  zu_code *ops() { return reinterpret_cast<zu_code *>(this + 1); }
  const zu_code *ops() const { return reinterpret_cast<const zu_code *>(this + 1); }
  // Where the run goes on when the statement ends at `next`: past the line
  // end and label there, else `next` itself, as its OP_END says.
  std::uint32_t past() const { return ops()[count - 1].w.u; }
  // The bytes of its line table (none, or 4 per operation up to a whole
  // operand), which lies after the operations.
  std::size_t line_bytes() const {
    return lines ? (4 * std::size_t{count} + 7) & ~std::size_t{7} : 0;
  }
  // The offset of the lexeme operation `o` was compiled from (the form's
  // own where it keeps no line table, which no operation then asks for).
  std::uint32_t at_of(const zu_code *o) const {
    if (!lines) return at;
    std::uint32_t offset;
    std::memcpy(&offset, reinterpret_cast<const unsigned char *>(ops() + count) + 4 * (o - ops()),
                sizeof offset);
    return offset;
  }
  // The bytes it takes in the store: up to its last pooled operand.
  std::size_t bytes() const {
    std::size_t end = count * sizeof(zu_code) + line_bytes();
    for (unsigned i = 0; i < count; ++i) {
      const zu_code &o = ops()[i];
      if (o.ref != 0 && i * sizeof(zu_code) + o.ref + sizeof(zu_operand) > end)
        end = i * sizeof(zu_code) + o.ref + sizeof(zu_operand);
    }
    return sizeof(zu_form) + end;
  }
  // READY (or NONE) at stamp `now`, or another state (which never runs).
  void set_state(state_t s, std::uint64_t now = UINT64_MAX) {
    state = s;
    ready = s == READY ? now : s == NONE ? now | kNotReady : UINT64_MAX;
  }
  // Whether it is a NONE form made at stamp `now`.
  bool none_at(std::uint64_t now) const { return state == NONE && ready == (now | kNotReady); }
};
static_assert(sizeof(zu_form) <= 48,
              "a form's header is at most 48 bytes (less with 32-bit pointers)");
static_assert(sizeof(zu_form) % alignof(zu_code) == 0, "operations follow the header");

// OP_PRINT_TO's flag: the PRINT writes a literal, which reading makes a
// string value of: under a memory limit, reading does it.
inline constexpr unsigned char kPrintsText = 2;

// The element `count` index numbers select, by the one indexing rule;
// false where reading would raise (an index not above 0 among them).
inline bool element_of(const zu_vararray &a, const zu_number *indices, unsigned count,
                       unsigned &at) {
  if (count == 1) {  // most arrays have one dimension: no loop for them
    std::int32_t k = indices->is_int ? indices->i : saturate_int32(indices->f);
    if (k <= 0) return false;
    unsigned one = static_cast<unsigned>(k);
    return a.element_at(&one, 1, at);
  }
  unsigned values[kMaxDimensions];
  if (count > kMaxDimensions) return false;
  for (unsigned d = 0; d < count; ++d) {
    const zu_number &n = indices[d];
    std::int32_t k = n.is_int ? n.i : saturate_int32(n.f);
    if (k <= 0) return false;
    values[d] = static_cast<unsigned>(k);
  }
  return a.element_at(values, count, at);
}

// Where a form's run ends: the offset reading goes on from, or kRefused.
inline constexpr std::uint32_t kRefused = UINT32_MAX;

// Runs a form's operations. Returns where reading goes on, or kRefused
// where an operation would raise or meet what its form did not expect
// (nothing has then been done that reading the statement does not redo
// alike: the run loop reads it from its offset).
std::uint32_t run_form(const zu_form &form, zu_tarvo &t);

// What run_forms lets the machine do on its own: after `form` has run,
// count it as run_forms counts a form it ran, and go on with the form
// after it while run_forms would do no more than run it: fewer than
// `look_from` statements have run (0: the policy is asked before every
// statement, or step mode is on), the link to it holds or the table has
// it, and it is ready at the stamp; line ends on the way are passed.
struct zu_chain {
  zu_form *form;            // the form to run; at the end, the last one entered
  zu_form *prev;            // the last form run or passed (null: none yet)
  std::uint32_t at;         // where the run goes on after `prev`
  std::uint32_t epoch;      // the cache's epoch, at which links hold
  std::uint64_t now;        // the instance's stamp
  std::uint64_t look_from;  // the count of statements at which the policy is asked
  std::uint64_t executed;   // statements run, the budget's count (each from a form)
  bool stepping;            // step mode: every line end stops
};

// Runs `chain.form` and the forms after it as zu_chain says. Returns
// kRefused where `chain.form` refused (the forms before it are counted),
// else what the last form run returned, with `chain.at` and `chain.prev`
// where the run goes on; `chain.at` is left as it was where the last form
// (`chain.form`) ended without the machine counting it, for the caller to
// count.
std::uint32_t run_chain(zu_chain &chain, zu_tarvo &t);

// The operations of a form as a compiler makes them, with the height of the
// number stack checked as they come.
class zu_formbuilder {
 public:
  static constexpr int kStack = 32;    // deeper expressions get no form
  static constexpr int kMaxOps = 254;  // longer statements get none either (a form counts
                                       // its operations and OP_END in a byte)

  // Appends an operation that changes the stack's height by `change`;
  // false (and the builder failed) when the height leaves 0..kStack.
  bool add(const zu_op &op, int change) {
    height_ += change;
    if (failed_ || height_ < 0 || height_ > kStack || count_ >= kMaxOps) {
      failed_ = true;
      return false;
    }
    std::memcpy(static_cast<void *>(storage_ + count_++ * sizeof(zu_op)), &op, sizeof(zu_op));
    return true;
  }
  // The operations, for the fusing pass to rewrite in place.
  zu_op *edit_ops() { return reinterpret_cast<zu_op *>(storage_); }
  // Ends the operations with OP_END (one slot is kept for it beyond
  // kMaxOps), at the offset `at`.
  void seal(std::uint32_t at) {
    zu_op end;
    end.code = OP_END;
    end.at = at;
    std::memcpy(static_cast<void *>(storage_ + count_++ * sizeof(zu_op)), &end, sizeof(zu_op));
  }
  // The last operation, taken off (its number with it); count() > 0.
  zu_op take_last() {
    zu_op op;
    std::memcpy(&op, storage_ + --count_ * sizeof(zu_op), sizeof(zu_op));
    --height_;
    return op;
  }
  // Sets `flag` in `n` of operation `index`, made before.
  void add_flag(unsigned index, unsigned char flag) {
    if (index >= count_) return;
    unsigned char *n = storage_ + index * sizeof(zu_op) + offsetof(zu_op, n);
    *n = static_cast<unsigned char>(*n | flag);
  }
  // The kind of the number on top, as the operations that made it leave it.
  void set_top_int(bool is_int) {
    if (height_ < 1 || height_ > kStack) return;
    std::uint32_t bit = 1u << (height_ - 1);
    ints_ = is_int ? (ints_ | bit) : (ints_ & ~bit);
  }
  bool top_int(int below = 0) const {
    int h = height_ - below;
    return h >= 1 && h <= kStack && ((ints_ >> (h - 1)) & 1u) != 0;
  }
  void fail() { failed_ = true; }
  bool failed() const { return failed_; }
  int height() const { return height_; }
  const zu_op *ops() const { return reinterpret_cast<const zu_op *>(storage_); }
  unsigned count() const { return count_; }
  // A text made by OP_TEXT is on top: only its length may follow.
  bool text_on_top = false;
  void reached_depth(int d) {
    if (d > depth) depth = d;
  }

  // Where reading goes on after the statement, and past the line end (and
  // a label) there when that is what follows it (0: something else).
  std::uint32_t next = 0;
  std::uint32_t past = 0;
  int depth = 0;

 private:
  // Left uninitialised: a builder is made for every compile.
  alignas(zu_op) unsigned char storage_[(kMaxOps + 1) * sizeof(zu_op)];
  unsigned count_ = 0;
  std::uint32_t ints_ = 0;  // bit h: the number at height h + 1 is an integer
  int height_ = 0;
  bool failed_ = false;
};

// Where each operation's operand goes: the index of its pool entry, or -1
// for an operand kept in the operation; equal operands (a scalar named
// twice, X% = X% + 1) share an entry. Made once per form, for its size and
// for its writing.
struct zu_encoding {
  int entry[zu_formbuilder::kMaxOps + 1];
  unsigned pooled = 0;
  bool lines = false;
};
// The encoding of the operations of `b`, and the bytes the form takes in
// the store with it (the header alone where `b` failed).
std::size_t plan_encoding(const zu_formbuilder &b, zu_encoding &p);
// The form's operations, line table and pool written into `f`, whose
// header is made, as `p` (plan_encoding's of `b`) says.
void encode(const zu_formbuilder &b, const zu_encoding &p, zu_form &f);

}  // namespace zu
