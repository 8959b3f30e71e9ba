// mvect.h - mvect_common, the exact-size vector over a storage policy.
// Every append reallocates; it holds names, strings, index lists and slots.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "base/mstore.h"

namespace zu {

template <class S>
class mvect_common {
 public:
  using T = typename S::value_type;
  using N = typename S::size_type;

  mvect_common() = default;
  explicit mvect_common(N n) { store_.allocate(n); }
  mvect_common(const T *p, N n) { assign(p, n); }
  mvect_common(const mvect_common &o) { assign(o.store_.data, o.store_.count); }
  mvect_common(mvect_common &&o) noexcept : store_(o.store_) { o.store_ = S{}; }
  mvect_common &operator=(const mvect_common &o) {
    if (this != &o) assign(o.store_.data, o.store_.count);
    return *this;
  }
  mvect_common &operator=(mvect_common &&o) noexcept {
    if (this != &o) {
      store_.release();
      store_ = o.store_;
      o.store_ = S{};
    }
    return *this;
  }
  ~mvect_common() { store_.release(); }

  T &operator[](N i) { return store_.data[i]; }
  const T &operator[](N i) const { return store_.data[i]; }
  T *data() { return store_.data; }
  const T *data() const { return store_.data; }
  N count() const { return store_.count; }

  // Replaces the contents by a copy of [p, p+n). The new block is built
  // before the old one is freed, so p may point into this vector.
  void assign(const T *p, N n) {
    S fresh;
    fresh.allocate(n);
    copy(fresh.data, p, n);
    store_.release();
    store_ = fresh;
  }

  // Appends a copy of [p, p+n) by reallocating to the exact new size.
  void append(const T *p, N n) {
    S fresh;
    fresh.allocate(static_cast<N>(store_.count + n));
    copy(fresh.data, store_.data, store_.count);
    copy(fresh.data + store_.count, p, n);
    store_.release();
    store_ = fresh;
  }

  // Drops the contents and allocates n default-constructed elements.
  void resize_discard(N n) {
    store_.release();
    store_.allocate(n);
  }

 private:
  // Bytes and numbers (strings, names, index lists) are copied as a block.
  static void copy(T *to, const T *from, N n) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (n) std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(T));
    } else {
      for (N i = 0; i < n; ++i) to[i] = from[i];
    }
  }

  S store_;
};

}  // namespace zu
