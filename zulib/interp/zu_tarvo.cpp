// zu_tarvo.cpp - the interpreter's construction, program loading (labels and
// DATA items) and the run loop that dispatches statements until a stop code.
#include "interp/zu_tarvo.h"

#include <cstring>
#include <string>

#include "interp/builtins.h"
#include "interp/form_fuse.h"
#include "interp/host_call_form.h"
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
  zu_compiler compiler;  // null: the statement is always read
};

template <unsigned N>
constexpr keyword_entry kw(const char (&name)[N], zu_handler h, zu_compiler c = nullptr) {
  return {name, N, h, c};
}

// Table order is the order of every keyword search. The longest keyword,
// RANDOMIZE, is 10 bytes with its zero: within the index's length range.
const keyword_entry kKeywords[] = {
    kw("PRINT", stmt_print, compile_print),
    kw("INPUT", stmt_input),
    kw("IF", stmt_if, compile_if),
    kw("FOR", stmt_for, compile_for),
    kw("NEXT", stmt_next, compile_next),
    kw("GOTO", stmt_goto, compile_goto),
    kw("GOSUB", stmt_gosub, compile_gosub),
    kw("RETURN", stmt_return, compile_return),
    kw("LET", stmt_let, compile_let),
    kw("DIM", stmt_dim),
    kw("STOP", stmt_stop, compile_stop),
    kw("END", stmt_end, compile_end),
    kw("REM", stmt_rem, compile_rem),
    kw("OPEN", stmt_open, compile_open),
    kw("CLOSE", stmt_close, compile_close),
    kw("KILL", stmt_kill, compile_kill),
    kw("READ", stmt_read),
    kw("DATA", stmt_data, compile_data),
    kw("RESTORE", stmt_restore, compile_restore),
    kw("RANDOMIZE", stmt_randomize, compile_randomize),
    kw("ELSE", stmt_else, compile_else),
    kw("ENDIF", stmt_endif, compile_endif),
};

constexpr int kRemIndex = 12;
constexpr int kDataIndex = 17;

}  // namespace

zu_tarvo::zu_tarvo(std::istream *program, std::ostream *output, std::istream *console_input)
    : program_lexer(nullptr, this, this),
      input_lexer(console_input, this, this),
      data_lexer(nullptr, this, this) {
  zu_timekeeper clock(&start_time, &stop_time);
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
  int i = 0;
  for (const keyword_entry &k : kKeywords) {
    add_keyword(k.name, k.length, k.handler);
    compilers_[i++] = k.compiler;
  }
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
  forms.release();
  // The text held in memory counts against a memory limit (zu_meter::room).
  meter.text = program_lexer.text_size();
  if (program == nullptr) return;
  bool written;
  try {
    written = clear_program_state(clear_all);
    zu_pos program_start = program_lexer.tell();
    scan_program();
    program_lexer.seek(program_start);
    saved_position = program_start;
    program_start_ = program_start;
    clear_line_breaks();
    stop_code = 0;
    end_flag = 0;
    // Offsets key the forms: a text in memory only.
    forms.reset(caching && program_lexer.in_memory(), program_lexer.text_size());
    // The bits that mark the statements seen once are held for the text;
    // they count in both ways of running, so that an 83 comes alike.
    meter.text += zu_forms::seen_bytes_for(program_lexer.text_size());
  } catch (...) {
    // A program scanned only in part is not run: the instance behaves as
    // if nothing were loaded until the next load succeeds.
    note_error_place();
    program_lexer.attach(nullptr);
    meter.text = 0;
    throw;
  }
  // The program is loaded; a file it closed on the way lost output.
  if (!written) raise(E_WRITE_STREAM);
}

// A character of no lexeme kind has no text of its own: it is the byte just
// consumed, and the DATA text keeps it, so that READ meets it where INPUT
// meets it in typed text. A NUL stays out: it marks the DATA text's ends.
static void keep_other_character(zu_lex &lex, std::string &out) {
  std::streambuf *sb = lex.stream() != nullptr ? lex.stream()->rdbuf() : nullptr;
  if (sb == nullptr) return;
  int c = sb->sungetc();
  if (c == std::char_traits<char>::eof()) return;
  sb->sbumpc();
  if (c != 0) out.push_back(static_cast<char>(c));
}

// One pass over the whole text, lexeme by lexeme, that gathers the labels
// and the DATA text. A label is a decimal integer that begins a line other
// than the first; it jumps to the end of line before it. The DATA text is
// the lexemes after every DATA keyword, as written and with nothing between
// them; comments are skipped whole. The first error in the text stops the
// load where it stands, a label met twice or a lexical error, and the DATA
// text is kept only when the whole text has been scanned: a load that keeps
// the tables appends to the DATA text that is left, and READ goes on with
// the item it was about to read (that item is read again, not lost). Names
// are looked up among the keywords only (zu_lex::scan): no record of a name
// is used here, and the run looks every name up as it reads it.
void zu_tarvo::scan_program() {
  zu_lex &lex = program_lexer;
  const zu_operator *rem = &operators[kRemIndex];
  const zu_operator *data = &operators[kDataIndex];
  std::string items;
  int k = lex.scan();
  while (k != LK_EOT) {
    if (k == LK_EOL) {
      zu_pos eol_start = lex.lexeme_start();
      k = lex.scan();
      if (k == LK_DEC) {
        if (labels.find_named(lex.text(), lex.text_length())) raise(E_DUP_LABEL);
        auto label = std::make_unique<zu_label>(lex.text(), lex.text_length() - 1, eol_start);
        labels.insert_front(label.get());
        label.release();
        k = lex.scan();
      }
    } else if (k == LK_KEYWORD && lex.keyword() == rem) {
      do {
        k = lex.scan();
      } while (k != LK_EOL && k != LK_EOT);
    } else if (k == LK_KEYWORD && lex.keyword() == data) {
      for (k = lex.scan(); k != LK_EOL && k != LK_EOT; k = lex.scan()) {
        if (k == LK_OTHER) keep_other_character(lex, items);
        else items.append(lex.text(), lex.text_length() - 1);
      }
    } else {
      k = lex.scan();
    }
  }

  bool appending = data_text != nullptr && data_lexer.stream() == data_text.get();
  zu_pos resume = data_lexer.lexeme_start();
  if (!data_text) {
    data_text = std::make_unique<std::stringstream>();
    // A stream swallows a failed allocation and goes bad; the load must
    // fail with it (11), not run with DATA items cut short.
    data_text->exceptions(std::ios_base::badbit);
  }
  data_text->write(items.data(), static_cast<std::streamsize>(items.size()));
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

// The statement (or line end) at `at` compiled from its text, in place of
// `old` (null for its first form). The lexer is moved; a lexical error met
// means no form, as does anything the compiler does not know.
zu_form *zu_tarvo::compile(std::uint32_t at, zu_form *old) {
  zu_lex &lex = program_lexer;
  if (!forms.has_room(meter.limit)) {
    ++forms.counters.refused[REFUSED_ROOM];
    return nullptr;
  }
  zu_formbuilder b;
  zu_form::kind_t kind = zu_form::STATEMENT;
  zu_operator *keyword = nullptr;
  std::uint64_t stamp_then = stamp();
  try {
    lex.seek(zu_pos(static_cast<std::streamoff>(at)));
    int k = lex.next();
    if (k == LK_EOL) {
      kind = zu_form::LINE_END;
      // Past the line end and a label after it, as the run loop passes them.
      // Only where the lexemes begin is used: they are scanned, not looked up.
      if (lex.scan() == LK_DEC) lex.scan();
      b.next = static_cast<std::uint32_t>(lex.offset_of_lexeme());
    } else if (k == LK_KEYWORD) {
      keyword = lex.keyword();
      zu_compiler c = compilers_[keyword - operators];
      if (c == nullptr) b.fail();
      else c(lex, b);
    } else if (k == LK_SCALAR || k == LK_ARRAY) {
      compile_assignment(lex, b);
    } else if (k == LK_FUNC) {
      compile_call_statement(lex, b);
    } else {
      b.fail();
    }
    if (!b.failed() && kind == zu_form::STATEMENT && b.next != 0) {  // RETURN has no next
      // Where the run goes on when the statement ends its line: past the
      // line end and a label after it, as the run loop passes them.
      if (lex.offset_of_lexeme() != b.next) {  // the compiler did not end on it
        lex.seek(zu_pos(static_cast<std::streamoff>(b.next)));
        lex.scan();
      }
      if (lex.kind() == LK_EOL) {
        if (lex.scan() == LK_DEC) lex.scan();
        b.past = static_cast<std::uint32_t>(lex.offset_of_lexeme());
      }
    }
  } catch (const zu_err &) {
    lex.clear_error_mark();
    b.fail();
  } catch (const std::bad_alloc &) {
    b.fail();
  }
  // A compiler only reads: the stamp it compiled at still stands.
  if (stamp() != stamp_then) b.fail();
  if (!b.failed() && !host_calls_fit(b)) b.fail();
  if (!b.failed() && kind == zu_form::STATEMENT) fuse_form(b, b.next);
  zu_form *f = forms.keep(at, b, kind, keyword, stamp_then, meter.limit);
  if (f == nullptr) {
    ++forms.counters.refused[REFUSED_ROOM];
    return nullptr;
  }
  if (f->state == zu_form::READY) ++forms.counters.compiled;
  (void)old;
  return f;
}

// The one place that chooses between a form and the text. From the
// statement or line end at `at` on, runs forms while it can: a statement
// seen before and not compiled yet is compiled first, a form whose stamp
// moved is dropped to be compiled again, and where the run loop itself must
// look (step mode, a break, the budget) or a form refuses, the text is read.
zu_tarvo::form_outcome zu_tarvo::run_forms(std::uint32_t &where, std::uint64_t &executed) {
  // Forms only read and write values and jump, and compiling only reads:
  // the stamp, what the stop policy watches, step mode and the room for
  // nesting change only where a form calls the host (kCalledHost), after
  // which they are taken again (take_policy).
  std::uint64_t now;
  std::uint64_t spent;
  bool marks;
  // Where no keyword break is set, only a line's bit can make a mark stop:
  // it is looked at first, from locals.
  bool keywords;
  const std::uint8_t *line_bits;
  std::uint32_t line_bits_size;
  // The offsets from the first line breakpoint to the last: outside them
  // (a loop before or after every breakpoint) one compare says no.
  std::uint32_t marks_from;
  std::uint32_t marks_span;
  bool after;
  int depth_room;
  bool stepping;
  // The machine's chain: the statements and forms run, kept out of the
  // instance and given back however the call ends (a form's write may
  // raise), the stamp, and where the run is.
  // Every statement counted here ran from a form.
  struct tally_t {
    zu_chain c;
    std::uint64_t &executed_out;
    std::uint64_t &runs_out;
    std::uint64_t executed_before;
    ~tally_t() {
      runs_out += c.executed - executed_before;
      executed_out = c.executed;
    }
  } tally{{}, executed, forms.counters.runs, executed};
  zu_chain &c = tally.c;
  c.executed = executed;
  auto take_policy = [&] {
    now = stamp();
    spent = budget_end_;
    marks = (watch & WATCH_MARKS) != 0;
    keywords = (watch & WATCH_KEYWORDS) != 0;
    line_bits = line_bits_.data();
    line_bits_size = line_bits_size_;
    marks_from = line_breaks_.empty() ? 0 : line_breaks_.front();
    marks_span = line_breaks_.empty() ? 0 : line_breaks_.back() - marks_from;
    after = (watch & WATCH_AFTER) != 0;
    depth_room = kMaxExpressionDepth - expression_depth;
    stepping = step_mode == 1;
    // The policy's one compare before a statement: with no mark watched, no
    // step mode and the run not nested in an expression (a form's depth is
    // then always within room), the count that spends the budget (none:
    // never reached); else every statement asks the whole policy, and the
    // machine returns here after each form.
    c.look_from = marks || stepping || depth_room < kMaxExpressionDepth ? 0 : spent;
    c.now = now;
    c.stepping = stepping;
  };
  take_policy();
  std::uint32_t at = where;
  fresh_ = false;
  bool moved = false;  // whether the lexer still holds the lexeme at `at`
  // The form run last, or `none`, whose link is never valid (epoch 0).
  // Forms are freed only where one is compiled or emptied, and those
  // places forget it, so it is alive while it is set.
  zu_form none;
  none.link_epoch = 0;
  zu_form *prev = &none;
  auto read = [&](form_outcome how) {
    where = at;
    return how == READ_CURRENT && moved ? READ_AT : how;
  };
  for (;;) {
    zu_form *f;
    if (prev->link_at == at && prev->link_epoch == forms.epoch()) {
      f = prev->link;
    } else if ((f = forms.find(at)) != nullptr) {
      prev->link = f;
      prev->link_at = at;
      prev->link_epoch = forms.epoch();
    } else {
      if (!forms.ran_before(at)) {
        fresh_ = true;
        return read(READ_CURRENT);
      }
      moved = true;
      prev = &none;
      if ((f = compile(at, nullptr)) == nullptr) return read(READ_AT);
    }
    if (f->ready != now) {  // READY at this stamp, else not
      if (f->state == zu_form::READY) {
        // Compiled for names, labels or loops that have changed since. A
        // form that ran at most once meanwhile was a wasted compile; a
        // statement that wastes two reads its text from then on.
        ++forms.counters.refused[REFUSED_STAMP];
        if (f->runs <= 1 && f->wasted < 255) ++f->wasted;
        f->set_state(zu_form::STALE);
        forms.empty(f);
        return read(READ_CURRENT);
      }
      if (f->wasted >= 2 || f->none_at(now)) return read(READ_CURRENT);
      moved = true;
      prev = &none;
      if (f->state == zu_form::NONE && f->wasted < 255) ++f->wasted;
      if ((f = compile(at, f)) == nullptr || f->state != zu_form::READY) return read(READ_AT);
    }
    if (f->kind == zu_form::LINE_END) {
      if (stepping) {
        ++forms.counters.refused[REFUSED_STOP];
        return read(READ_CURRENT);
      }
      // Counted as a statement's runs are, so that a stamp moving between
      // two passes of a loop does not take its line end for a wasted compile.
      if (f->runs < 2) ++f->runs;
      at = f->next;
      moved = true;
      prev = f;
      continue;
    }
    zu_operator *op = f->keyword;
    // A stop the policy would make is made by reading, which asks again.
    if (c.executed >= c.look_from &&
        (c.executed == spent ||
         (marks &&
          (keywords ||
           (at - marks_from <= marks_span && line_break_at(at, line_bits, line_bits_size))) &&
          stop_at_mark(at, op, line_bits, line_bits_size) != 0) ||
         f->depth > depth_room)) {
      ++forms.counters.refused[REFUSED_STOP];
      return read(READ_CURRENT);
    }
    std::uint32_t to;
    if (!after) {
      // Nothing looks after a statement: the machine runs this form and
      // those after it while nothing needs looking at, counting them.
      c.form = f;
      c.epoch = forms.epoch();
      c.at = kRefused;  // where the machine counted its last form itself
      to = run_chain(c, *this);
      if (c.form != f) moved = true;
      f = c.form;
      op = f->keyword;
      if (to != kRefused && c.at != kRefused) {
        moved = true;
        at = c.at;
        prev = c.prev;
        continue;
      }
      // Refused, or ended by an operation that returns its offset itself
      // (not through the machine's count): counted here as a form run alone.
      at = f->at;
    } else {
      to = run_form(*f, *this);
    }
    if (to >= kCalledHost) {
      if (to == kRefused) {
        ++forms.counters.refused[REFUSED_STEP];
        if (++f->refusals >= 16) f->wasted = 255;  // it keeps refusing: read it from now on
        return read(READ_CURRENT);
      }
      // A host function ran: whatever it changed is taken again, once.
      to = form_calls.next;
      take_policy();
    }
    if (f->runs < 2 || f->refusals != 0) {  // the first runs, or after a refusal
      f->refusals = 0;
      if (f->runs < 2) ++f->runs;
    }
    ++c.executed;
    at = to;
    moved = true;
    prev = f;
    if (op != nullptr) {
      current_operator = op;
      stop_code = 0;
      if (after) {
        int stop = stop_after(op);
        if (stop == RETURNEND) return read(CALL_RETURNED);
        if (stop == BREAKAFTEROPERATOR) return read(BREAK_AFTER);
      }
    }
    // After END the run stops with the lexeme after it current, before
    // anything else, as reading stops.
    if (end_flag) [[unlikely]]
      return read(READ_AT);
    // The line end after the statement is passed as reading passes it,
    // unless step mode stops there.
    if (to == f->next && !stepping) at = f->past();
  }
}

// Counts a statement the run loop is about to read (any other lexeme is
// passed), as run for the first time when the forms said so.
void zu_tarvo::count_read(int kind) {
  if (begins_statement(kind)) {
    ++reads.statements;
    if (fresh_) ++reads.first;
    else ++reads.again[kind == LK_KEYWORD ? program_lexer.keyword() - operators : kOperatorSlots];
  }
  fresh_ = false;
}

int zu_tarvo::run_statements() {
  zu_lex &lex = program_lexer;
  std::uint64_t executed = 0;
  budget_end_ = statement_budget != 0 ? statement_budget : UINT64_MAX;
  refresh_watch();
  if (lex.stream() == nullptr) {
    stop_code = NOLOADEND;
    saved_position = lex.tell();
    return stop_code;
  }
  lex.next();
  bool decided = false;  // whether the forms have said to read the current lexeme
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
    if (forms.on() && !decided && (k == LK_EOL || begins_statement(k))) {
      std::uint32_t at = static_cast<std::uint32_t>(lex.offset_of_lexeme());
      form_outcome went = run_forms(at, executed);
      if (went == CALL_RETURNED) {  // finish_call puts the program back where it stood
        stop_code = RETURNEND;
        break;
      }
      if (went != READ_CURRENT) {
        lex.seek(zu_pos(static_cast<std::streamoff>(at)));
        lex.next();
        if (went == BREAK_AFTER) {
          lex.back_to_lexeme_start();
          stop_code = BREAKAFTEROPERATOR;
          break;
        }
        decided = true;
        continue;
      }
    }
    decided = false;
    if ((watch & WATCH_BEFORE) && begins_statement(k)) {
      zu_operator *op = k == LK_KEYWORD ? lex.keyword() : nullptr;
      const auto at = static_cast<std::uint32_t>(lex.offset_of_lexeme());
      int stop = stop_before(at, op, executed);
      if (stop != 0) {
        if (stop == BREAKBEFOREOPERATOR) current_operator = op;
        if (stop == LINEBREAKEND) line_resume_at_ = at;
        lex.back_to_lexeme_start();
        stop_code = static_cast<unsigned char>(stop);
        break;
      }
      ++executed;
    }
    count_read(k);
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
      stop_code = 0;
      op->handler(lex);
      if (watch & WATCH_AFTER) {
        int stop = stop_after(op);
        if (stop != 0) {
          if (stop == BREAKAFTEROPERATOR) lex.back_to_lexeme_start();
          stop_code = static_cast<unsigned char>(stop);
          break;
        }
      }
    } else if (k == LK_SCALAR || k == LK_ARRAY || k == LK_NEWNAME) {
      stmt_assignment(lex);
    } else {
      raise(E_SYNTAX);
    }
  }
  saved_position = lex.tell();
  // After END, or at the end of a text without labels, no statement runs
  // again before the next load (zudll_gosub needs a label, and END drops
  // them): the forms' memory goes back. Otherwise the host may still call
  // the program's subroutines, which run from their forms.
  if (stop_code == ENDOPERATORDETECT || (stop_code == ENDFILEEND && labels.count() == 0)) {
    forms.release();
  }
  return stop_code;
}

}  // namespace zu
