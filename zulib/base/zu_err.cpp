// zu_err.cpp - raising errors and the fixed message of every error code.
// The messages are part of the interface and are kept byte for byte.
#include "base/zu_err.h"

namespace zu {

// Turns a numeric code into a thrown zu_err and, separately, turns a code back into its fixed
// text; the number is the only link between the two. Nothing checks the range when throwing, so an
// unlisted code travels unchanged and is noticed only when its text is looked up. The header
// declares this function noreturn, so every path through it must throw: callers may have no code
// after the call.
void raise(int code) { throw zu_err(code); }

namespace {

// Shared by every code without a text of its own. E_HOST_REFUSED (36), for one, reads the same as
// E_SYSTEM (11), so only the number tells such errors apart.
constexpr const char *kSystemError = "System error. Please contact your dealer";

// The position is the code: entry 0 is success and entry 81 is E_WRITE_STREAM. Inserting or
// dropping a line shifts every later message to the wrong code. Too many entries fail to compile,
// but too few leave null pointers at the end without an error.
constexpr const char *kMessages[kErrorCount] = {
    "End programm OK",
    "Divide by zero",
    "Incompatible operand for this operation",
    "Sintax error",
    "Missing ')'",
    "Missing primary",
    "Too long name or string",
    "Use variable before definition",
    "Missing '='",
    "Error read input stream",
    "Duplicate label in program",
    kSystemError,
    "Label not present in GOTO or GOSUB",
    "Missing compare operator in operator IF",
    "Missing keyword THEN in operator IF",
    kSystemError,
    "Missing label in GOTO or GOSUB operator (label must be decimal number)",
    "Not GOSUB operator for this RETURN operator",
    "Counter parameter of FOR operator must be variable or array element",
    "Missing keyword TO in operator FOR",
    kSystemError,
    kSystemError,
    kSystemError,
    "Error in parameters built-in function",
    "Missing name array in DIM operator",
    kSystemError,
    "Too many array dimension",
    "Missing ',' in DIM operator to separate value",
    kSystemError,
    "Size of array is negative or zero",
    kSystemError,
    "Size of array is zero",
    "Current index of array too big",
    "Missing keyword FOR in operator OPEN",
    "Missing mode opened file in operator OPEN",
    "Missing keyword 'AS' or 'FILE' or '#' in operator OPEN",
    kSystemError,
    kSystemError,
    "File not open",
    kSystemError,
    kSystemError,
    "Too many parameters in call function",
    kSystemError,
    kSystemError,
    kSystemError,
    kSystemError,
    kSystemError,
    kSystemError,
    kSystemError,
    kSystemError,
    "Unary minus can not use for string type",
    "Compare with zero can not use for string type",
    "Arithmetic operator can not use for string type",
    "Can not compare string and digital type",
    "Error format of float number (is two point in float number)",
    "Error format of hex number",
    "Error format of number (is point and 'x' letter in hex number)",
    "String do not have right quote",
    "Current count dimension of array is not equal that DIM operator",
    "One or many current dimension of array is too big",
    kSystemError,
    kSystemError,
    kSystemError,
    kSystemError,
    "Do not clear left in primary (debug error)",
    "Do not clear left in run user function (debug error)",
    "Do not found NEXT operator for FOR operator",
    kSystemError,
    kSystemError,
    "Parameter of NEXT operator must be variable or array element",
    "Do not found ELSE or ENDIF operator for IF operator",
    "Do not found FOR operator for this NEXT operator",
    "Missing '(' in DIM operator or array",
    "Can not cast float to string",
    "Can not cast int to string",
    "Can not cast string to float",
    "Can not cast string to int",
    "Index of array must not be zero",
    "Do not clear ptr in setptr for savewrapper (debug error)",
    "Array dimension less than zero",
    "Error file name format in OPEN operator",
    "Error wrire to output stream",
    "stop message",
    "Memory limit exceeded",
    "File access is disabled",
};

}  // namespace

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char *error_message(int code) {
  // Keeps the index inside the table: 84 is the last code let through, while -1 and 85 get the
  // fallback text.
  if (code < 0 || code >= kErrorCount) return "Unknown error code";
  return kMessages[code];
}

}  // namespace zu
