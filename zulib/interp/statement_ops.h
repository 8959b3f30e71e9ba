// statement_ops.h - the operations of STOP, END, RESTORE, RANDOMIZE, CLOSE,
// OPEN and KILL: each runs the effect the statement's reading back end runs.
#pragma once

#include <cstdint>
#include <string>

#include "interp/zu_form.h"
#include "interp/zu_tarvo.h"

namespace zu {

// The effects, written once, beside each family's back ends. Each returns
// false where reading raises after the effect (a final write that failed,
// 81) or before it (no DATA text, 9).
bool stop_program(zu_tarvo &t, bool end);              // STOP, END (stmt_control.cpp)
bool restore_data(zu_tarvo &t);                        // RESTORE (stmt_data.cpp)
void randomize();                                      // RANDOMIZE (stmt_data.cpp)
bool close_channel(zu_tarvo &t, std::int32_t number);  // one channel of CLOSE (stmt_io.cpp)
// OPEN (stmt_io.cpp): whether the instance's file access allows it (else
// reading raises 84), and the channel opened on file `name` (null: a name
// the platform cannot take, the channel's stream failed).
bool may_open(const zu_tarvo &t, bool reading);
bool open_file(zu_tarvo &t, std::int32_t number, const std::string *name, bool reading);
void kill_file(const std::string &name);  // KILL (stmt_io.cpp): not reported

// The program's lexer put on the lexeme at `at`, with the run loop's
// keyword and stop code as reading has them while the statement of `form`
// runs: an error an operation raises is then raised where reading raises it.
inline void stand_as_reading(const zu_form &form, zu_tarvo &t, std::uint32_t at) {
  t.current_operator = form.keyword;
  t.stop_code = 0;
  t.program_lexer.seek(zu_pos(static_cast<std::streamoff>(at)));
  t.program_lexer.next();
}

// OP_STOP: the program's data cleared, as the tables' change (the stamp)
// after a host call is: returns kCalledHost with where reading goes on in
// t.form_calls.next, so that the run loop takes the stamp again; END's flag
// then ends the run where reading ends it.
std::uint32_t run_stop(const zu_form &form, const zu_code *o, zu_tarvo &t);
// OP_RESTORE: false (the form refuses) where there is no DATA text.
bool run_restore(const zu_form &form, const zu_code *o, zu_tarvo &t);
// OP_CLOSE: the `o->n` channel numbers from `channels` on closed in order.
void run_close(const zu_form &form, const zu_code *o, const zu_number *channels, zu_tarvo &t);
// OP_OPEN of channel `channel`: false (the form refuses, nothing done)
// where reading raises before it opens (access refused, 84; the name's
// value or the channel's record past the memory limit, 83).
bool run_open(const zu_form &form, const zu_code *o, const zu_number &channel, zu_tarvo &t);
// OP_KILL: false (the form refuses) where reading raises before deleting
// (access refused, 84; the name's value past the memory limit, 83).
bool run_kill(const zu_form &form, const zu_code *o, zu_tarvo &t);

}  // namespace zu
