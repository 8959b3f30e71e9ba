// run_session.h - what every run of an instance shares, whether zudll_run
// or zudll_gosub began it: the busy mark and the memory account, the last
// error with the host's words, the end of a subroutine call, and the
// console output settled as the run returns.
#pragma once

#include <string>
#include <utility>

#include "api/registry.h"

namespace zu {

// Delivers the line an output function that takes whole lines still holds.
void deliver_held_line(zudll_control &c);
// Writes out what the console file holds. False when output was lost and
// not reported before (it is reported once).
bool flush_console_file(zudll_control &c);
// Closes the console file; false as flush_console_file.
bool close_console_file(zudll_control &c);

// As barrier, and records the code and a host function's text as the
// instance's last error.
template <class F>
int noting_barrier(zudll_control &c, F &&body) noexcept {
  int rc = 0;
  std::string text;
  try {
    body();
  } catch (zu_host_err &e) {
    rc = e.code();
    text = std::move(e.text());
  } catch (const zu_err &e) {
    rc = e.code();
  } catch (...) {
    rc = kSystemFailure;
  }
  c.last_error = rc;
  c.last_error_text = std::move(text);
  return rc;
}

// After the body of a run: the call it ran ends or is abandoned, the
// console is settled; returns the run's result, or 81 when only the
// console file lost output.
int settle_run(zudll_control &c, int rc, int stop, bool ran);

// Runs `start` as a run of c: it returns a stop code or raises, and sets
// `ran` once the program itself begins to run (an error before that, such
// as a label that does not exist, leaves the program as it was). Refused
// with 15 while the instance is busy.
template <class Start>
int run_session(zudll_control &c, int *stopcode, Start &&start) {
  // One run at a time, calls included: a run begun from a callback would
  // read on in the middle of the interrupted statement, which owns the
  // program's read position.
  if (c.busy > 0) {
    if (stopcode) *stopcode = 0;
    return kRefusedWhileBusy;
  }
  zu_tarvo &t = *c.interpreter;
  int stop = 0;
  bool ran = false;
  int rc;
  c.error_skippable = false;
  {
    busy_scope running(c);
    rc = noting_barrier(c, [&] {
      zu_meter_scope metering(t.meter);
      stop = start(ran);
    });
    rc = settle_run(c, rc, stop, ran);
  }
  if (stopcode) *stopcode = (rc == 0 && stop >= ENDFILEEND && stop <= LINEBREAKEND) ? stop : 0;
  return rc;
}

}  // namespace zu
