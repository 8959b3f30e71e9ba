// mstore.h - storage policies of the container templates.
// Owns one exact-size heap block of T; a count of 0 is a null pointer.
#pragma once

#include "base/zu_pool.h"

namespace zu {

// Pointer and count only: the layout every policy shares.
template <class T, class N>
struct mstore_basestore {
  T *data = nullptr;
  N count = 0;
};

// Allocation with array new for exactly `count` elements, never spare room.
template <class T, class N>
struct mstore_dynamicallocbase : mstore_basestore<T, N> {
  void allocate(N n) {
    this->data = n ? new T[n] : nullptr;
    this->count = n;
  }
  void release() {
    delete[] this->data;
    this->data = nullptr;
    this->count = 0;
  }
};

// Bytes: short blocks (texts of names, literals, numbers) come from free
// lists by size class, the others from array new.
template <class N>
struct mstore_dynamicallocbase<char, N> : mstore_basestore<char, N> {
  void allocate(N n) {
    this->data = n == 0 ? nullptr
                 : n <= 16 ? static_cast<char *>(zu_pool<16>::take())
                 : n <= 32 ? static_cast<char *>(zu_pool<32>::take())
                 : n <= 64 ? static_cast<char *>(zu_pool<64>::take())
                           : new char[n];
    this->count = n;
  }
  void release() {
    N n = this->count;
    if (n > 64) delete[] this->data;
    else if (n > 32) zu_pool<64>::give(this->data);
    else if (n > 16) zu_pool<32>::give(this->data);
    else if (n > 0) zu_pool<16>::give(this->data);
    this->data = nullptr;
    this->count = 0;
  }
};

template <class T, class N>
struct mstore_dynamicalloc : mstore_dynamicallocbase<T, N> {
  using value_type = T;
  using size_type = N;
};

}  // namespace zu
