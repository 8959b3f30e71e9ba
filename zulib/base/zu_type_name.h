// zu_type_name.h - names as byte vectors with their terminating zero, and
// name_hash, the hash every name-keyed table finds its entries by.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/mvect.h"

namespace zu {

using zu_bytes = mvect_common<mstore_dynamicalloc<char, unsigned>>;

// Whether n bytes at a and b agree: a plain loop for the short names
// programs use (cheaper than a library call), the library's compare for
// long ones.
inline bool same_bytes(const char *a, const char *b, unsigned n) {
  if (n > 16) return std::memcmp(a, b, n) == 0;
  for (unsigned i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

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
           (length_with_zero == 0 || same_bytes(bytes_.data(), p, length_with_zero));
  }

 private:
  zu_bytes bytes_;
};

// A 32-bit hash of all L bytes of a name (L counts the zero), eight at a
// time, each step a bijection of the state and its final mix spreading
// every input bit over the low bits the tables index by. So names that
// share a prefix or a suffix, or differ in one digit (V1% .. V99999%, the
// labels 10 .. 999990), land apart. A null name hashes by its length alone.
inline std::uint32_t name_hash_end(std::uint64_t h, std::uint64_t w) {
  h = (h ^ w) * 0x94D049BB133111EBull;
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}
inline std::uint32_t name_hash(const char *c, unsigned length_with_zero) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull * (std::uint64_t{length_with_zero} + 1);
  unsigned n = c != nullptr && length_with_zero != 0 ? length_with_zero - 1 : 0;
  const char *p = c;
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
  }
  std::uint64_t w = 0;
  for (unsigned i = 0; i < n; ++i) w |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return name_hash_end(h, w);
}
// The same hash of a name whose first 8 bytes may be read whatever its
// length (the lexer's buffer): a short name, most names, is taken in one
// load instead of byte by byte.
inline std::uint32_t name_hash_of_buffer(const char *c, unsigned length_with_zero) {
  if constexpr (std::endian::native == std::endian::little) {
    if (c != nullptr && length_with_zero != 0 && length_with_zero <= 8) {
      std::uint64_t w;
      std::memcpy(&w, c, 8);
      unsigned n = length_with_zero - 1;
      w &= n == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * n);
      return name_hash_end(0x9E3779B97F4A7C15ull * (std::uint64_t{length_with_zero} + 1), w);
    }
  }
  return name_hash(c, length_with_zero);
}

}  // namespace zu
