// mstore.h - storage policies of the container templates.
// Owns one exact-size heap block of T; a count of 0 is a null pointer.
#pragma once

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

template <class T, class N>
struct mstore_dynamicalloc : mstore_dynamicallocbase<T, N> {
  using value_type = T;
  using size_type = N;
};

}  // namespace zu
