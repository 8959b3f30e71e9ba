// program_text.h - reading the program file once, whatever it is, and the
// runner's exit statuses beyond the interpreter's codes and runner messages.
#ifndef ZURUN_PROGRAM_TEXT_H
#define ZURUN_PROGRAM_TEXT_H

#include <string>

namespace zurun {

// Exit statuses of the runner's own, above every interpreter error code
// (1..84) and every runner message number (1..12).
enum runner_status : int {
  exit_unreadable_program = 100,  // the program file cannot be read
  exit_budget = 101,              // -l: the statement budget ran out
  exit_breakpoint = 102,          // the program met a breakpoint mark @
  exit_requested_break = 103,     // -n with -b or -a: the break was reached
  exit_step_stopped = 104,        // -s: the answer N ended the run
  exit_bad_switch = 105,          // a switch was given a value it refuses
  exit_check_errors = 106,        // -c: the checker found errors
};

// Reads the whole program once: a regular file, a FIFO, /dev/stdin, a
// process substitution; "-" is standard input. A first line that starts
// with "#!" is emptied (its line end stays, so line numbers do not move).
// Returns false with `why` set when the file cannot be read.
// With `by_name`, a regular file that has no "#!" line is only opened and
// left for the library to read by its name (zudll_load): *by_name is then
// true and `text` empty, so that the program's text is held once, by the
// library, also while it loads.
bool read_program(const std::string &path, std::string &text, std::string &why,
                  bool *by_name = nullptr);

// The name messages give the program: "<stdin>" for "-".
std::string program_label(const std::string &path);

}  // namespace zurun

#endif
