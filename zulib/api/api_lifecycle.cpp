// api_lifecycle.cpp - exported functions that create, load, run and delete
// instances, switch step mode and keyword breaks, and report versions.
#include <cstring>
#include <fstream>
#include <string>

#include "api/run_session.h"

using namespace zu;

namespace {

// Both come from the version header, so a host's compile-time test and the
// library it runs with agree.
constexpr int kInterpreterVersion = ZULIB_VERSION_MAJOR * 100 + ZULIB_VERSION_MINOR;
constexpr int kInterfaceVersion = ZULIB_INTERFACE_VERSION;

constexpr const char kAbout[] =
    "2005-2026 The Tarvo project: Tarvo BASIC interpreter v1.50\n"
    "Contact: see the documentation shipped with Tarvo";
constexpr const char kAboutDll[] =
    "2026 The Tarvo project: zulib, the Tarvo embedding library\n"
    "Plain C functions, no objects and no exceptions cross the interface, v1.00\n"
    "Contact: see the documentation shipped with Tarvo";

// Every direct-use function checks the handle too: a stale handle must
// never reach the interpreter.
zu_tarvo *live(zudll_handle h) {
  zudll_control *c = find_instance(h);
  return c ? c->interpreter.get() : nullptr;
}

// The whole file into `text`. False, with `text` empty, when it cannot be
// opened or read: a directory opens on some systems and fails its reads,
// which istream::read reports as a bad stream instead of throwing.
bool read_whole_file(const char *name, std::string &text) {
  std::ifstream f(name, std::ios::binary);
  char chunk[16384];
  while (f) {
    f.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<std::size_t>(f.gcount()));
  }
  if (f.bad() || !f.eof()) {
    text.clear();
    return false;
  }
  return true;
}

std::size_t text_length(const char *text, int length) {
  if (text == nullptr) return 0;
  return length > 0 ? static_cast<std::size_t>(length) : std::strlen(text);
}

}  // namespace

extern "C" {

ZULIB_API zudll_handle zudll_create(void) {
  zudll_control *made = nullptr;
  int rc = barrier([&] { made = new zudll_control(); });
  if (rc != 0 || made == nullptr) return 0;
  zudll_handle h = 0;
  rc = barrier([&] { h = register_instance(made); });
  if (rc != 0 || h == 0) {
    delete made;
    return 0;
  }
  return h;
}

ZULIB_API int zudll_delete(zudll_handle h, int *deleted) {
  if (deleted) *deleted = 0;
  zudll_control *c = find_instance(h);
  if (c == nullptr) return 0;
  // From inside a callback the run below would go on in a destroyed instance.
  if (c->busy > 0) return kRefusedWhileBusy;
  // The output function gets the line begun; it may use the instance as
  // during a run, but not delete it.
  deliver_held_line(*c);
  c = find_instance(h);  // the output function may have used the registry
  if (c == nullptr) return 0;
  unregister_found_instance();
  // The channels and the console file are closed here, where their last
  // write can be reported.
  bool written = c->interpreter->files.close_all();
  written = close_console_file(*c) && written;
  delete c;
  instance_destroyed();
  if (deleted) *deleted = 1;
  return written ? 0 : E_WRITE_STREAM;
}

ZULIB_API int zudll_load(zudll_handle h, const char *filename, int clearall) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  // A load replaces the text and tables the interrupted statement is using.
  if (c->busy > 0) return kRefusedWhileBusy;
  c->error_skippable = false;
  return noting_barrier(*c, [&] {
    // The file is read whole: the program is re-read on every execution, and
    // memory is the fastest place to re-read it from. A file that cannot be
    // opened gives an empty program.
    std::string text;
    bool opened = filename != nullptr && read_whole_file(filename, text);
    c->current_source = nullptr;
    c->interpreter->program_lexer.attach(nullptr);
    c->program_file.reset();
    c->program_file_text.swap(text);
    c->program_file =
        std::make_unique<zu_memistream>(c->program_file_text.data(), c->program_file_text.size());
    c->program_file_failed = !opened;
    c->current_source = c->program_file.get();
    c->interpreter->load(c->current_source, clearall != 0);
  });
}

ZULIB_API int zudll_load1(zudll_handle h, const char *text, int length, int clearall) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (c->busy > 0) return kRefusedWhileBusy;
  c->error_skippable = false;
  return noting_barrier(*c, [&] {
    // A copy: the program is re-read on every run, and the statements'
    // forms need a text that cannot change under them.
    std::string copy;
    if (text != nullptr) copy.assign(text, text_length(text, length));
    c->current_source = nullptr;
    c->interpreter->program_lexer.attach(nullptr);
    c->memory_program.reset();
    c->memory_program_text.swap(copy);
    c->memory_program = std::make_unique<zu_memistream>(c->memory_program_text.data(),
                                                        c->memory_program_text.size());
    c->current_source = c->memory_program.get();
    c->interpreter->load(c->current_source, clearall != 0);
  });
}

ZULIB_API int zudll_run(zudll_handle h, int *stopcode) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  zu_tarvo *t = c->interpreter.get();
  return run_session(*c, stopcode, [&](bool &ran) {
    ran = true;
    return t->run();
  });
}

// The error's place is known and the program is there; the rest of that
// line is passed over as the lexer reads it.
ZULIB_API int zudll_skipline(zudll_handle h) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (c->busy > 0 || !c->error_skippable) return kRefusedWhileBusy;
  zu_tarvo &t = *c->interpreter;
  return barrier([&] {
    zu_lex &lex = t.program_lexer;
    lex.seek(t.error_point.lexeme);
    int k = lex.next();
    if (k != LK_EOL && k != LK_EOT) lex.skip_line();
    lex.back_to_lexeme_start();
    t.saved_position = lex.tell();
    t.stop_code = 0;
    t.error_point = zu_text_point{};
    c->error_skippable = false;
  });
}

ZULIB_API int zudll_setuserdata(zudll_handle h, void *userdata) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  c->userdata = userdata;
  return 0;
}

ZULIB_API void *zudll_getuserdata(zudll_handle h) {
  zudll_control *c = find_instance(h);
  return c ? c->userdata : nullptr;
}

ZULIB_API int zudll_setstep(zudll_handle h, int mode) {
  zu_tarvo *t = live(h);
  if (t == nullptr) return E_READ_STREAM;
  t->step_mode = mode == 1 ? 1 : 0;
  return 0;
}

ZULIB_API int zudll_getstep(zudll_handle h, int *mode) {
  zu_tarvo *t = live(h);
  if (t == nullptr) return E_READ_STREAM;
  if (mode) *mode = t->step_mode == 1 ? 1 : 0;
  return 0;
}

ZULIB_API int zudll_setoperatorbreak(zudll_handle h, const char *keyword, int before, int after,
                                     int *found) {
  zu_tarvo *t = live(h);
  if (t == nullptr) return E_READ_STREAM;
  zu_operator *op = nullptr;
  if (keyword != nullptr)
    op = t->find_operator(keyword, static_cast<unsigned>(std::strlen(keyword) + 1));
  if (op) {
    op->break_before = before != 0;
    op->break_after = after != 0;
    t->note_keyword_breaks();
  }
  if (found) *found = op ? 1 : 0;
  return 0;
}

ZULIB_API const char *zudll_getcurrentoperatorname(zudll_handle h) {
  zu_tarvo *t = live(h);
  if (t == nullptr || t->current_operator == nullptr) return "";
  return t->current_operator->name;
}

ZULIB_API const char *zudll_getmessage(int code) { return error_message(code); }

ZULIB_API const char *zudll_getlastmessage(zudll_handle h) {
  zudll_control *c = find_instance(h);
  if (c == nullptr || c->last_error == 0) return "";
  if (!c->last_error_text.empty()) return c->last_error_text.c_str();
  return error_message(c->last_error);
}

ZULIB_API int zudll_getstarttime(zudll_handle h) {
  zu_tarvo *t = live(h);
  return t ? t->start_time : 0;
}

ZULIB_API int zudll_getstoptime(zudll_handle h) {
  zu_tarvo *t = live(h);
  return t ? t->stop_time : 0;
}

ZULIB_API int zudll_version(void) { return kInterpreterVersion; }
ZULIB_API const char *zudll_about(void) { return kAbout; }
ZULIB_API int zudll_versiondll(void) { return kInterfaceVersion; }
ZULIB_API const char *zudll_aboutdll(void) { return kAboutDll; }

}  // extern "C"
