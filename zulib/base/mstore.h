// mstore.h - storage policies of the container templates.
// Owns one exact-size heap block of T; a count of 0 is a null pointer.
#pragma once

#include "base/zu_bytepool.h"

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

// Bytes: blocks come from the byte classes, so that texts made and dropped
// by every statement do not go to the allocator each time.
template <class N>
struct mstore_dynamicallocbase<char, N> : mstore_basestore<char, N> {
  void allocate(N n) {
    this->data = n == 0 ? nullptr : take_bytes(n);
    this->count = n;
  }
  void release() {
    if (this->count != 0) give_bytes(this->data, this->count);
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
