// run_session.cpp - settling a run of an instance: the subroutine call it ran
// ends or is abandoned, a held output line and the console file's buffer are
// written out, and output the console file lost is reported once.
#include "api/run_session.h"

namespace zu {

// The output function is called as during a run: it may use the instance,
// and a stream it replaces lives until the delivery is over.
void deliver_held_line(zudll_control &c) {
  if (c.function_output == nullptr || !c.function_output->buffer().holds_text()) return;
  busy_scope delivering(c);
  c.function_output->buffer().deliver_held();
}

bool flush_console_file(zudll_control &c) {
  std::ofstream &f = c.output_file;
  if (!f.is_open() || c.output_file_reported) return true;
  if (f.good()) f.flush();
  if (f.good()) return true;
  c.output_file_reported = true;
  return false;
}

bool close_console_file(zudll_control &c) {
  std::ofstream &f = c.output_file;
  if (!f.is_open()) return true;
  bool lost = !f.good();
  if (f.rdbuf()->close() == nullptr) lost = true;
  f.clear();
  bool unreported = lost && !c.output_file_reported;
  c.output_file_reported = false;
  return !unreported;
}

int settle_run(zudll_control &c, int rc, int stop, bool ran) {
  zu_tarvo &t = *c.interpreter;
  if (rc == 0 && stop == RETURNEND) finish_call(t);
  if (rc != 0 && ran) {
    if (t.subcalls.active()) abandon_call(t);
    else c.error_skippable = t.error_point.line > 0;
  }
  // The program ended or failed: nothing completes the line begun.
  if (rc != 0 || stop == ENDFILEEND || stop == ENDOPERATORDETECT || stop == NOLOADEND)
    deliver_held_line(c);
  // A PRINT that reported 81 may have been the console's own failure.
  if (rc == E_WRITE_STREAM && c.output_file.is_open() && !c.output_file.good())
    c.output_file_reported = true;
  // After an error what the file holds waits for the next run or the
  // call that closes it, which reports its loss.
  if (rc == 0 && !flush_console_file(c)) {
    rc = E_WRITE_STREAM;
    c.last_error = rc;
    c.last_error_text.clear();
  }
  return rc;
}

}  // namespace zu
