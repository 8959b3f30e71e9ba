// zu_meter.h - the memory account of one instance (zu_meter) and one
// object's share of it (zu_charge), against the limit a host may set.
#pragma once

#include <cstdint>

#include "base/zu_err.h"
#include "base/zu_limits.h"

namespace zu {

// What the allocator adds to every block it hands out (its header and the
// rounding up), as the account estimates it.
inline constexpr std::uint64_t kBlockBytes = 16;

// Counts the bytes that the values, variables, arrays, strings and stacks
// of one instance hold. Objects are counted where the instance creates or
// grows them, before the memory is taken, so a refusal allocates nothing.
class zu_meter {
 public:
  // Counts `bytes` more; raises 83 and counts nothing when they would pass
  // the limit. A limit lowered below what is held refuses all growth.
  void charge(std::uint64_t bytes) {
    if (limit != 0) {
      std::uint64_t r = room();
      if (used > r || bytes > r - used) raise(E_MEMORY_LIMIT);
    }
    used += bytes;
  }
  // Whether charge would count `bytes` now without raising: the same test,
  // for code that must decline where reading would raise 83. (Written out
  // apart: charge built on it is inlined less well at its many callers.)
  bool fits(std::uint64_t bytes) const {
    if (limit == 0) return true;
    std::uint64_t r = room();
    return used <= r && bytes <= r - used;
  }
  // The same for the active account (none counts nothing).
  static bool active_fits(std::uint64_t bytes) {
    return active_ == nullptr || active_->fits(bytes);
  }
  // What the data may hold under the limit (not 0): the limit, less the
  // program's text beyond its free part.
  std::uint64_t room() const {
    std::uint64_t free = limit / kTextShareOfLimit;
    if (free < kTextFreeBytes) free = kTextFreeBytes;
    if (text <= free) return limit;
    return text - free < limit ? limit - (text - free) : 0;
  }
  void credit(std::uint64_t bytes) noexcept { used -= bytes; }

  std::uint64_t limit = 0;  // 0: none
  std::uint64_t used = 0;
  std::uint64_t text = 0;  // the bytes of the program's text the instance holds

  // The account that values made now belong to: that of the instance whose
  // run or host call is in progress; null outside any (nothing is counted).
  static zu_meter *active() { return active_; }

 private:
  friend class zu_meter_scope;
  static inline zu_meter *active_ = nullptr;
};

// Makes an account the active one for a scope and restores the one before,
// so a host function that calls into another instance counts there.
class zu_meter_scope {
 public:
  explicit zu_meter_scope(zu_meter &m) : previous_(zu_meter::active_) { zu_meter::active_ = &m; }
  ~zu_meter_scope() { zu_meter::active_ = previous_; }
  zu_meter_scope(const zu_meter_scope &) = delete;
  zu_meter_scope &operator=(const zu_meter_scope &) = delete;

 private:
  zu_meter *previous_;
};

// One object's share of an account, given back when the object goes. The
// account must outlive the object: an instance's objects die before it.
class zu_charge {
 public:
  zu_charge() = default;
  ~zu_charge() { set(0); }
  zu_charge(const zu_charge &) = delete;
  zu_charge &operator=(const zu_charge &) = delete;

  // Gives back any share held, then charges `m` (null: nothing is counted)
  // for `bytes`; raises 83 first when they do not fit.
  void take(zu_meter *m, std::uint64_t bytes) {
    set(0);
    meter_ = nullptr;
    if (m == nullptr) return;
    m->charge(bytes);
    meter_ = m;
    bytes_ = bytes;
  }
  // Changes the share to `bytes`: growth is charged (83 leaves the share as
  // it was), shrinking is given back.
  std::uint64_t bytes() const { return bytes_; }
  void set(std::uint64_t bytes) {
    if (meter_ == nullptr) return;
    if (bytes > bytes_) meter_->charge(bytes - bytes_);
    else meter_->credit(bytes_ - bytes);
    bytes_ = bytes;
  }

 private:
  zu_meter *meter_ = nullptr;
  std::uint64_t bytes_ = 0;
};

}  // namespace zu
