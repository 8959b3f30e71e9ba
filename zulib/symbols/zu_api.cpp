// zu_api.cpp - callable function records: zu_par, collecting an argument
// list from program text, and the three kinds of call with their results.
#include "symbols/zu_api.h"

#include <memory>
#include <new>
#include <type_traits>

#include "interp/zu_tarvo.h"
#include "lex/zu_lex.h"
#include "values/evaluator.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

namespace zu {

static_assert(std::is_same_v<std::int32_t, int>,
              "the descriptor and integer arrays are handed to callbacks as int");

namespace {

// The handle a callback receives is the address of the calling interpreter.
zudll_handle handle_of(zu_tarvo &interp) { return reinterpret_cast<zudll_handle>(&interp); }

// A record called without collect_arguments still hands out a valid, empty
// layout: counts 0 and texts that are a lone zero byte.
void make_ready(zu_par &par) {
  if (par.allocated()) return;
  par.allocate();
  par.argtext->push_back('\0');
  par.parc->push_back('\0');
}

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

void zu_par::allocate() {
  release();
  descrf = new std::int32_t[kArgumentSlots + 1]();
  descri = new std::int32_t[kArgumentSlots + 1]();
  descrc = new std::int32_t[kArgumentSlots + 1]();
  argtext = new std::string();
  parc = new std::string();
  parf = new float[kArgumentSlots]();
  pari = new std::int32_t[kArgumentSlots]();
}

void zu_par::release() {
  delete[] descrf;
  delete[] descri;
  delete[] descrc;
  delete argtext;
  delete parc;
  delete[] parf;
  delete[] pari;
  descrf = descri = descrc = nullptr;
  argtext = parc = nullptr;
  parf = nullptr;
  pari = nullptr;
}

// Names of 4096 or more characters lose their tail but keep a terminator.
zu_api::zu_api(const char *name) {
  unsigned n = 0;
  if (name != nullptr)
    while (n < kMaxFunctionName - 1 && name[n] != '\0') ++n;
  set(name, n);
}

// Positions are those of the stream: an argument's text starts just after
// the "(" or "," before it and ends where the lexeme that ended its
// expression began, so the blanks stay as written.
void collect_arguments(zu_par &par, zu_lex &lex) {
  par.allocate();
  lex.next();
  zu_pos start = lex.tell();
  if (lex.kind() == LK_LPAREN) lex.next();
  int position = 0;
  while (lex.kind() != LK_RPAREN) {
    if (lex.kind() == LK_COMMA) {
      start = lex.tell();
      lex.next();
    } else if (lex.kind() == LK_EOL || lex.kind() == LK_EOT) {
      // The list ends with the line, or with a last line that has no line
      // end; the caller reads that lexeme again.
      lex.back_to_lexeme_start();
      break;
    }
    zu_savewrapper value;
    evaluate_expression(lex, value);
    value.get()->append_argument(par, position);
    append_source(*par.argtext, lex, start, lex.lexeme_start());
    par.argtext->push_back('\0');
    if (++position > kMaxArguments) raise(E_TOO_MANY_ARGS);
  }
  par.argtext->push_back('\0');
  par.parc->push_back('\0');
}

// A null callback is a function that returns the default value of its
// record's kind (0.0, 0 or ""); nothing is called.
void zu_apif::call(zu_tarvo &interp, zu_par &par, zu_savewrapper &result) {
  make_ready(par);
  float r = 0.0f;
  if (fn != nullptr)
    r = fn(handle_of(interp), par.argtext->c_str(), par.descrf, par.descri, par.descrc,
           par.parf, par.pari, par.parc->c_str());
  if (!result.empty()) raise(E_CALL_SLOT);
  result.setptr(new zu_float(r));
  par.release();
}

void zu_apii::call(zu_tarvo &interp, zu_par &par, zu_savewrapper &result) {
  make_ready(par);
  std::int32_t r = 0;
  if (fn != nullptr)
    r = fn(handle_of(interp), par.argtext->c_str(), par.descrf, par.descri, par.descrc,
           par.parf, par.pari, par.parc->c_str());
  if (!result.empty()) raise(E_CALL_SLOT);
  result.setptr(new zu_int(r));
  par.release();
}

// A null text from the callback reads as the empty string. With `release`
// the text goes back to the library's allocator after the copy, also when
// the copy fails.
void zu_apic::call(zu_tarvo &interp, zu_par &par, zu_savewrapper &result) {
  make_ready(par);
  const char *text = nullptr;
  if (fn != nullptr)
    text = fn(handle_of(interp), par.argtext->c_str(), par.descrf, par.descri, par.descrc,
              par.parf, par.pari, par.parc->c_str());
  auto give_back = [this](const char *p) {
    if (release) library_delete(p);
  };
  std::unique_ptr<const char, decltype(give_back)> owned(text, give_back);
  if (!result.empty()) raise(E_CALL_SLOT);
  result.setptr(new zu_str(text != nullptr ? text : ""));
  par.release();
}

// A size below 1 still gets one byte; exhaustion gives null rather than an
// exception that would have to cross the C interface.
char *library_new(int size) {
  return new (std::nothrow) char[size > 0 ? static_cast<std::size_t>(size) : 1u];
}

void library_delete(const char *p) { delete[] p; }

}  // namespace zu
