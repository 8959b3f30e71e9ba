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
#include "interp/zu_file.h"
#include "interp/zu_label.h"
#include "lex/zu_keywords.h"
#include "lex/zu_lex.h"
#include "symbols/zu_names.h"
#include "symbols/zu_table.h"

namespace zu {

class zu_exprcode;

// Stop codes of a run.
enum stop_code_t : int {
  ENDFILEEND = 1,
  ENDOPERATORDETECT = 2,
  EOLEND = 3,
  BREAKPOINTEND = 4,
  NOLOADEND = 5,
  BREAKBEFOREOPERATOR = 6,
  BREAKAFTEROPERATOR = 7,
};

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
  // Runs until a stop code 1..7; raises the error of a failing statement.
  int run();

  // Clearing events: labels, FOR records and GOSUB stack always; with
  // `everything` also DATA text, variables, arrays and file channels.
  void clear_program_state(bool everything);
  void drop_data_text();

  // The handle host callbacks receive for this instance.
  zudll_handle handle() const { return reinterpret_cast<zudll_handle>(this); }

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
  zu_lex program_lexer;
  zu_lex input_lexer;
  zu_lex data_lexer;
  std::ostream *output_stream = nullptr;
  std::unique_ptr<std::stringstream> data_text;
  int start_time = 0;
  int stop_time = 0;
  zu_operator *current_operator = nullptr;

  // Nesting depth of the expression evaluator across re-entrant calls.
  int expression_depth = 0;
  // The short form of the expression being evaluated, while it is built.
  zu_exprcode *recording = nullptr;

  // False when the environment variable ZULIB_NOCACHE was set (to anything
  // but "" or "0") as the instance was made: the program is then read
  // lexeme by lexeme every time, with no memo and no kept lookups, as the
  // reference the fast path is checked against.
  bool caching = true;

 private:
  void register_keywords();
  void register_builtins();
  void collect_labels();
  void collect_data();
};

// The interpreter behind a lexer of one of its own streams, or null for a
// lexer made without name tables.
inline zu_tarvo *interp_of(const zu_lex &lex) { return static_cast<zu_tarvo *>(lex.names()); }

}  // namespace zu
