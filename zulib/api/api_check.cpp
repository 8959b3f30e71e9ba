// api_check.cpp - zudll_check, the exported checker: the findings of a
// program text handed to the host one by one, the text never run.
#include <climits>
#include <cstring>

#include "api/registry.h"
#include "interp/zu_checker.h"

using namespace zu;

extern "C" {

ZULIB_API int zudll_check(const char *text, int length, zudll_checkfn fn, void *userdata,
                          int *errors, int *warnings) {
  int found_errors = 0;
  int found_warnings = 0;
  int code = barrier([&] {
    std::size_t size = text == nullptr ? 0
                       : length > 0    ? static_cast<std::size_t>(length)
                                       : std::strlen(text);
    for (const zu_finding &f : check_program(text, size)) {
      if (f.code < ZU_W_THEN_NUMBER) ++found_errors;
      else ++found_warnings;
      if (fn != nullptr) fn(userdata, f.line, f.column, f.code, f.message.c_str());
    }
  });
  if (code != 0) return code;
  if (errors != nullptr) *errors = found_errors;
  if (warnings != nullptr) *warnings = found_warnings;
  return 0;
}

}  // extern "C"
