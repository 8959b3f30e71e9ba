// lint.h - zurun -c: the library's checker run over a program file, its
// findings printed the way compilers print theirs.
#ifndef ZURUN_LINT_H
#define ZURUN_LINT_H

#include <string>

#include "zulib.h"

namespace zurun {

// Prints each finding as "PROGRAM:LINE:COLUMN: warning: MESSAGE" (or
// "error:") on standard output; true when any is an error.
bool print_findings(zudll_handle h, const std::string &text, const std::string &program);

}  // namespace zurun

#endif
