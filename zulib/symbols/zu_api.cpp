// zu_api.cpp - callable function records: the three kinds of call with their
// results, and the allocator hosts use for text results.
#include "symbols/zu_api.h"

#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

namespace zu {

static_assert(std::is_same_v<std::int32_t, int>,
              "the descriptor and integer arrays are handed to callbacks as int");

// A record called without collect_arguments still hands out a valid, empty
// layout: counts 0 and texts that are a lone zero byte.
void make_ready(zu_par &par) {
  par.allocate();
  par.argtext->push_back('\0');
  par.parc->push_back('\0');
}

void raise_asked(int asked, std::string &text) {
  if (!text.empty()) throw zu_host_err(asked, std::move(text));
  raise(asked);
}

namespace {

// Raises the error the callback asked for, else stores the result into the
// empty slot and releases par.
template <class V, class A>
void hand_over(int asked, std::string &text, A value, zu_savewrapper &result, zu_par &par) {
  if (asked != 0) raise_asked(asked, text);
  if (!result.empty()) raise(E_CALL_SLOT);
  result.setptr(new V(value));
  par.release();
}

}  // namespace

// Names of 4096 or more characters lose their tail but keep a terminator.
zu_api::zu_api(const char *name) {
  unsigned n = 0;
  if (name != nullptr)
    while (n < kMaxFunctionName - 1 && name[n] != '\0') ++n;
  set(name, n);
}

void zu_apif::call(zudll_handle handle, zu_host_calls &calls, zu_par &par, zu_savewrapper &result) {
  int asked;
  std::string text;
  float r = invoke_callback(fn, 0.0f, wants_text, handle, calls, par, asked, text);
  hand_over<zu_float>(asked, text, r, result, par);
}

void zu_apii::call(zudll_handle handle, zu_host_calls &calls, zu_par &par, zu_savewrapper &result) {
  int asked;
  std::string text;
  std::int32_t r =
      invoke_callback(fn, std::int32_t{0}, wants_text, handle, calls, par, asked, text);
  hand_over<zu_int>(asked, text, r, result, par);
}

// A null text from the callback reads as the empty string. With `release`
// the text goes back to the library's allocator after the copy, also when
// the copy fails or the callback asked for an error.
void zu_apic::call(zudll_handle handle, zu_host_calls &calls, zu_par &par, zu_savewrapper &result) {
  int asked;
  std::string words;
  const char *text = invoke_callback(fn, static_cast<const char *>(nullptr), wants_text, handle,
                                     calls, par, asked, words);
  auto give_back = [this](const char *p) {
    if (release) library_delete(p);
  };
  std::unique_ptr<const char, decltype(give_back)> owned(text, give_back);
  hand_over<zu_str>(asked, words, text != nullptr ? text : "", result, par);
}

// A size below 1 still gets one byte; exhaustion gives null rather than an
// exception that would have to cross the C interface.
char *library_new(int size) {
  return new (std::nothrow) char[size > 0 ? static_cast<std::size_t>(size) : 1u];
}

void library_delete(const char *p) { delete[] p; }

}  // namespace zu
