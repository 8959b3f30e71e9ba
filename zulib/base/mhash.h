// mhash.h - mhash, a fixed vector of list buckets; no rehashing, no growth.
// The caller hashes the key to one byte; the bucket is that byte mod count.
#pragma once

#include "base/mlist.h"
#include "base/mvect.h"

namespace zu {

template <class T, class K, class N>
class mhash : public mvect_common<mstore_dynamicalloc<mlist<T, N>, K>> {
  using base = mvect_common<mstore_dynamicalloc<mlist<T, N>, K>>;

 public:
  explicit mhash(K buckets) : base(buckets) {}
  mlist<T, N> &bucket(unsigned char hash) {
    return (*this)[static_cast<K>(hash % this->count())];
  }
};

}  // namespace zu
