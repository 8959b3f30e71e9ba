// api_functions.cpp - exported functions that register, replace and remove
// host functions, allocate memory the library may free, and walk string blocks.
#include <memory>
#include <string>

#include "api/registry.h"

using namespace zu;

namespace {

// Puts a new record in place of one with the same (stored) name, whole or
// not at all. The old record is destroyed at once between runs; during a
// run it may be the one being called, or one a pending call holds, so it
// lives until the run ends.
void install(zudll_control &c, std::unique_ptr<zu_api> fresh, int *replaced) {
  c.reserve_retirement();
  zu_api *old = c.interpreter->functions.insert_take(fresh.get());
  fresh.release();
  c.retire(old);
  if (replaced) *replaced = old != nullptr ? 1 : 0;
}

// A name as a record stores it: at most 4095 characters and a NUL, read no
// further than that; null is the empty name.
zu_type_name stored_name(const char *name) {
  unsigned n = 0;
  if (name != nullptr)
    while (n < kMaxFunctionName - 1 && name[n] != '\0') ++n;
  return zu_type_name(name, n);
}

// zudll_seterror's refusals: a code outside the table is a bad argument of
// a function; outside a function callback there is no call to fail, and
// the call is refused like any call made at the wrong moment.
constexpr int kBadErrorCode = E_BUILTIN_ARGS;
constexpr int kNoCallToFail = kRefusedWhileBusy;

template <class Make>
int register_function(zudll_handle h, int *replaced, Make make) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  return barrier([&] { install(*c, std::unique_ptr<zu_api>(make()), replaced); });
}

}  // namespace

extern "C" {

ZULIB_API int zudll_setfun1(zudll_handle h, const char *name, zudll_userfun1 fn, int *replaced) {
  return register_function(h, replaced, [&] { return new zu_apif(name, fn); });
}

ZULIB_API int zudll_setfun2(zudll_handle h, const char *name, zudll_userfun2 fn, int *replaced) {
  return register_function(h, replaced, [&] { return new zu_apii(name, fn); });
}

ZULIB_API int zudll_setfun3(zudll_handle h, const char *name, zudll_userfun3 fn, int flag,
                            int *replaced) {
  return register_function(h, replaced, [&] { return new zu_apic(name, fn, flag == 1); });
}

// The name is cut as a registration cuts it, so that a name of 4096 or
// more characters finds the record registered under it.
ZULIB_API int zudll_delfun(zudll_handle h, const char *name, int *deleted) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  return barrier([&] {
    zu_type_name key = stored_name(name);
    c->reserve_retirement();
    zu_api *old = c->interpreter->functions.take(key.name(), key.name_length());
    c->retire(old);
    if (deleted) *deleted = old != nullptr ? 1 : 0;
  });
}

// The request is only recorded here; the call of the function in progress
// raises it when the callback returns. Every code of the table but 0 may be
// asked for, codes added to the table later included.
ZULIB_API int zudll_seterror(zudll_handle h, int code) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (code < 1 || code >= kErrorCount) return kBadErrorCode;
  zu_host_calls &calls = c->interpreter->host_calls;
  if (!calls.active()) return kNoCallToFail;
  calls.ask(code);
  return 0;
}

// The text is copied now, cut at its first line end and to kMaxErrorText
// characters; an empty one leaves the code's own message.
ZULIB_API int zudll_raiseerror(zudll_handle h, int code, const char *text) {
  zudll_control *c = find_instance(h);
  if (c == nullptr) return E_READ_STREAM;
  if (code < 1 || code >= kErrorCount) return kBadErrorCode;
  zu_host_calls &calls = c->interpreter->host_calls;
  if (!calls.active()) return kNoCallToFail;
  return barrier([&] {
    std::size_t n = 0;
    if (text != nullptr)
      while (n < kMaxErrorText && text[n] != '\0' && text[n] != '\n' && text[n] != '\r') ++n;
    calls.ask(code, std::string(text != nullptr ? text : "", n));
  });
}

ZULIB_API char *zudll_new(int size) {
  if (size <= 0) return nullptr;
  return library_new(size);
}

ZULIB_API const char *zudll_getstringparam(const int *descr, const char *block, int k) {
  if (descr == nullptr || block == nullptr) return "";
  const char *p = block;
  for (int i = 0; i < descr[0] && i < k; ++i) {
    while (*p != '\0') ++p;
    ++p;
  }
  return p;
}

}  // extern "C"
