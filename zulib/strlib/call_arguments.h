// call_arguments.h - a host function's arguments in the order they were
// written, for the libraries built on the public interface (strings, classic).
#ifndef ZULIB_STRLIB_CALL_ARGUMENTS_H
#define ZULIB_STRLIB_CALL_ARGUMENTS_H

#include <cstddef>

#include "zulib.h"

namespace strlib {

// What a string value can hold: longer results are refused, not cut.
constexpr std::size_t kLongestString = 4095;

// One argument of a call, by its position in the list.
struct argument {
  enum kind_t { none, number, text } kind = none;
  double value = 0;
  bool integer = false;
  const char *string = "";
};

// The arguments of a call in the order they were written: the library hands
// them over grouped by kind, each with its position in the descriptors.
class arguments {
 public:
  arguments(const int *descrf, const int *descri, const int *descrc, const float *parf,
            const int *pari, const char *parc) {
    count_ = descrf[0] + descri[0] + descrc[0];
    for (int k = 0; k < descrf[0]; ++k) put(descrf[k + 1], argument::number, parf[k], false, "");
    for (int k = 0; k < descri[0]; ++k) put(descri[k + 1], argument::number, pari[k], true, "");
    for (int k = 0; k < descrc[0]; ++k)
      put(descrc[k + 1], argument::text, 0, false, zudll_getstringparam(descrc, parc, k));
  }
  int count() const { return count_; }
  const argument &operator[](int i) const {
    return i >= 0 && i < count_ && i < kMost ? list_[i] : empty_;
  }

 private:
  static constexpr int kMost = 64;  // more than a call can have
  void put(int at, argument::kind_t kind, double value, bool integer, const char *s) {
    if (at < 0 || at >= kMost) return;
    list_[at].kind = kind;
    list_[at].value = value;
    list_[at].integer = integer;
    list_[at].string = s;
  }
  argument list_[kMost];
  argument empty_;
  int count_ = 0;
};

}  // namespace strlib

#endif
