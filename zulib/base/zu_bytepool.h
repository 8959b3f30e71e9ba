// zu_bytepool.h - byte blocks for texts, by size class: the short ones of
// names, literals and numbers, and the middle sizes strings grow through.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "base/zu_pool.h"

namespace zu {

// Blocks of up to 64 bytes come in three classes (16, 32, 64) with many
// kept; from there to kByteClassLargest in steps of kByteClassStep, with
// only kByteClassKeep kept per class, so that the free lists hold little
// (some 270 KB at the very most) while a string grown by concatenation
// finds its next block at hand. Larger blocks come from array new.
inline constexpr std::size_t kByteClassStep = 64;
inline constexpr std::size_t kByteClassLargest = 4096;
#if defined(__SANITIZE_ADDRESS__)
inline constexpr unsigned kByteClassKeep = 0;  // as for every pool: misuse stays visible
#else
inline constexpr unsigned kByteClassKeep = 2;
#endif

namespace byte_classes {

// Class c (from 2) holds blocks of c * kByteClassStep bytes.
template <std::size_t... I>
struct table {
  static void *take(std::size_t c) {
    static constexpr void *(*takers[])() = {
        &zu_pool<(I + 2) * kByteClassStep, kByteClassKeep>::take...};
    return takers[c - 2]();
  }
  static void give(std::size_t c, void *p) {
    static constexpr void (*givers[])(void *) = {
        &zu_pool<(I + 2) * kByteClassStep, kByteClassKeep>::give...};
    givers[c - 2](p);
  }
};

template <std::size_t... I>
table<I...> make(std::index_sequence<I...>);
using classes = decltype(make(std::make_index_sequence<kByteClassLargest / kByteClassStep - 1>()));

}  // namespace byte_classes

// A block of at least n bytes (n above 0); give it back with the same n.
inline char *take_bytes(std::size_t n) {
  if (n <= 16) return static_cast<char *>(zu_pool<16>::take());
  if (n <= 32) return static_cast<char *>(zu_pool<32>::take());
  if (n <= 64) return static_cast<char *>(zu_pool<64>::take());
  if (n <= kByteClassLargest)
    return static_cast<char *>(
        byte_classes::classes::take((n + kByteClassStep - 1) / kByteClassStep));
  return new char[n];
}

inline void give_bytes(char *p, std::size_t n) noexcept {
  if (n <= 16) zu_pool<16>::give(p);
  else if (n <= 32) zu_pool<32>::give(p);
  else if (n <= 64) zu_pool<64>::give(p);
  else if (n <= kByteClassLargest)
    byte_classes::classes::give((n + kByteClassStep - 1) / kByteClassStep, p);
  else delete[] p;
}

}  // namespace zu
