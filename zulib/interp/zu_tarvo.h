// zu_tarvo.h - zu_tarvo, the interpreter: keyword table, name tables, loop
// and subroutine state, the three lexers and the streams it reads and writes.
// It is the lexers' name tables and keyword table, so a statement handler
// reaches it from the lexer it is given (interp_of).
#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <sstream>

#include "base/mstack.h"
#include "base/zu_limits.h"
#include "interp/form_compiler.h"
#include "interp/zu_file.h"
#include "interp/zu_forms.h"
#include "interp/zu_label.h"
#include "interp/zu_subcall.h"
#include "lex/zu_keywords.h"
#include "lex/zu_lex.h"
#include "symbols/zu_host_calls.h"
#include "symbols/zu_names.h"
#include "symbols/zu_table.h"

namespace zu {

// Stop codes of a run.
enum stop_code_t : int {
  ENDFILEEND = 1,
  ENDOPERATORDETECT = 2,
  EOLEND = 3,
  BREAKPOINTEND = 4,
  NOLOADEND = 5,
  BREAKBEFOREOPERATOR = 6,
  BREAKAFTEROPERATOR = 7,
  BUDGETEND = 8,  // the run has executed its statement budget
  RETURNEND = 9,  // a subroutine the host called has returned
};

// What OPEN and KILL may do in an instance.
enum file_access_t : int {
  FILES_ALL = 0,
  FILES_NONE = 1,      // OPEN and KILL raise 84
  FILES_READONLY = 2,  // OPEN FOR INPUT only; OPEN FOR OUTPUT and KILL raise 84
};

// A GOSUB return as the memory account counts it: its stack node.
inline constexpr std::uint64_t kGosubEntryBytes = sizeof(mlist_container<zu_pos>) + kBlockBytes;

// Records the start time now and the stop time when it goes out of scope,
// also while an error unwinds.
class zu_timekeeper {
 public:
  zu_timekeeper(int *start, int *stop) : stop_(stop) { *start = now(); }
  ~zu_timekeeper() { *stop_ = now(); }
  zu_timekeeper(const zu_timekeeper &) = delete;
  zu_timekeeper &operator=(const zu_timekeeper &) = delete;
  static int now() { return static_cast<int>(std::time(nullptr)); }

 private:
  int *stop_;
};

class zu_tarvo : public zu_names, public zu_keywords {
 public:
  zu_tarvo(std::istream *program, std::ostream *output, std::istream *console_input);
  ~zu_tarvo();
  zu_tarvo(const zu_tarvo &) = delete;
  zu_tarvo &operator=(const zu_tarvo &) = delete;

  // Scans a program: labels, then DATA items. Raises 10 and lexical errors.
  void load(std::istream *program, bool clear_all);
  // Runs until a stop code 1..8; raises the error of a failing statement.
  int run();

  // Clearing events: labels, FOR records and GOSUB stack always; with
  // `everything` also DATA text, variables, arrays and file channels.
  // False when a file's final write failed (the clearing is complete all
  // the same): the caller reports 81.
  [[nodiscard]] bool clear_program_state(bool everything);
  void drop_data_text();

  // The GOSUB return stack, counted against the memory account.
  void push_return(zu_pos where);
  zu_pos pop_return();

  // The handle host callbacks receive for this instance: the registry's,
  // never its address, so that no later instance can be taken for it.
  zudll_handle handle() const { return handle_; }
  void set_handle(zudll_handle h) { handle_ = h; }

  // The stamp: every form is valid while it stands. It moves whenever
  // the names, the labels or the FOR records change (each count only
  // grows, so their sum moves with any of them).
  std::uint64_t stamp() const { return changes() + label_changes + for_changes; }

  unsigned char step_mode = 0;
  unsigned char stop_code = 0;
  zu_pos saved_position{0};
  unsigned char end_flag = 0;
  // Changes of the label table; a GOTO keeps the label it found while this
  // count is the same.
  std::uint64_t label_changes = 0;
  zu_table<zu_label> labels{&label_changes};
  // Changes of the FOR records; a NEXT keeps its loop's record likewise.
  std::uint64_t for_changes = 0;
  zu_table<zu_forfor> for_records{&for_changes};
  zu_filetable files;
  mstack<zu_pos, unsigned> gosub_stack;
  // Subroutines the host called (zudll_gosub) that have not returned.
  zu_subcalls subcalls;
  zu_lex program_lexer;
  zu_lex input_lexer;
  // False until an INPUT has read from the console source now attached.
  bool input_begun = false;
  zu_lex data_lexer;
  std::ostream *output_stream = nullptr;
  std::unique_ptr<std::stringstream> data_text;
  int start_time = 0;
  int stop_time = 0;
  zu_operator *current_operator = nullptr;

  // Host function callbacks in progress and the error one asked for.
  zu_host_calls host_calls;
  // Where the last load or run failed: the lexeme's line and column (from
  // 1) and its stream position; line 0 when the last load or run did not
  // fail or the place is unknown. Cleared when a load or run begins.
  zu_text_point error_point;

  // Nesting depth of the expression evaluator across re-entrant calls.
  int expression_depth = 0;

  // The reference way of running, which the tests and the fuzz targets
  // compare with the usual one (no interface sets it): no form is compiled
  // and every statement is read from its text every time. Takes effect at
  // once; forms made before are given back.
  void read_every_time() {
    caching = false;
    forms.release();
  }
  // False in the reference way of running.
  bool caching = true;
  // The statements' forms, and what the run loop did with them.
  zu_forms forms;

  // Limits a host sets for programs it does not trust: statements per run
  // (0: none) and what OPEN and KILL may do. The memory limit is meter's.
  std::uint64_t statement_budget = 0;
  int file_access = FILES_ALL;

 private:
  void register_keywords();
  void register_builtins();
  void collect_labels();
  void collect_data();

  // How the run loop goes on from a form: where `at` says, reading the
  // text there; or from the lexeme already current; or stopping after a
  // statement that breaks after its keyword; or stopping because the RETURN
  // of a subroutine the host called has run.
  enum form_outcome { READ_AT, READ_CURRENT, BREAK_AFTER, CALL_RETURNED };
  // Whether the statement just run was the RETURN of the host's innermost
  // call: its return point is off the stack.
  bool returned_to_host() const { return gosub_stack.count() < subcalls.floor() && end_flag == 0; }
  form_outcome run_forms(std::uint32_t &at, std::uint64_t &executed);
  zu_form *compile(std::uint32_t at, zu_form *old);

  zudll_handle handle_ = 0;
  // The compiler of each keyword's statement, by its place in `operators`.
  zu_compiler compilers_[kOperatorSlots] = {};
  int run_statements();
  void begin_error_tracking();
  void note_error_place();
};

// The interpreter behind a lexer of one of its own streams, or null for a
// lexer made without name tables.
inline zu_tarvo *interp_of(const zu_lex &lex) { return static_cast<zu_tarvo *>(lex.names()); }

}  // namespace zu
