// check.cpp - the check every library call of the runner passes through.
// Owns the runner message table and the report of where a program failed;
// ends the process on the first failure.
#include "check.h"

#include <cstdio>
#include <cstdlib>

namespace zurun {

namespace {

// Indexed by number. 0 and 13 are never printed; they complete the table so
// that a message number is also its index.
const char *const messages[] = {
    "End program OK",
    "Error name var in writevar",
    "Error name var in readvar",
    "Not equal read and write var",
    "Error name array in writevar",
    "Error name array in readvar",
    "Not equal read and write element of array",
    "Error ident var",
    "Error ident array",
    "Error size array",
    "Error name var in string writevar",
    "Error name operator in set break before/after mode",
    "Error create Tarvo",
    "stop message",
};

constexpr int message_count = static_cast<int>(sizeof messages / sizeof messages[0]);

bool quiet_mode = false;

// Room for one program line, as the runner's other line buffers.
constexpr int line_size = 4196;

// "PROGRAM:LINE:COLUMN: MESSAGE", the line, and a caret under the column;
// a TAB in the line stays a TAB under it, so the caret lines up.
void print_place(zudll_handle h, const char *program, const char *text, const char *typed,
                 const char *hint) {
  int line = 0;
  int column = 0;
  zudll_geterrorpos(h, &line, &column);
  const char *kind = typed != nullptr ? "input error: " : "";
  if (line <= 0) {
    std::fprintf(stderr, "%s: %s%s\n", program, kind, text);
    if (hint != nullptr) std::fprintf(stderr, "hint: %s\n", hint);
    return;
  }
  static char source[line_size];
  source[0] = '\0';
  zudll_loadbreakstr(h, line_size, nullptr, source, nullptr);
  std::fprintf(stderr, "%s:%d:%d: %s%s\n%s\n", program, line, column, kind, text, source);
  for (int i = 0; i + 1 < column; ++i) {
    const bool inside = i < line_size && source[i] != '\0';
    std::fputc(inside && source[i] == '\t' ? '\t' : ' ', stderr);
  }
  std::fputs("^\n", stderr);
  if (typed != nullptr) std::fprintf(stderr, "typed: %s\n", typed);
  if (hint != nullptr) std::fprintf(stderr, "hint: %s\n", hint);
}

[[noreturn]] void finish(zudll_handle h, const char *text, int status,
                         const char *program = nullptr, const char *typed = nullptr,
                         const char *hint = nullptr) {
  if (!quiet_mode) {
    std::printf("\n");
    std::printf("%s", text);
  }
  // Standard output first, so that on a terminal the place follows the message.
  std::fflush(stdout);
  if (program != nullptr) print_place(h, program, text, typed, hint);
  else if (quiet_mode) std::fprintf(stderr, "zurun: %s\n", text);
  int deleted = 0;
  zudll_delete(h, &deleted);
  std::exit(status);
}

}  // namespace

const char *message_text(int number) {
  return number >= 0 && number < message_count ? messages[number] : "";
}

void set_quiet(bool quiet) { quiet_mode = quiet; }

void check_program(zudll_handle h, int code, const char *program, const char *typed,
                   const char *hint) {
  // The last message: a host function's own words when it gave some.
  if (code != 0) {
    const char *text = zudll_getlastmessage(h);
    finish(h, text[0] != '\0' ? text : zudll_getmessage(code), code, program, typed, hint);
  }
}

void check(zudll_handle h, int code, int ok, int number) {
  if (code != 0) finish(h, zudll_getmessage(code), code);
  if (ok == 0) finish(h, message_text(number), number);
}

}  // namespace zurun
