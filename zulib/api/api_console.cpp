// api_console.cpp - exported functions that redirect an instance's console
// to host memory or files, and let the host look at the program text around
// the place where a run stopped.
#include <cstring>
#include <utility>

#include "api/run_session.h"

using namespace zu;

namespace {

std::size_t input_length(const char *text, int size) {
  if (text == nullptr) return 0;
  // A negative size has no bound of its own; the only safe end to read up
  // to is the text's NUL.
  return size > 0 ? static_cast<std::size_t>(size) : std::strlen(text);
}

void attach_console_input(zu_tarvo &t, std::istream *s) {
  t.input_lexer.attach(s);
  t.input_begun = false;
}

// What the console held for the output it is leaving is written out first:
// the line begun for an output function, the console file's buffer. False
// when the console file lost output (not reported before).
bool settle_console(zudll_control &c) {
  deliver_held_line(c);
  return flush_console_file(c);
}

// Makes `fresh` the console's output in `slot`'s place. A PRINT interrupted
// by a callback still writes to the old stream, which lives until the run
// returns. Returns 0, or 81 when the console file it leaves lost output.
template <class Stream>
int redirect_output(zudll_control &c, std::unique_ptr<Stream> &slot,
                    std::unique_ptr<Stream> fresh) {
  bool written = settle_console(c);
  c.reserve_retirement();
  c.interpreter->output_stream = fresh.get();
  c.retire(std::exchange(slot, std::move(fresh)));
  if (!written) raise(E_WRITE_STREAM);
  return 0;
}

int redirect_to_function(zudll_handle h, zudll_outfn fn, void *userdata, bool lines) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  // The output function itself may replace its stream while it writes.
  return barrier([&] {
    redirect_output(*c, c->function_output, std::make_unique<zu_outfnstream>(fn, userdata, lines));
  });
}

}  // namespace

extern "C" {

ZULIB_API int zudll_setout(zudll_handle h, char *buffer, int size) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  return barrier([&] {
    redirect_output(*c, c->memory_output, std::make_unique<zu_memostream>(buffer, size));
  });
}

ZULIB_API int zudll_setoutfn(zudll_handle h, zudll_outfn fn, void *userdata) {
  return redirect_to_function(h, fn, userdata, false);
}

ZULIB_API int zudll_setoutlines(zudll_handle h, zudll_outfn fn, void *userdata) {
  return redirect_to_function(h, fn, userdata, true);
}

ZULIB_API int zudll_flushout(zudll_handle h) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  return settle_console(*c) ? 0 : E_WRITE_STREAM;
}

ZULIB_API int zudll_setin(zudll_handle h, const char *text, int size) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  return barrier([&] {
    auto fresh = std::make_unique<zu_memistream>(text, input_length(text, size));
    c->reserve_retirement();
    attach_console_input(*c->interpreter, fresh.get());
    c->retire(std::exchange(c->memory_input, std::move(fresh)));
  });
}

ZULIB_API int zudll_setinfn(zudll_handle h, zudll_infn fn, void *userdata) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  return barrier([&] {
    auto fresh = std::make_unique<zu_infnstream>(fn, userdata);
    c->reserve_retirement();
    attach_console_input(*c->interpreter, fresh.get());
    c->retire(std::exchange(c->function_input, std::move(fresh)));
  });
}

ZULIB_API int zudll_setout1(zudll_handle h, const char *filename) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  return barrier([&] {
    deliver_held_line(*c);
    bool written = close_console_file(*c);
    c->output_file.clear();
    if (filename != nullptr) c->output_file.open(filename, std::ios::out | std::ios::trunc);
    if (!c->output_file.is_open()) c->output_file.setstate(std::ios::failbit);
    c->interpreter->output_stream = &c->output_file;
    if (!written) raise(E_WRITE_STREAM);
  });
}

ZULIB_API int zudll_setin1(zudll_handle h, const char *filename) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  return barrier([&] {
    if (c->input_file.is_open()) c->input_file.close();
    c->input_file.clear();
    if (filename != nullptr) c->input_file.open(filename, std::ios::in | std::ios::binary);
    if (!c->input_file.is_open()) c->input_file.setstate(std::ios::failbit);
    attach_console_input(*c->interpreter, &c->input_file);
  });
}

ZULIB_API int zudll_ends(zudll_handle h) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  // The NUL is written like any character: it takes the next byte, and on a
  // full buffer it is not stored and the stream turns bad.
  c->memory_output->put('\0');
  return 0;
}

ZULIB_API int zudll_getinputptr(zudll_handle h) {
  zudll_control *c = find_instance(h);
  if (c == nullptr || c->current_source == nullptr) return -1;
  // A program file that could not be opened stays a failed stream, however
  // often its empty text is read or sought.
  if (c->current_source == c->program_file.get() && c->program_file_failed) return -1;
  std::istream &s = *c->current_source;
  if (s.fail() || s.rdbuf() == nullptr) return -1;
  std::streampos p = s.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  std::streamoff o = p;
  if (o < 0 || o > 0x7FFFFFFF) return -1;
  return static_cast<int>(o);
}

ZULIB_API int zudll_gettypenextlex(zudll_handle h, int *type) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  int kind = LK_OTHER;
  // The program's read position belongs to the statement a callback
  // interrupted; peeking is for the time between runs.
  if (c->busy > 0) {
    if (type) *type = kind;
    return kRefusedWhileBusy;
  }
  int rc = barrier([&] { kind = c->interpreter->program_lexer.next(); });
  if (rc != 0 || kind < 0 || kind > LK_NEWNAME) kind = LK_OTHER;
  if (type) *type = kind;
  return rc;
}

ZULIB_API int zudll_restoreinputpointer(zudll_handle h) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (c->busy > 0) return kRefusedWhileBusy;
  zu_tarvo &t = *c->interpreter;
  t.program_lexer.seek(t.saved_position);
  return 0;
}

ZULIB_API int zudll_loadbreakstr(zudll_handle h, int size, char *before, char *current,
                                 char *after) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (c->current_source == nullptr) {
    // Before any load there is no text: every buffer offered gets an empty line.
    for (char *b : {before, current, after})
      if (b != nullptr && size > 0) b[0] = '\0';
    return 0;
  }
  // After a failed load or run the lines are those around the error, which
  // may lie before the read position (an error found at a line's end).
  const zu_text_point &e = c->interpreter->error_point;
  const zu_pos *at = e.line > 0 ? &e.lexeme : nullptr;
  return barrier([&] { extract_lines(*c->current_source, size, before, current, after, at); });
}

ZULIB_API int zudll_geterrorpos(zudll_handle h, int *line, int *column) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  const zu_text_point &e = c->interpreter->error_point;
  if (line) *line = e.line;
  if (column) *column = e.line > 0 ? e.column : 0;
  return 0;
}

// After an error its place; else the first lexeme the next run reads, found
// from the position the last run or load saved.
ZULIB_API int zudll_getstoppos(zudll_handle h, int *line, int *column) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  zu_tarvo &t = *c->interpreter;
  zu_text_point p = t.error_point;
  if (p.line <= 0 && c->current_source != nullptr && t.program_lexer.stream() != nullptr)
    p = locate(*c->current_source, t.program_lexer.rewind_position(), t.saved_position);
  if (line) *line = p.line > 0 ? p.line : 0;
  if (column) *column = p.line > 0 ? p.column : 0;
  return 0;
}

}  // extern "C"
