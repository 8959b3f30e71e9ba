// lint.h - zurun -c: the library's checker run over a program file, its
// findings printed the way compilers print theirs.
#ifndef ZURUN_LINT_H
#define ZURUN_LINT_H

#include <string>

#include "zulib.h"

namespace zurun {

// Prints each finding as "PROGRAM:LINE:COLUMN: warning: MESSAGE" (or
// "error:") on standard output; true when any is an error. With `strings`
// the string library is on (-t), as in the run.
bool print_findings(zudll_handle h, const std::string &text, const std::string &program,
                    bool strings);

// For a run that failed with 7 at a name of the string library while it is
// off: the hint that says how to switch it on; "" for any other name.
std::string string_library_hint(zudll_handle h);

}  // namespace zurun

#endif
