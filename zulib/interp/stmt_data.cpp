// stmt_data.cpp - READ, DATA, RESTORE and RANDOMIZE, and read_into_variables,
// the routine READ and INPUT share to fill a variable list from a source.
#include <cstdint>
#include <ctime>

#include "interp/builtins.h"
#include "interp/evaluator.h"
#include "interp/form_compiler.h"
#include "interp/read_into_variables.h"
#include "interp/statement_grammar.h"
#include "interp/statement_ops.h"
#include "interp/statements.h"
#include "interp/variable_resolution.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_varbase.h"
#include "values/zu_var.h"

namespace zu {

namespace {

// A NUL byte of the DATA text, which the lexer reads as an unknown
// character. It consumed exactly that byte, so it is the one before the
// read position; it is stepped back over and read again to look at it.
// Elsewhere a NUL is an ordinary unknown character, and no value.
bool is_data_nul(zu_lex &source) {
  if (source.kind() != LK_OTHER || &source != &interp_of(source)->data_lexer) return false;
  std::istream *s = source.stream();
  if (s == nullptr || s->rdbuf() == nullptr) return false;
  std::streambuf *sb = s->rdbuf();
  int c = sb->sungetc();
  if (c == std::char_traits<char>::eof()) return false;
  sb->sbumpc();
  return c == 0;
}

// The last NUL ends the DATA text. One with text after it ends the items of
// an earlier load that kept the tables; the items appended after it follow.
bool is_data_end(zu_lex &source) {
  if (!is_data_nul(source)) return false;
  return source.stream()->rdbuf()->sgetc() == std::char_traits<char>::eof();
}

void skip_load_boundaries(zu_lex &source) {
  while (is_data_nul(source) && !is_data_end(source)) source.next();
}

bool source_ended(zu_lex &source) { return source.kind() == LK_EOT || is_data_end(source); }

// Passes over the rest of a variable list by its lexemes alone, so that no
// variable is created and no index expression runs for targets left unfilled.
void pass_over_targets(zu_lex &targets) {
  for (;;) {
    int k = targets.kind();
    if (k == LK_COMMA || k == LK_SCALAR || k == LK_NEWNAME) {
      targets.next();
      continue;
    }
    if (k != LK_ARRAY) return;
    if (targets.next() != LK_LPAREN) continue;
    for (int depth = 1; depth > 0;) {
      k = targets.next();
      if (k == LK_EOL || k == LK_EOT) return;  // an unclosed list ends with its line
      if (k == LK_LPAREN) ++depth;
      if (k == LK_RPAREN) --depth;
    }
    targets.next();
  }
}

bool is_target(int kind) { return kind == LK_SCALAR || kind == LK_ARRAY || kind == LK_NEWNAME; }

}  // namespace

bool read_into_variables(zu_lex &targets, zu_lex &source) {
  for (;;) {
    while (targets.kind() == LK_COMMA) targets.next();
    if (!is_target(targets.kind())) return true;
    zu_varbase *target = target_variable(targets);
    if (target == nullptr) raise(E_SYNTAX);
    zu_place place = target->place();
    // The data reader loses its stream when the tables are cleared.
    if (source.stream() == nullptr) raise(E_READ_STREAM);
    skip_load_boundaries(source);
    if (source.kind() == LK_COMMA || source.kind() == LK_EOL) source.next();
    skip_load_boundaries(source);
    if (source_ended(source)) {
      // The target just resolved stays as it is; so do all after it.
      targets.next();
      pass_over_targets(targets);
      return false;
    }
    // The source met its current lexeme earlier (the load reads the first
    // DATA item, an expression reads one lexeme ahead): a name in it is
    // looked up again now, so it finds variables created or replaced since.
    source.reclassify();
    zu_savewrapper value;
    evaluate_expression(source, value);
    place.assign(*value.get());
    targets.next();
  }
}

// Running out of DATA is an error: silently keeping old values would hide
// a program that reads more than it provides.
void stmt_read(zu_lex &lex) {
  zu_pos read_at = lex.lexeme_start();
  lex.next();
  if (!read_into_variables(lex, interp_of(lex)->data_lexer)) {
    lex.mark_error(read_at);
    raise(E_READ_STREAM);
  }
}

// After STOP, END or a clearing there is no DATA text to go back to.
bool restore_data(zu_tarvo &t) {
  zu_lex &data = t.data_lexer;
  if (data.stream() == nullptr) return false;
  data.jump(data.rewind_position());
  return true;
}

void randomize() { random_seed(static_cast<std::uint32_t>(std::time(nullptr))); }

namespace {

// DATA, RESTORE and RANDOMIZE read: each effect at once.
struct data_reader {
  static constexpr bool ok() { return true; }
  static void end(const zu_lex &) {}
  static void restore(zu_lex &lex) {
    if (!restore_data(*interp_of(lex))) raise(E_READ_STREAM);
  }
  static void randomize(const zu_lex &) { zu::randomize(); }
};

// Their code: DATA none (its form only goes on after its line), RESTORE
// and RANDOMIZE one operation each.
struct data_emitter {
  zu_formbuilder &b;
  bool ok() const { return !b.failed(); }
  void end(const zu_lex &lex) { b.next = offset_here(lex); }
  void restore(const zu_lex &lex) { b.add(op_here(OP_RESTORE, lex), 0); }
  void randomize(const zu_lex &lex) { b.add(op_here(OP_RANDOMIZE, lex), 0); }
};

using data_grammar = zu_statement_grammar<data_reader>;
using data_code = zu_statement_grammar<data_emitter>;

}  // namespace

// Where the DATA lexer raises on its first item (a joined item too long),
// it raises with the program's lexer on RESTORE, as reading has it.
bool run_restore(const zu_form &form, const zu_code *o, zu_tarvo &t) {
  try {
    return restore_data(t);
  } catch (...) {
    stand_as_reading(form, t, form.at_of(o));
    throw;
  }
}

void stmt_data(zu_lex &lex) {
  data_reader r;
  data_grammar::data(lex, r);
}
void compile_data(zu_lex &lex, zu_formbuilder &b) {
  data_emitter e{b};
  data_code::data(lex, e);
}

void stmt_restore(zu_lex &lex) {
  data_reader r;
  data_grammar::restore(lex, r);
}
void compile_restore(zu_lex &lex, zu_formbuilder &b) {
  data_emitter e{b};
  data_code::restore(lex, e);
}

void stmt_randomize(zu_lex &lex) {
  data_reader r;
  data_grammar::randomize(lex, r);
}
void compile_randomize(zu_lex &lex, zu_formbuilder &b) {
  data_emitter e{b};
  data_code::randomize(lex, e);
}

}  // namespace zu
