// mhash.h - mhash, the hash table of pointers behind every table of an
// instance and the instance registry; it grows as it fills.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace zu {

// Open addressing with linear probing over a power-of-two number of slots,
// each holding a pointer and the full 32-bit hash of its key. The slots
// double when three quarters are taken, so a lookup, an insertion and a
// removal cost the same at every size, given a hash whose low bits spread.
// A removal moves the later entries of its run back into the gap, so no
// lookup walks over marks of removed entries. The table holds the pointers
// only: the caller owns the objects, and passes a key's hash with a
// predicate that tells whether an entry has that key. An empty table holds
// no memory.
template <class T>
class mhash {
 public:
  // Slots of the first block; a table that never gets an entry has none.
  static constexpr std::uint32_t kFirstSlots = 8;
  // The most slots a table may have: twice as many would not fit the
  // 32-bit counts. Far beyond what the memory of any instance can fill.
  static constexpr std::uint32_t kMostSlots = 1u << 30;

  mhash() = default;
  mhash(const mhash &) = delete;
  mhash &operator=(const mhash &) = delete;
  ~mhash() { ::operator delete(values_); }

  std::uint32_t count() const { return count_; }
  std::uint32_t slots() const { return mask_ + (values_ != nullptr ? 1 : 0); }

  // Calls f on every entry, in no particular order; f changes no table.
  template <class F>
  void for_each(F f) const {
    if (values_ == nullptr) return;
    for (std::uint32_t i = 0; i <= mask_; ++i)
      if (values_[i] != nullptr) f(values_[i]);
  }

  // The entry with this hash that `same` accepts, or null.
  template <class P>
  T *find(std::uint32_t hash, P same) const {
    if (count_ == 0) return nullptr;
    for (std::uint32_t i = hash & mask_;; i = (i + 1) & mask_) {
      T *v = values_[i];
      if (v == nullptr) return nullptr;
      if (hashes_[i] == hash && same(v)) return v;
    }
  }

  // Makes room for one more entry. Throws std::bad_alloc, with nothing
  // changed, when the larger block cannot be had; after it, the next
  // insert allocates nothing.
  void reserve_one() {
    if (std::uint64_t{count_} * 4 + 4 > std::uint64_t{slots()} * 3) grow();
  }

  // Adds v under hash without a search: the caller knows its key is new.
  // Throws std::bad_alloc with nothing changed.
  void insert(std::uint32_t hash, T *v) {
    reserve_one();
    place(hash, v);
    ++count_;
  }

  // Takes out the entry with this hash that `same` accepts and returns it,
  // or null.
  template <class P>
  T *remove(std::uint32_t hash, P same) {
    if (count_ == 0) return nullptr;
    std::uint32_t i = hash & mask_;
    for (;; i = (i + 1) & mask_) {
      if (values_[i] == nullptr) return nullptr;
      if (hashes_[i] == hash && same(values_[i])) break;
    }
    T *gone = values_[i];
    // Later entries of the run whose home is not between the gap and
    // themselves move back into the gap.
    for (std::uint32_t j = (i + 1) & mask_; values_[j] != nullptr; j = (j + 1) & mask_) {
      std::uint32_t home = hashes_[j] & mask_;
      if (((j - home) & mask_) >= ((j - i) & mask_)) {
        values_[i] = values_[j];
        hashes_[i] = hashes_[j];
        i = j;
      }
    }
    values_[i] = nullptr;
    --count_;
    return gone;
  }

  // Empties the table and frees its slots, then calls f on every entry it
  // held. The table is already empty while f runs, so f may use it.
  template <class F>
  void clear(F f) noexcept {
    std::uint32_t n = 0;
    T **held = detach(n);
    for (std::uint32_t i = 0; i < n; ++i) f(held[i]);
    ::operator delete(held);
  }
  // The same, calling f in the order `before` sorts the entries.
  template <class Before, class F>
  void clear_sorted(Before before, F f) noexcept {
    std::uint32_t n = 0;
    T **held = detach(n);
    std::sort(held, held + n, before);
    for (std::uint32_t i = 0; i < n; ++i) f(held[i]);
    ::operator delete(held);
  }

 private:
  // Slots hold the pointer and, after all pointers, the hashes.
  static constexpr std::size_t kSlotBytes = sizeof(T *) + sizeof(std::uint32_t);

  // Empties the table and hands over its block, whose first n pointers
  // are the entries it held.
  T **detach(std::uint32_t &n) noexcept {
    T **held = values_;
    n = 0;
    for (std::uint32_t i = 0; i < slots(); ++i)
      if (held[i] != nullptr) held[n++] = held[i];
    values_ = nullptr;
    hashes_ = nullptr;
    mask_ = 0;
    count_ = 0;
    return held;
  }

  void grow() {
    std::uint32_t old_slots = slots();
    if (old_slots >= kMostSlots) throw std::bad_alloc();
    std::uint32_t n = old_slots != 0 ? old_slots * 2 : kFirstSlots;
    void *block = ::operator new (std::size_t{n} * kSlotBytes);
    T **old_values = values_;
    std::uint32_t *old_hashes = hashes_;
    values_ = static_cast<T **>(block);
    hashes_ = reinterpret_cast<std::uint32_t *>(values_ + n);
    std::memset(static_cast<void *>(values_), 0, std::size_t{n} * sizeof(T *));
    mask_ = n - 1;
    for (std::uint32_t i = 0; i < old_slots; ++i)
      if (old_values[i] != nullptr) place(old_hashes[i], old_values[i]);
    ::operator delete(old_values);
  }

  // Puts v in the first free slot from its home; there is one.
  void place(std::uint32_t hash, T *v) {
    std::uint32_t i = hash & mask_;
    while (values_[i] != nullptr) i = (i + 1) & mask_;
    values_[i] = v;
    hashes_[i] = hash;
  }

  T **values_ = nullptr;
  std::uint32_t *hashes_ = nullptr;
  std::uint32_t mask_ = 0;  // slots - 1, or 0 with no slots
  std::uint32_t count_ = 0;
};

}  // namespace zu
