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
#include <vector>

#include "base/mstack.h"
#include "base/zu_limits.h"
#include "interp/form_compiler.h"
#include "interp/host_call_form.h"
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
  BUDGETEND = 8,      // the run has executed its statement budget
  RETURNEND = 9,      // a subroutine the host called has returned
  LINEBREAKEND = 10,  // a line breakpoint: the line's first statement has not run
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

  // The argument record of the forms' host calls, and where the statement
  // that called goes on (run_forms reads it when a form returns kCalledHost).
  zu_form_calls form_calls;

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
  // The statements the run loop read from their text: all of them, those
  // run for the first time (with forms on: the first pass over the text),
  // and the others by keyword (slot kOperatorSlots: assignments and
  // calls). With forms.counters.runs they give the share of the statements
  // run again that ran from their forms.
  struct read_counters {
    std::uint64_t statements = 0;
    std::uint64_t first = 0;
    std::uint64_t again[kOperatorSlots + 1] = {};
  } reads;

  // Limits a host sets for programs it does not trust: statements per run
  // (0: none) and what OPEN and KILL may do. The memory limit is meter's.
  std::uint64_t statement_budget = 0;
  int file_access = FILES_ALL;

  // The stop policy (zu_stops.cpp): the one place that decides the stops
  // of a run; reading and the forms both ask it. `watch` says whether
  // anything looks before a statement (a budget, a keyword's break before,
  // a line breakpoint) or after one (a break after, a host's call), so that
  // a run nothing watches pays one test per statement. Whoever changes
  // what is watched calls refresh_watch; each run calls it as it begins.
  enum : unsigned char { WATCH_BEFORE = 1, WATCH_AFTER = 2, WATCH_MARKS = 4, WATCH_KEYWORDS = 8 };
  unsigned char watch = 0;
  void refresh_watch();
  // The keywords' breaks, gathered when a keyword's break changes, so that
  // a run's refresh_watch does not scan the keyword table (a time slice of
  // a host running many instances would pay that scan every time).
  void note_keyword_breaks();
  // The stop before the statement at offset `at` that begins with keyword
  // `op` (null: a call or an assignment), `executed` statements into the
  // run: BUDGETEND, LINEBREAKEND, BREAKBEFOREOPERATOR, or 0 to run it.
  // Inline: asked before every statement while anything is watched.
  int stop_before(std::uint32_t at, const zu_operator *op, std::uint64_t executed) const {
    // Spent: stop on the statement that would exceed it; the next run
    // begins there with a fresh budget.
    if (executed == budget_end_) return BUDGETEND;
    return stop_at_mark(at, op);
  }
  // The stops a statement's place or keyword makes (a line breakpoint, a
  // break before), which the forms ask apart from the budget only while
  // any is set (WATCH_MARKS).
  int stop_at_mark(std::uint32_t at, const zu_operator *op) const {
    return stop_at_mark(at, op, line_bits_.data(), line_bits_size_);
  }
  // The same with the line bits at hand: the forms keep them in locals.
  int stop_at_mark(std::uint32_t at, const zu_operator *op, const std::uint8_t *line_bits,
                   std::uint32_t line_bits_size) const {
    // A line's first statement with a breakpoint stops once each time the
    // run comes to it; the run that goes on from that stop (or from a
    // keyword break met right after it) runs it. Asking changes nothing:
    // the forms ask, and reading asks again and makes the stop.
    if (line_break_at(at, line_bits, line_bits_size) && stop_code != BREAKBEFOREOPERATOR &&
        !(stop_code == LINEBREAKEND && at == line_resume_at_))
      return LINEBREAKEND;
    if (op != nullptr && op->break_before == 1 && stop_code != BREAKBEFOREOPERATOR)
      return BREAKBEFOREOPERATOR;
    return 0;
  }
  static bool line_break_at(std::uint32_t at, const std::uint8_t *bits, std::uint32_t size) {
    return at < size && (bits[at >> 3] >> (at & 7) & 1) != 0;
  }
  // The stop after a keyword statement has run: RETURNEND,
  // BREAKAFTEROPERATOR or 0.
  int stop_after(const zu_operator *op) const;
  // Sets or clears the breakpoint of a line (from 1): 1 when the line has a
  // statement to stop before, 0 when it has none (nothing changes). The
  // breakpoints belong to the loaded program: a load clears them.
  int set_line_break(int line, bool on);
  void clear_line_breaks();

 private:
  void register_keywords();
  void register_builtins();
  void scan_program();

  // How the run loop goes on from a form: where `at` says, reading the
  // text there; or from the lexeme already current; or stopping after a
  // statement that breaks after its keyword; or stopping because the RETURN
  // of a subroutine the host called has run.
  enum form_outcome { READ_AT, READ_CURRENT, BREAK_AFTER, CALL_RETURNED };
  // Whether the statement just run was the RETURN of the host's innermost
  // call: its return point is off the stack.
  bool returned_to_host() const { return gosub_stack.count() < subcalls.floor() && end_flag == 0; }
  form_outcome run_forms(std::uint32_t &at, std::uint64_t &executed);
  // Whether the statement the run loop reads next has never run before.
  bool fresh_ = false;
  void count_read(int kind);
  zu_form *compile(std::uint32_t at, zu_form *old);

  zudll_handle handle_ = 0;
  static constexpr std::uint32_t kNoStatement = UINT32_MAX;
  // Where the program text begins (the load's start); the offset of each
  // line's first statement, kNoStatement for a line without one, found
  // when a breakpoint is first set after a load; the sorted offsets of the
  // lines with a breakpoint; and the statement the last line stop was at.
  zu_pos program_start_{0};
  // The budget as the run began (a host function that sets another one
  // sets it for the next run), as the count of statements that stops it.
  std::uint64_t budget_end_ = UINT64_MAX;  // the count that stops a run: none
  // One bit per byte of the text, set at the offsets of line_breaks_: the
  // test before a statement is one load; its size is 0 while none is set.
  std::vector<std::uint8_t> line_bits_;
  std::uint32_t line_bits_size_ = 0;  // in offsets (bits)
  void rebuild_line_bits();
  std::vector<std::uint32_t> line_starts_;
  bool line_starts_known_ = false;
  std::vector<std::uint32_t> line_breaks_;
  std::uint32_t line_resume_at_ = kNoStatement;
  unsigned char keyword_watch_ = 0;  // what the keywords' breaks watch
  void find_line_starts();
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
