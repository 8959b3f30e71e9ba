// zu_subcall.cpp - calling a program's subroutine from the host: beginning
// the call as a GOSUB, and putting the program back where it stood when the
// call returns or fails.
#include "interp/zu_subcall.h"

#include <cstring>

#include "base/zu_limits.h"
#include "interp/zu_tarvo.h"

namespace zu {

namespace {

// A label is a decimal integer: digits only, at least one.
bool is_label_text(const char *text) {
  if (text == nullptr || *text == '\0') return false;
  for (const char *p = text; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

void back_where_it_stood(zu_tarvo &t, const zu_subcalls::frame &f) {
  t.program_lexer.seek(f.reading);
  t.saved_position = f.saved;
  t.stop_code = f.stop_code;
}

}  // namespace

void begin_call(zu_tarvo &t, const char *label) {
  zu_name_cache &named = t.subcalls.labels_named;
  zu_label *target = label != nullptr
                         ? named.find<zu_label>(zu_name_cache::LABEL, label, t.label_changes)
                         : nullptr;
  if (target == nullptr) {
    if (!is_label_text(label)) raise(E_GOTO_LABEL);
    std::size_t n = std::strlen(label);
    target = n < kLexemeBuffer ? t.labels.find_named(label, static_cast<unsigned>(n + 1)) : nullptr;
    if (target == nullptr) raise(E_NO_LABEL);
    named.keep(zu_name_cache::LABEL, label, target, t.label_changes);
  }
  if (t.gosub_stack.count() >= kMaxGosubDepth) raise(E_SYSTEM);
  t.subcalls.reserve();
  zu_subcalls::frame f;
  f.reading = t.program_lexer.tell();
  f.saved = t.saved_position;
  f.stop_code = t.stop_code;
  // The return point is never jumped to for long: the run stops as soon
  // as the RETURN that pops it has run, and the frame puts the program back.
  t.push_return(f.reading);
  f.depth = t.gosub_stack.count();
  t.subcalls.push(f);
  // A stop before a keyword lets the next run run it; the call's first
  // keyword is not that one.
  t.stop_code = 0;
  t.program_lexer.seek(target->position);
}

void finish_call(zu_tarvo &t) {
  if (!t.subcalls.active()) return;
  back_where_it_stood(t, t.subcalls.pop());
}

void abandon_call(zu_tarvo &t) {
  if (!t.subcalls.active()) return;
  zu_subcalls::frame f = t.subcalls.pop();
  while (t.gosub_stack.count() >= f.depth) (void)t.pop_return();
  back_where_it_stood(t, f);
}

}  // namespace zu
