// lint.cpp - zurun -c: prints the checker's findings for the program, one a
// line, in the form editors jump to; the program never runs.
#include "lint.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "check.h"
#include "userfun.h"

namespace zurun {

namespace {

void note_library(void *found, int, int, int code, const char *) {
  if (code == ZU_W_STRING_LIBRARY) *static_cast<bool *>(found) = true;
}

void print_one(void *program, int line, int column, int code, const char *message) {
  std::printf("%s:%d:%d: %s: %s\n", static_cast<const char *>(program), line, column,
              code < ZU_W_THEN_NUMBER ? "error" : "warning", message);
}

}  // namespace

bool print_findings(zudll_handle h, const std::string &text, const std::string &program,
                    bool strings) {
  int errors = 0;
  int warnings = 0;
  // The program is checked against what a run would give it: the
  // demonstration functions, the variables they write, and with -t the
  // string library.
  register_user_functions(h);
  declare_user_variables(h);
  if (strings) check(h, zudll_openstrings(h), 1, 0);
  // An empty text is no text: the length 0 would read up to a NUL.
  const int code =
      zudll_checkinstance(h, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                          print_one, const_cast<char *>(program.c_str()), &errors, &warnings);
  check(h, code, 1, 0);
  std::fflush(stdout);
  return errors > 0;
}

std::string string_library_hint(zudll_handle h) {
  int line = 0;
  int column = 0;
  if (zudll_geterrorpos(h, &line, &column) != 0 || line <= 0 || column <= 0) return "";
  static char source[4196];
  source[0] = '\0';
  zudll_loadbreakstr(h, sizeof source, nullptr, source, nullptr);
  // The name at the place: letters, digits and "_", then "$" or "%".
  std::string name;
  for (std::size_t i = static_cast<std::size_t>(column - 1); i < sizeof source && source[i] != '\0';
       ++i) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    if (std::isalnum(c) || c == '_') {
      name += static_cast<char>(c);
      continue;
    }
    if (c == '$' || c == '%') name += static_cast<char>(c);
    break;
  }
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return "";
  // The checker knows the library's names: a call of this one alone.
  const std::string call = name + "(1)\n";
  bool found = false;
  if (zudll_check(call.c_str(), static_cast<int>(call.size()), note_library, &found, nullptr,
                  nullptr) != 0 ||
      !found)
    return "";
  return name + " is in the string library, which is off: run with zurun -t";
}

}  // namespace zurun
