// zu_err.h - the error object and the numbered error table.
// Every failure inside the library is raised as a zu_err and caught only at
// the interface barrier, which returns its code.
#pragma once

namespace zu {

// Number of entries of the error table: codes 0 to 84.
inline constexpr int kErrorCount = 85;

class zu_err {
 public:
  explicit zu_err(int code) : code_(code) {}
  virtual ~zu_err() = default;
  virtual int code() const { return code_; }

 private:
  int code_;
};

[[noreturn]] void raise(int code);

// The message of a code 0..84; any other code gets a fixed text of its own.
const char *error_message(int code);

// Codes raised by name where the meaning is clearer than the number.
enum err_code : int {
  E_OK = 0,
  E_DIVIDE_BY_ZERO = 1,
  E_INCOMPATIBLE = 2,
  E_SYNTAX = 3,
  E_MISSING_RPAREN = 4,
  E_MISSING_PRIMARY = 5,
  E_TOO_LONG = 6,
  E_UNDEFINED = 7,
  E_MISSING_EQ = 8,
  E_READ_STREAM = 9,
  E_DUP_LABEL = 10,
  E_SYSTEM = 11,
  E_NO_LABEL = 12,
  E_IF_COMPARE = 13,
  E_IF_THEN = 14,
  E_GOTO_LABEL = 16,
  E_RETURN = 17,
  E_FOR_COUNTER = 18,
  E_FOR_TO = 19,
  E_BUILTIN_ARGS = 23,
  E_HOST_REFUSED = 36,  // a host function called where the host forbade it
  E_DIM_NAME = 24,
  E_TOO_MANY_DIMS = 26,
  E_DIM_COMMA = 27,
  E_DIM_NEGATIVE = 29,
  E_DIM_EMPTY = 31,
  E_INDEX_TOO_BIG = 32,
  E_OPEN_FOR = 33,
  E_OPEN_MODE = 34,
  E_OPEN_AS = 35,
  E_FILE_NOT_OPEN = 38,
  E_TOO_MANY_ARGS = 41,
  E_NEG_STRING = 50,
  E_ZERO_STRING = 51,
  E_ARITH_STRING = 52,
  E_COMPARE_KINDS = 53,
  E_TWO_POINTS = 54,
  E_HEX_FORMAT = 55,
  E_POINT_IN_HEX = 56,
  E_NO_QUOTE = 57,
  E_DIM_COUNT = 58,
  E_DIM_TOO_BIG = 59,
  E_PRIMARY_SLOT = 64,
  E_CALL_SLOT = 65,
  E_NO_NEXT = 66,
  E_NEXT_COUNTER = 69,
  E_NO_ENDIF = 70,
  E_NO_FOR = 71,
  E_MISSING_LPAREN = 72,
  E_FLOAT_TO_STR = 73,
  E_INT_TO_STR = 74,
  E_STR_TO_FLOAT = 75,
  E_STR_TO_INT = 76,
  E_ZERO_INDEX = 77,
  E_SLOT_BUSY = 78,
  E_DIM_ZERO = 79,
  E_OPEN_NAME = 80,
  E_WRITE_STREAM = 81,
  E_MEMORY_LIMIT = 83,
  E_FILE_ACCESS = 84,
};

}  // namespace zu
