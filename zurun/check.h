// check.h - the runner's single failure path and its table of runner messages.
// Owns the message texts and the report of where a program failed; every
// checked library call goes through it.
#ifndef ZURUN_CHECK_H
#define ZURUN_CHECK_H

#include "zulib.h"

namespace zurun {

// Runner message numbers; each is also the exit status the runner ends with.
enum runner_message : int {
  msg_write_var = 1,
  msg_read_var = 2,
  msg_var_differs = 3,
  msg_write_array = 4,
  msg_read_array = 5,
  msg_element_differs = 6,
  msg_var_kind = 7,
  msg_array_kind = 8,
  msg_array_size = 9,
  msg_write_string = 10,
  msg_break_keyword = 11,
  msg_create = 12,
};

// The text of a runner message 0..13; any other number gives "".
const char *message_text(int number);

// Ends the process when a library call failed: a nonzero `code` prints the
// library's message and exits with the code; otherwise a zero `ok` prints
// runner message `number` and exits with that number. The instance is
// deleted first. Returns only when code is 0 and ok is nonzero.
// A call that writes the flag must run before check: the order in which one
// call's arguments are evaluated is unspecified.
void check(zudll_handle h, int code, int ok, int number);

// The same for zudll_load and zudll_run of the program file `program`: a
// failure also goes to standard error as "PROGRAM:LINE:COLUMN: MESSAGE",
// the form compilers use, followed by the line's text and a caret under
// the column. With `typed` (a failed console INPUT that read a line), the
// error is named an input error and the line typed is shown after it. A
// `hint` goes last, on a line of its own after "hint: ".
void check_program(zudll_handle h, int code, const char *program, const char *typed = nullptr,
                   const char *hint = nullptr);

// With quiet set, the failure path writes nothing to standard output: the
// message goes to standard error only (-q).
void set_quiet(bool quiet);

}  // namespace zurun

#endif
