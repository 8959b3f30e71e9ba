// zu_arguments.cpp - reading a call's argument list from program text into
// zu_par: where the list begins, and the text each argument was written as.
#include "interp/zu_arguments.h"

#include <string>

#include "interp/evaluator.h"
#include "lex/zu_lex.h"
#include "symbols/zu_savewrapper.h"

namespace zu {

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

void collect_arguments(zu_par &par, zu_lex &lex, bool texts) {
  par.allocate(texts);
  lex.next();
  zu_pos start = lex.tell();
  if (lex.kind() == LK_LPAREN) lex.next();
  read_arguments(par, lex, texts, start, nullptr);
}

}  // namespace zu
