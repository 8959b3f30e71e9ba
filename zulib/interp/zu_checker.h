// zu_checker.h - reads a program without running it and finds what would
// fail its load and the traps that would cost its author time at run time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zu {

// Codes of the checker's warnings; its errors carry the load's error code.
enum check_warning : int {
  W_THEN_NUMBER = 201,       // THEN 240: a label, not a jump
  W_PRINT_RUNS_ON = 202,     // PRINT X Y = 1: the assignment is printed
  W_NEXT_LIST = 203,         // NEXT J, I
  W_NO_ENDIF = 204,          // a block IF that no ENDIF closes
  W_NO_LABEL = 205,          // GOTO or GOSUB to a label no line has
  W_FIRST_LINE_LABEL = 206,  // the first line cannot have a label
  W_REM_WORDS = 207,         // a comment whose words fail the load
  W_FOREIGN = 208,           // DEF, WHILE, ':' and other BASICs' words
  W_ELSE_SINGLE_LINE = 209,  // ELSE after a single-line IF
  W_STRING_LIBRARY = 210,    // LEFT$(...) while the string library is off
  W_NEVER_ASSIGNED = 211,    // a scalar read but assigned nowhere
};

struct zu_finding {
  int line;
  int column;
  int code;  // 1..84: an error of the load; 201 and above: a warning
  std::string message;
};

// What the program's host provides, so that using it draws no warning.
// Each test is optional (empty: nothing of the kind).
struct zu_host_names {
  // A function the host registered (the string library's, once it is on).
  std::function<bool(const std::string &)> function;
  // A variable or array the host made, which the program may read unassigned.
  std::function<bool(const std::string &)> variable;
  // A name of the string library, whether or not it is on.
  std::function<bool(const std::string &)> library;
};

// The findings for `size` bytes of program text, in the order of their
// places. Any bytes are accepted; raises only when memory runs out.
std::vector<zu_finding> check_program(const char *text, std::size_t size,
                                      const zu_host_names &host = {});

}  // namespace zu
