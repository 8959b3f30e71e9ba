// zu_type_name.h - names as byte vectors with their terminating zero, and
// name_hash, the one-byte hash every name-keyed table buckets by.
#pragma once

#include <cstring>

#include "base/mvect.h"

namespace zu {

using zu_bytes = mvect_common<mstore_dynamicalloc<char, unsigned>>;

// A name: its characters and a terminating zero; length() counts the zero.
// Names compare byte for byte, length first, case-sensitively.
class zu_type_name {
 public:
  zu_type_name() = default;
  // Copies n characters from p and adds the terminating zero.
  zu_type_name(const char *p, unsigned n) { set(p, n); }
  virtual ~zu_type_name() = default;
  zu_type_name(const zu_type_name &) = default;
  zu_type_name &operator=(const zu_type_name &) = default;

  void set(const char *p, unsigned n) {
    bytes_.resize_discard(n + 1);
    if (n) std::memcpy(bytes_.data(), p, n);
    bytes_[n] = '\0';
  }
  const char *name() const { return bytes_.data() ? bytes_.data() : ""; }
  unsigned name_length() const { return bytes_.count(); }  // with the zero
  bool same_name(const char *p, unsigned length_with_zero) const {
    return bytes_.count() == length_with_zero &&
           (length_with_zero == 0 || std::memcmp(bytes_.data(), p, length_with_zero) == 0);
  }

 private:
  zu_bytes bytes_;
};

// (1 + L + c[0] + c[L-2] + c[L-3]) mod 256 over the L bytes with the zero;
// a null name hashes to 1. Reads at most three characters.
inline unsigned char name_hash(const char *c, unsigned length_with_zero) {
  if (c == nullptr || length_with_zero == 0) return 1;
  unsigned h = 1u + length_with_zero + static_cast<unsigned char>(c[0]);
  if (length_with_zero >= 2) h += static_cast<unsigned char>(c[length_with_zero - 2]);
  if (length_with_zero >= 3) h += static_cast<unsigned char>(c[length_with_zero - 3]);
  return static_cast<unsigned char>(h & 0xFFu);
}

}  // namespace zu
