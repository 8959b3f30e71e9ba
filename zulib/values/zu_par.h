// zu_par.h - zu_par, the argument record of one call in the layout every
// callback receives: counts and positions per kind, values, argument texts.
#pragma once

#include <cstdint>
#include <string>

#include "base/zu_limits.h"
#include "base/zu_meter.h"

namespace zu {

// Built empty, filled by collect_arguments, released after the call.
struct zu_par {
  zu_par() = default;
  ~zu_par() { release(); }
  zu_par(const zu_par &) = delete;
  zu_par &operator=(const zu_par &) = delete;

  // Every count, position and value starts at 0; with clear_all false only
  // the three counts and the first float and integer (all a built-in reads).
  void allocate(bool clear_all = true);
  void release();
  bool allocated() const { return descrf != nullptr; }

  std::int32_t *descrf = nullptr;  // [0] count, then positions
  std::int32_t *descri = nullptr;
  std::int32_t *descrc = nullptr;
  std::string *argtext = nullptr;  // texts, each with a zero, then one more
  std::string *parc = nullptr;     // string values likewise
  float *parf = nullptr;
  std::int32_t *pari = nullptr;
  // The string argument values count against the calling instance: a call
  // may copy up to 63 long strings at once.
  zu_charge parc_charge;

 private:
  void *block_ = nullptr;  // where all of the above live
};

}  // namespace zu
