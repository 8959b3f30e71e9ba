// zu_arguments.cpp - reading a call's argument list from program text into
// zu_par: each argument's value and the text it was written as.
#include "interp/zu_arguments.h"

#include <string>

#include "interp/evaluator.h"
#include "lex/zu_lex.h"
#include "symbols/zu_savewrapper.h"

namespace zu {

namespace {

// Appends the program text between two stream positions, read straight
// from the stream buffer, and puts the read position back where it was.
void append_source(std::string &out, zu_lex &lex, zu_pos from, zu_pos to) {
  std::istream *s = lex.stream();
  if (s == nullptr || s->rdbuf() == nullptr) return;
  std::streamoff a = from, b = to;
  if (a < 0 || b <= a) return;
  std::streambuf *sb = s->rdbuf();
  zu_pos here = lex.tell();
  if (sb->pubseekpos(from, std::ios_base::in) != zu_pos(std::streamoff(-1))) {
    std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(b - a));
    std::streamsize got = sb->sgetn(out.data() + old, static_cast<std::streamsize>(b - a));
    out.resize(old + static_cast<std::size_t>(got > 0 ? got : 0));
  }
  sb->pubseekpos(here, std::ios_base::in);
}

}  // namespace

// Positions are those of the stream: an argument's text starts just after
// the "(" or "," before it and ends where the lexeme that ended its
// expression began, so the blanks stay as written.
void read_arguments(zu_par &par, zu_lex &lex, bool texts, zu_pos start, zu_savewrapper *first) {
  int position = 0;
  while (first != nullptr || lex.kind() != LK_RPAREN) {
    zu_savewrapper read;
    zu_savewrapper &value = first != nullptr ? *first : read;
    if (first == nullptr) {
      if (lex.kind() == LK_COMMA) {
        start = lex.tell();
        lex.next();
      } else if (lex.kind() == LK_EOL || lex.kind() == LK_EOT) {
        // The list ends with the line, or with a last line that has no line
        // end; the caller reads that lexeme again.
        lex.back_to_lexeme_start();
        break;
      }
      evaluate_expression(lex, read);
    }
    first = nullptr;
    value.get()->append_argument(par, position);
    if (texts) append_source(*par.argtext, lex, start, lex.lexeme_start());
    par.argtext->push_back('\0');
    if (++position > kMaxArguments) raise(E_TOO_MANY_ARGS);
  }
  par.argtext->push_back('\0');
  par.parc->push_back('\0');
}

void collect_arguments(zu_par &par, zu_lex &lex, bool texts) {
  par.allocate(texts);
  lex.next();
  zu_pos start = lex.tell();
  if (lex.kind() == LK_LPAREN) lex.next();
  read_arguments(par, lex, texts, start, nullptr);
}

}  // namespace zu
