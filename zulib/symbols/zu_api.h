// zu_api.h - callable function records, built-in and host: one name and one
// callback each, called with an argument record and a result slot.
#pragma once

#include <cstdint>
#include <string>

#include "base/zu_limits.h"
#include "base/zu_type_name.h"
#include "symbols/zu_host_calls.h"
#include "symbols/zu_savewrapper.h"
#include "values/zu_par.h"
#include "zulib.h"

namespace zu {

class zu_api : public zu_type_name {
 public:
  // Copies the name, cut to 4095 characters and always terminated.
  explicit zu_api(const char *name);
  ~zu_api() override = default;
  // Runs the callback with the handle it is to receive, stores the wrapped result into the empty slot and
  // releases par. An error the callback asked for through `calls` is raised when it returns, before
  // anything is stored.
  virtual void call(zudll_handle handle, zu_host_calls &calls, zu_par &par,
                    zu_savewrapper &result) = 0;

  // Whether the callback reads the arguments' texts. The built-ins do not,
  // so their calls skip copying them; a host function always gets them.
  bool wants_text = true;

  // For a built-in that takes one number: its result computed straight from
  // that argument's value into the empty slot, as its callback computes it,
  // without an argument record. False, with nothing stored, when the value
  // is no number (the call then goes through the callback, which raises).
  // Null for every other function.
  bool (*direct)(zu_var &argument, zu_savewrapper &result) = nullptr;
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
  zu_apii(const char *name, zudll_userfun2 f) : zu_api(name), fn(f) {}
  void call(zudll_handle handle, zu_host_calls &calls, zu_par &par,
            zu_savewrapper &result) override;
  zudll_userfun2 fn;
};

class zu_apic : public zu_api {
 public:
  zu_apic(const char *name, zudll_userfun3 f, bool free_result)
      : zu_api(name), fn(f), release(free_result) {}
  void call(zudll_handle handle, zu_host_calls &calls, zu_par &par,
            zu_savewrapper &result) override;
  zudll_userfun3 fn;
  bool release;
};

// The library's array allocator behind zudll_new, and its deallocator.
char *library_new(int size);
void library_delete(const char *p);

}  // namespace zu
