// zu_api.h - callable function records (built-in and host) and zu_par, the
// argument record of one call in the layout every callback receives.
#pragma once

#include <cstdint>
#include <string>

#include "symbols/zu_savewrapper.h"
#include "symbols/zu_type_name.h"
#include "zulib.h"

namespace zu {

class zu_lex;
class zu_tarvo;

// A call takes at most 63 arguments; the 64th raises 41.
inline constexpr int kMaxArguments = 63;
// Capacity of each value array and of each descriptor array after its count.
inline constexpr int kArgumentSlots = 64;
// A function name is stored with at most this many bytes, zero included.
inline constexpr unsigned kMaxFunctionName = 4096;

// Built empty, filled by collect_arguments, released after the call.
struct zu_par {
  zu_par() = default;
  ~zu_par() { release(); }
  zu_par(const zu_par &) = delete;
  zu_par &operator=(const zu_par &) = delete;

  void allocate();
  void release();
  bool allocated() const { return descrf != nullptr; }

  std::int32_t *descrf = nullptr;  // [0] count, then positions
  std::int32_t *descri = nullptr;
  std::int32_t *descrc = nullptr;
  std::string *argtext = nullptr;  // texts, each with a zero, then one more
  std::string *parc = nullptr;     // string values likewise
  float *parf = nullptr;
  std::int32_t *pari = nullptr;
};

class zu_api : public zu_type_name {
 public:
  // Copies the name, cut to 4095 characters and always terminated.
  explicit zu_api(const char *name);
  ~zu_api() override = default;
  // Runs the callback, stores the wrapped result into the empty slot and
  // releases par.
  virtual void call(zu_tarvo &interp, zu_par &par, zu_savewrapper &result) = 0;
};

class zu_apif : public zu_api {
 public:
  zu_apif(const char *name, zudll_userfun1 f) : zu_api(name), fn(f) {}
  void call(zu_tarvo &interp, zu_par &par, zu_savewrapper &result) override;
  zudll_userfun1 fn;
};

class zu_apii : public zu_api {
 public:
  zu_apii(const char *name, zudll_userfun2 f) : zu_api(name), fn(f) {}
  void call(zu_tarvo &interp, zu_par &par, zu_savewrapper &result) override;
  zudll_userfun2 fn;
};

class zu_apic : public zu_api {
 public:
  zu_apic(const char *name, zudll_userfun3 f, bool free_result)
      : zu_api(name), fn(f), release(free_result) {}
  void call(zu_tarvo &interp, zu_par &par, zu_savewrapper &result) override;
  zudll_userfun3 fn;
  bool release;
};

// With the lexer on the function name: reads the argument list into par and
// leaves the lexer on ")" (or before the end of line that ended the list).
void collect_arguments(zu_par &par, zu_lex &lex);

// The library's array allocator behind zudll_new, and its deallocator.
char *library_new(int size);
void library_delete(const char *p);

}  // namespace zu
