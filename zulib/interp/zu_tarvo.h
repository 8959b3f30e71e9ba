// zu_tarvo.h - zu_tarvo, the interpreter: keyword table, name tables, loop
// and subroutine state, the three lexers and the streams it reads and writes.
#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <sstream>

#include "interp/zu_file.h"
#include "interp/zu_label.h"
#include "lex/zu_lex.h"
#include "symbols/mstack.h"
#include "symbols/zu_table.h"

namespace zu {

class zu_varone;
class zu_vararray;
class zu_api;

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

using zu_handler = void (*)(zu_lex &program);

// A statement keyword: its text, the text's length with its zero, the
// handler and the host's break flags.
struct zu_operator {
  const char *name = nullptr;
  unsigned name_length = 0;
  zu_handler handler = nullptr;
  unsigned char break_before = 0;
  unsigned char break_after = 0;
};

// Room of the keyword table: 22 keywords, an empty record that ends every
// search, and two spare records.
inline constexpr int kOperatorSlots = 25;

// How deep expressions may nest (parentheses, unary signs, calls, index
// lists) before the evaluator refuses; keeps the descent off the stack's end.
inline constexpr int kMaxExpressionDepth = 256;

// Active GOSUBs without a RETURN. Runaway recursion stops here with 11
// instead of eating the host's memory; no sane program nests this deep.
inline constexpr unsigned kMaxGosubDepth = 1000000;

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

class zu_tarvo {
 public:
  zu_tarvo(std::istream *program, std::ostream *output, std::istream *console_input);
  ~zu_tarvo();
  zu_tarvo(const zu_tarvo &) = delete;
  zu_tarvo &operator=(const zu_tarvo &) = delete;

  // Scans a program: labels, then DATA items. Raises 10 and lexical errors.
  void load(std::istream *program, bool clear_all);
  // Runs until a stop code 1..7; raises the error of a failing statement.
  int run();

  // The keyword record of an exact text (with its zero), or null.
  zu_operator *find_operator(const char *text, unsigned length_with_zero);

  // Clearing events: labels, FOR records and GOSUB stack always; with
  // `everything` also DATA text, variables, arrays and file channels.
  void clear_program_state(bool everything);
  void drop_data_text();

  unsigned char step_mode = 0;
  unsigned char stop_code = 0;
  zu_pos saved_position{0};
  unsigned char end_flag = 0;
  zu_operator operators[kOperatorSlots];
  zu_table<zu_varone> variables;
  zu_table<zu_vararray> arrays;
  zu_table<zu_api> functions;
  zu_table<zu_label> labels;
  zu_table<zu_forfor> for_records;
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

 private:
  void register_keywords();
  // The keyword scan, indexed: for a first character and a length (with the
  // zero) the first record in table order that has them, and from each record
  // the next one that has the same pair. Most names are turned away at once.
  static constexpr unsigned kKeywordIndexLength = 16;
  signed char keyword_first_[128][kKeywordIndexLength];
  signed char keyword_next_[kOperatorSlots];
  void register_builtins();
  void collect_labels();
  void collect_data();
};

}  // namespace zu
