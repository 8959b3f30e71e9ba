// lint.cpp - zurun -c: prints the checker's findings for the program, one a
// line, in the form editors jump to; the program never runs.
#include "lint.h"

#include <climits>
#include <cstdio>

#include "check.h"

namespace zurun {

namespace {

void print_one(void *program, int line, int column, int code, const char *message) {
  std::printf("%s:%d:%d: %s: %s\n", static_cast<const char *>(program), line, column,
              code < ZU_W_THEN_NUMBER ? "error" : "warning", message);
}

}  // namespace

bool print_findings(zudll_handle h, const std::string &text, const std::string &program) {
  int errors = 0;
  int warnings = 0;
  // An empty text is no text: the length 0 would read up to a NUL.
  const int code = zudll_check(text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                               print_one, const_cast<char *>(program.c_str()), &errors, &warnings);
  check(h, code, 1, 0);
  std::fflush(stdout);
  return errors > 0;
}

}  // namespace zurun
