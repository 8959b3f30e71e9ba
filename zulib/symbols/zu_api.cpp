// zu_api.cpp - callable function records: the three kinds of call with their
// results, and the allocator hosts use for text results.
#include "symbols/zu_api.h"

#include <memory>
#include <new>
#include <type_traits>

#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

namespace zu {

static_assert(std::is_same_v<std::int32_t, int>,
              "the descriptor and integer arrays are handed to callbacks as int");

namespace {

// A record called without collect_arguments still hands out a valid, empty
// layout: counts 0 and texts that are a lone zero byte.
void make_ready(zu_par &par) {
  if (par.allocated()) return;
  par.allocate();
  par.argtext->push_back('\0');
  par.parc->push_back('\0');
}

}  // namespace

// Names of 4096 or more characters lose their tail but keep a terminator.
zu_api::zu_api(const char *name) {
  unsigned n = 0;
  if (name != nullptr)
    while (n < kMaxFunctionName - 1 && name[n] != '\0') ++n;
  set(name, n);
}

// A null callback is a function that returns the default value of its
// record's kind (0.0, 0 or ""); nothing is called.
void zu_apif::call(zudll_handle handle, zu_host_calls &calls, zu_par &par,
                   zu_savewrapper &result) {
  make_ready(par);
  float r = 0.0f;
  int asked = 0;
  if (fn != nullptr) {
    zu_host_calls::scope running(calls);
    r = fn(handle, par.argtext->c_str(), par.descrf, par.descri, par.descrc,
           par.parf, par.pari, par.parc->c_str());
    asked = running.asked();
  }
  if (asked != 0) raise(asked);
  if (!result.empty()) raise(E_CALL_SLOT);
  result.setptr(new zu_float(r));
  par.release();
}

void zu_apii::call(zudll_handle handle, zu_host_calls &calls, zu_par &par,
                   zu_savewrapper &result) {
  make_ready(par);
  std::int32_t r = 0;
  int asked = 0;
  if (fn != nullptr) {
    zu_host_calls::scope running(calls);
    r = fn(handle, par.argtext->c_str(), par.descrf, par.descri, par.descrc,
           par.parf, par.pari, par.parc->c_str());
    asked = running.asked();
  }
  if (asked != 0) raise(asked);
  if (!result.empty()) raise(E_CALL_SLOT);
  result.setptr(new zu_int(r));
  par.release();
}

// A null text from the callback reads as the empty string. With `release`
// the text goes back to the library's allocator after the copy, also when
// the copy fails or the callback asked for an error.
void zu_apic::call(zudll_handle handle, zu_host_calls &calls, zu_par &par,
                   zu_savewrapper &result) {
  make_ready(par);
  const char *text = nullptr;
  int asked = 0;
  if (fn != nullptr) {
    zu_host_calls::scope running(calls);
    text = fn(handle, par.argtext->c_str(), par.descrf, par.descri, par.descrc,
              par.parf, par.pari, par.parc->c_str());
    asked = running.asked();
  }
  auto give_back = [this](const char *p) {
    if (release) library_delete(p);
  };
  std::unique_ptr<const char, decltype(give_back)> owned(text, give_back);
  if (asked != 0) raise(asked);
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
