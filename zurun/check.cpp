// check.cpp - the check every library call of the runner passes through.
// Owns the runner message table; ends the process on the first failure.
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

[[noreturn]] void finish(zudll_handle h, const char *text, int status) {
  std::printf("\n");
  std::printf("%s", text);
  int deleted = 0;
  zudll_delete(h, &deleted);
  std::exit(status);
}

} // namespace

const char *message_text(int number) {
  return number >= 0 && number < message_count ? messages[number] : "";
}

void check(zudll_handle h, int code, int ok, int number) {
  if (code != 0)
    finish(h, zudll_getmessage(code), code);
  if (ok == 0)
    finish(h, message_text(number), number);
}

} // namespace zurun
