// zu_api.h - callable function records, built-in and host: one name and one
// callback each, called with an argument record and a result slot.
#pragma once

#include <cstdint>
#include <string>

#include "base/zu_limits.h"
#include "base/zu_type_name.h"
#include "symbols/zu_host_calls.h"
#include "symbols/zu_savewrapper.h"
#include "values/zu_arith.h"
#include "values/zu_par.h"
#include "zulib.h"

namespace zu {

// A built-in of one argument as a plain function of it, one pointer set
// by what it takes and gives. A number argument is read as the callback
// reads it: a float as it is, an integer rounded to single precision.
struct zu_direct_forms {
  float (*float_of_number)(float) = nullptr;       // ABS, SIN, SQR, ...
  std::int32_t (*int_of_number)(float) = nullptr;  // INT%, SGN%
  // D2STR$: the text of an integer or a float into `out`, its length
  // returned (no zero written; at most kDirectText characters).
  unsigned (*text_of_number)(bool is_int, std::int32_t i, float f, char *out) = nullptr;
  std::int32_t (*int_of_text)(const char *text) = nullptr;  // LEN%
  bool any() const {
    return float_of_number != nullptr || int_of_number != nullptr || text_of_number != nullptr ||
           int_of_text != nullptr;
  }
};
// Room for the text a direct text form writes.
inline constexpr unsigned kDirectText = 64;

class zu_api : public zu_type_name {
 public:
  // Copies the name, cut to 4095 characters and always terminated.
  explicit zu_api(const char *name);
  ~zu_api() override = default;
  // Runs the callback with the handle it is to receive, stores the wrapped result into the empty
  // slot and releases par. An error the callback asked for through `calls` is raised when it
  // returns, before anything is stored.
  virtual void call(zudll_handle handle, zu_host_calls &calls, zu_par &par,
                    zu_savewrapper &result) = 0;

  // The kind of value the callback returns, fixed by the record's class.
  enum result_kind : unsigned char { RESULT_FLOAT, RESULT_INT, RESULT_TEXT };
  result_kind gives = RESULT_FLOAT;

  // For a float or integer function: calls it exactly as `call` does (the
  // same checks, the same error asked for) and gives its result as a
  // number, leaving par filled for a caller that keeps it for the next
  // call. Not for RESULT_TEXT.
  inline zu_number call_number(zudll_handle handle, zu_host_calls &calls, zu_par &par);

  // Whether the callback reads the arguments' texts. The built-ins do not,
  // so their calls skip copying them; a host function always gets them.
  bool wants_text = true;

  // For a built-in of one argument, the function its callback applies to
  // that argument, for callers that have its value at hand; every one is
  // null for the other functions.
  zu_direct_forms direct;
};

class zu_apif : public zu_api {
 public:
  zu_apif(const char *name, zudll_userfun1 f) : zu_api(name), fn(f) {}
  void call(zudll_handle handle, zu_host_calls &calls, zu_par &par,
            zu_savewrapper &result) override;
  zudll_userfun1 fn;
};

class zu_apii : public zu_api {
 public:
  zu_apii(const char *name, zudll_userfun2 f) : zu_api(name), fn(f) { gives = RESULT_INT; }
  void call(zudll_handle handle, zu_host_calls &calls, zu_par &par,
            zu_savewrapper &result) override;
  zudll_userfun2 fn;
};

class zu_apic : public zu_api {
 public:
  zu_apic(const char *name, zudll_userfun3 f, bool free_result)
      : zu_api(name), fn(f), release(free_result) {
    gives = RESULT_TEXT;
  }
  void call(zudll_handle handle, zu_host_calls &calls, zu_par &par,
            zu_savewrapper &result) override;
  zudll_userfun3 fn;
  bool release;
};

// Makes an empty record for a call made without collect_arguments.
void make_ready(zu_par &par);
// Raises the error (code `asked`, not 0) a callback asked for, with its words.
[[noreturn]] void raise_asked(int asked, std::string &text);

// Calls fn, when there is one, with the record's layout while the instance
// knows a host function is running; `asked` receives the error the callback
// asked for (0 for none) and `text` its words. A null callback is a function
// that returns `none`, its record's default (0.0, 0 or null text); nothing is
// called. Inline: a loop calling a host function from code pays it per call.
template <class R, class F>
inline R invoke_callback(F fn, R none, bool host, zudll_handle handle, zu_host_calls &calls,
                         zu_par &par, int &asked, std::string &text) {
  if (calls.refused && host) raise(E_HOST_REFUSED);
  if (!par.allocated()) make_ready(par);
  asked = 0;
  if (fn == nullptr) return none;
  zu_host_calls::scope running(calls);
  R r = fn(handle, par.argtext->c_str(), par.descrf, par.descri, par.descrc, par.parf, par.pari,
           par.parc->c_str());
  asked = running.asked();
  if (asked != 0) text = running.take_text();
  return r;
}

inline zu_number zu_api::call_number(zudll_handle handle, zu_host_calls &calls, zu_par &par) {
  int asked;
  std::string text;
  zu_number n;
  if (gives == RESULT_INT) {
    auto *f = static_cast<zu_apii *>(this);
    n = int_number(
        invoke_callback(f->fn, std::int32_t{0}, wants_text, handle, calls, par, asked, text));
  } else {
    auto *f = static_cast<zu_apif *>(this);
    n = float_number(invoke_callback(f->fn, 0.0f, wants_text, handle, calls, par, asked, text));
  }
  if (asked != 0) raise_asked(asked, text);
  return n;
}

// The library's array allocator behind zudll_new, and its deallocator.
char *library_new(int size);
void library_delete(const char *p);

}  // namespace zu
