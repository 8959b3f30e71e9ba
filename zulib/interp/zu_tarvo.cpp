// zu_tarvo.cpp - the interpreter's construction, program loading (labels and
// DATA items) and the run loop that dispatches statements until a stop code.
#include "interp/zu_tarvo.h"

#include <cstdlib>
#include <cstring>

#include "interp/builtins.h"
#include "interp/statements.h"
#include "symbols/zu_api.h"
#include "symbols/zu_varbase.h"
#include "values/zu_var.h"

namespace zu {

namespace {

struct keyword_entry {
  const char *name;
  unsigned length;  // with the zero
  zu_handler handler;
};

template <unsigned N>
constexpr keyword_entry kw(const char (&name)[N], zu_handler h) {
  return {name, N, h};
}

// Table order is the order of every keyword search. The longest keyword,
// RANDOMIZE, is 10 bytes with its zero: within the index's length range.
const keyword_entry kKeywords[] = {
    kw("PRINT", stmt_print),   kw("INPUT", stmt_input),     kw("IF", stmt_if),
    kw("FOR", stmt_for),       kw("NEXT", stmt_next),       kw("GOTO", stmt_goto),
    kw("GOSUB", stmt_gosub),   kw("RETURN", stmt_return),   kw("LET", stmt_let),
    kw("DIM", stmt_dim),       kw("STOP", stmt_stop),       kw("END", stmt_end),
    kw("REM", stmt_rem),       kw("OPEN", stmt_open),       kw("CLOSE", stmt_close),
    kw("KILL", stmt_kill),     kw("READ", stmt_read),       kw("DATA", stmt_data),
    kw("RESTORE", stmt_restore), kw("RANDOMIZE", stmt_randomize), kw("ELSE", stmt_else),
    kw("ENDIF", stmt_endif),
};

constexpr int kRemIndex = 12;
constexpr int kDataIndex = 17;

bool caching_wanted() {
  const char *off = std::getenv("ZULIB_NOCACHE");
  return off == nullptr || off[0] == '\0' || std::strcmp(off, "0") == 0;
}

}  // namespace

zu_tarvo::zu_tarvo(std::istream *program, std::ostream *output, std::istream *console_input)
    : program_lexer(nullptr, this, this),
      input_lexer(console_input, this, this),
      data_lexer(nullptr, this, this) {
  zu_timekeeper clock(&start_time, &stop_time);
  caching = caching_wanted();
  program_lexer.use_memo(caching);
  register_keywords();
  register_builtins();
  output_stream = output;
  step_mode = stop_code = end_flag = 0;
  load(program, true);
}

zu_tarvo::~zu_tarvo() {
  // Channels first, so their files are complete before anything else goes.
  // A host that wants to know whether they were closes them before.
  (void)files.close_all();
  program_lexer.attach(nullptr);
  data_lexer.attach(nullptr);
}

void zu_tarvo::register_keywords() {
  for (const keyword_entry &k : kKeywords) add_keyword(k.name, k.length, k.handler);
}

void zu_tarvo::register_builtins() { zu::register_builtins(*this); }

void zu_tarvo::drop_data_text() {
  data_lexer.attach(nullptr);
  data_text.reset();
}

void zu_tarvo::push_return(zu_pos where) {
  meter.charge(kGosubEntryBytes);
  try {
    gosub_stack.push(where);
  } catch (...) {
    meter.credit(kGosubEntryBytes);
    throw;
  }
}

zu_pos zu_tarvo::pop_return() {
  zu_pos back = gosub_stack.top();
  gosub_stack.pop();
  meter.credit(kGosubEntryBytes);
  return back;
}

bool zu_tarvo::clear_program_state(bool everything) {
  labels.clear_table();
  for_records.clear_table();
  meter.credit(gosub_stack.count() * kGosubEntryBytes);
  gosub_stack.clear();
  subcalls.forget();
  if (!everything) return true;
  drop_data_text();
  variables.clear_table();
  arrays.clear_table();
  return files.close_all();
}

void zu_tarvo::begin_error_tracking() {
  error_point = zu_text_point{};
  program_lexer.clear_error_mark();
}

// Called while an error unwinds a load or a run, with the program lexer
// still on the lexeme where it arose.
void zu_tarvo::note_error_place() {
  std::istream *s = program_lexer.stream();
  if (s == nullptr) return;
  error_point = locate(*s, program_lexer.rewind_position(), program_lexer.error_start());
}

void zu_tarvo::load(std::istream *program, bool clear_all) {
  zu_timekeeper clock(&start_time, &stop_time);
  begin_error_tracking();
  program_lexer.attach(program);
  if (program == nullptr) return;
  bool written;
  // The two scans read the text once each; the memo is for the runs.
  struct memo_pause {
    zu_lex &lex;
    explicit memo_pause(zu_lex &l) : lex(l) { lex.suspend_memo(true); }
    ~memo_pause() { lex.suspend_memo(false); }
  } pause(program_lexer);
  try {
    written = clear_program_state(clear_all);
    zu_pos program_start = program_lexer.tell();
    collect_labels();
    program_lexer.seek(program_start);
    collect_data();
    program_lexer.seek(program_start);
    saved_position = program_start;
    stop_code = 0;
    end_flag = 0;
  } catch (...) {
    // A program scanned only in part is not run: the instance behaves as
    // if nothing were loaded until the next load succeeds.
    note_error_place();
    program_lexer.attach(nullptr);
    throw;
  }
  // The program is loaded; a file it closed on the way lost output.
  if (!written) raise(E_WRITE_STREAM);
}

// A label is a decimal integer that begins a line other than the first; it
// jumps to the end of line before it.
void zu_tarvo::collect_labels() {
  zu_lex &lex = program_lexer;
  for (;;) {
    int k;
    do {
      k = lex.next();
    } while (k != LK_EOL && k != LK_EOT);
    if (k == LK_EOT) return;
    zu_pos eol_start = lex.lexeme_start();
    k = lex.next();
    if (k == LK_DEC) {
      if (labels.find_named(lex.text(), lex.text_length()))
        raise(E_DUP_LABEL);
      auto label = std::make_unique<zu_label>(lex.text(), lex.text_length() - 1, eol_start);
      labels.insert_front(label.get());
      label.release();
    } else {
      lex.back_to_lexeme_start();
    }
  }
}

// A character of no lexeme kind has no text of its own: it is the byte just
// consumed, and the DATA text keeps it, so that READ meets it where INPUT
// meets it in typed text. A NUL stays out: it marks the DATA text's ends.
static void keep_other_character(zu_lex &lex, std::ostream &out) {
  std::streambuf *sb = lex.stream() != nullptr ? lex.stream()->rdbuf() : nullptr;
  if (sb == nullptr) return;
  int c = sb->sungetc();
  if (c == std::char_traits<char>::eof()) return;
  sb->sbumpc();
  if (c != 0) out.put(static_cast<char>(c));
}

// Joins the lexemes after every DATA keyword, as written and with nothing
// between them, into data_text; comments are skipped whole. A load that
// keeps the tables appends to the DATA text that is left, and READ goes on
// with the item it was about to read: that item is read again, not lost.
void zu_tarvo::collect_data() {
  bool appending = data_text != nullptr && data_lexer.stream() == data_text.get();
  zu_pos resume = data_lexer.lexeme_start();
  if (!data_text) {
    data_text = std::make_unique<std::stringstream>();
    // A stream swallows a failed allocation and goes bad; the load must
    // fail with it (11), not run with DATA items cut short.
    data_text->exceptions(std::ios_base::badbit);
  }
  zu_lex &lex = program_lexer;
  for (int k = lex.next(); k != LK_EOT;) {
    if (k == LK_KEYWORD && lex.keyword() == &operators[kRemIndex]) {
      lex.skip_line();
      k = lex.kind();
    } else if (k == LK_KEYWORD && lex.keyword() == &operators[kDataIndex]) {
      for (k = lex.next(); k != LK_EOL && k != LK_EOT; k = lex.next()) {
        if (k == LK_OTHER) keep_other_character(lex, *data_text);
        else data_text->write(lex.text(), static_cast<std::streamsize>(lex.text_length() - 1));
      }
    } else {
      k = lex.next();
    }
  }
  data_text->put('\0');
  data_lexer.attach(data_text.get());
  if (appending) {
    data_lexer.set_rewind_position(resume);
    data_lexer.set_lexeme_start(resume);
  }
  data_lexer.seek(data_lexer.rewind_position());
  data_lexer.next();
}

namespace {
// Statements are what the budget counts: keyword statements, calls and
// assignments. Line ends and labels are not statements.
inline bool begins_statement(int k) {
  return k == LK_KEYWORD || k == LK_FUNC || k == LK_SCALAR || k == LK_ARRAY || k == LK_NEWNAME;
}
}  // namespace

int zu_tarvo::run() {
  zu_timekeeper clock(&start_time, &stop_time);
  begin_error_tracking();
  try {
    return run_statements();
  } catch (...) {
    note_error_place();
    throw;
  }
}

int zu_tarvo::run_statements() {
  zu_lex &lex = program_lexer;
  const std::uint64_t budget = statement_budget;
  std::uint64_t executed = 0;
  if (lex.stream() == nullptr) {
    stop_code = NOLOADEND;
    saved_position = lex.tell();
    return stop_code;
  }
  lex.next();
  for (;;) {
    if (end_flag) {
      lex.back_to_lexeme_start();
      stop_code = ENDOPERATORDETECT;
      break;
    }
    int k = lex.kind();
    if (k == LK_EOT) {
      stop_code = ENDFILEEND;
      break;
    }
    // Spent: stop on the statement that would exceed it; the next run
    // begins there with a fresh budget.
    if (budget != 0 && begins_statement(k) && executed++ == budget) {
      lex.back_to_lexeme_start();
      stop_code = BUDGETEND;
      break;
    }
    if (k == LK_EOL) {
      if (step_mode == 1) {
        stop_code = EOLEND;
        break;
      }
      lex.next();
    } else if (k == LK_AT) {
      stop_code = BREAKPOINTEND;
      break;
    } else if (k == LK_DEC) {
      lex.next();  // a label at the start of a statement
    } else if (k == LK_FUNC) {
      stmt_call(lex);
    } else if (k == LK_KEYWORD) {
      zu_operator *op = lex.keyword();
      current_operator = op;
      if (op->break_before == 1 && stop_code != BREAKBEFOREOPERATOR) {
        lex.back_to_lexeme_start();
        stop_code = BREAKBEFOREOPERATOR;
        break;
      }
      stop_code = 0;
      op->handler(lex);
      // The RETURN of a subroutine the host called has run.
      if (gosub_stack.count() < subcalls.floor() && end_flag == 0) {
        stop_code = RETURNEND;
        break;
      }
      if (op->break_after == 1) {
        lex.back_to_lexeme_start();
        stop_code = BREAKAFTEROPERATOR;
        break;
      }
    } else if (k == LK_SCALAR || k == LK_ARRAY || k == LK_NEWNAME) {
      stmt_assignment(lex);
    } else {
      raise(E_SYNTAX);
    }
  }
  saved_position = lex.tell();
  return stop_code;
}

}  // namespace zu
