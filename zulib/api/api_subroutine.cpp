// api_subroutine.cpp - the exported call that runs one subroutine of the
// loaded program, as an event handler: from its label to its RETURN.
#include "api/run_session.h"

using namespace zu;

extern "C" {

// A run like zudll_run's, begun by a GOSUB of the host's: everything a run
// obeys (breaks, step mode, budget, memory limit) applies, and a stop
// inside leaves the call for zudll_run to go on with.
ZULIB_API int zudll_gosub(zudll_handle h, const char *label, int *stopcode) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  zu_tarvo *t = c->interpreter.get();
  return run_session(*c, stopcode, [&](bool &ran) {
    // Nothing loaded: the run says so, as zudll_run does.
    if (t->program_lexer.stream() != nullptr) {
      t->error_point = zu_text_point{};
      begin_call(*t, label);
    }
    ran = true;
    return t->run();
  });
}

}  // extern "C"
