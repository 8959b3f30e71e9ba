// zu_name_cache.h - zu_name_cache, the scalars, arrays and labels a host
// named last by their exact text, so that a name used in the host's loop is
// not looked up again while the table it was found in stands unchanged.
#pragma once

#include <cstdint>
#include <memory>

#include "base/zu_type_name.h"

namespace zu {

// Entries are keyed by the address of the host's text, as a host passes the
// same literal again and again, and hold only while the change count of
// their table is the one they were found at (nothing in a table is
// destroyed or replaced without a change). The text is compared with the
// entry's name on every hit: a host may have put another name at the same
// address. The slots are made at the first entry, so an instance never
// asked costs a pointer.
class zu_name_cache {
 public:
  enum kind_t : unsigned char { SCALAR, ARRAY, LABEL };

  // The entry of this kind whose name is exactly `text`, when it was kept
  // at `changes`; null otherwise.
  template <class T>
  T *find(kind_t kind, const char *text, std::uint64_t changes) const {
    if (slots_ == nullptr) return nullptr;
    const entry &e = slots_[slot_of(text)];
    if (e.text != text || e.changes != changes || e.kind != kind) return nullptr;
    return same_text(e.found->name(), text) ? static_cast<T *>(e.found) : nullptr;
  }

  // Keeps `found`, whose name is exactly `text`, as found at `changes`.
  void keep(kind_t kind, const char *text, zu_type_name *found, std::uint64_t changes) {
    if (slots_ == nullptr) slots_ = std::make_unique<entry[]>(kSlots);
    slots_[slot_of(text)] = entry{text, found, changes, kind};
  }

 private:
  static constexpr unsigned kSlots = 16;
  struct entry {
    const char *text = nullptr;
    zu_type_name *found = nullptr;
    std::uint64_t changes = 0;
    kind_t kind = SCALAR;
  };
  // Names are short: compared here, without a call.
  static bool same_text(const char *a, const char *b) {
    for (; *a == *b; ++a, ++b)
      if (*a == '\0') return true;
    return false;
  }
  static unsigned slot_of(const char *text) {
    auto a = reinterpret_cast<std::uintptr_t>(text);
    return static_cast<unsigned>((a ^ (a >> 4) ^ (a >> 9)) % kSlots);
  }
  std::unique_ptr<entry[]> slots_;
};

}  // namespace zu
