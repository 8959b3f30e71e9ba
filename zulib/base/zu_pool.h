// zu_pool.h - a free list of small blocks of one size, for the values and
// the short texts that every literal, variable read and call makes;
// recycling their blocks keeps the allocator off the evaluator's path.
// Like the rest of the library it takes no lock: the host calls the
// library from one thread at a time.
#pragma once

#include <cstddef>
#include <new>

namespace zu {

// Blocks kept for reuse at most; beyond this they go back to the allocator,
// so a large array that is dropped does not stay held. Under AddressSanitizer
// nothing is kept, so a value used after its destruction is still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr unsigned kPoolKeep = 0;
#else
inline constexpr unsigned kPoolKeep = 4096;
#endif

// Blocks of Size bytes, at most Keep of them kept.
template <std::size_t Size, unsigned Keep = kPoolKeep>
class zu_pool {
  struct block {
    block *next;
  };
  static_assert(Size >= sizeof(block), "a block must hold the list link");

  struct list {
    block *head = nullptr;
    unsigned count = 0;
  };
  // Never destroyed: a host may delete an instance from its own static
  // destructors, after a static list would be gone. The kept blocks stay
  // reachable, so leak checkers do not count them.
  static list &free_blocks() {
    static list *l = new list;
    return *l;
  }

 public:
  static void *take() {
    list &l = free_blocks();
    if (l.head == nullptr) return ::operator new(Size);
    block *b = l.head;
    l.head = b->next;
    --l.count;
    return b;
  }
  static void give(void *p) noexcept {
    if (p == nullptr) return;
    list &l = free_blocks();
    if (l.count >= Keep) {
      ::operator delete(p);
      return;
    }
    block *b = static_cast<block *>(p);
    b->next = l.head;
    l.head = b;
    ++l.count;
  }
};

}  // namespace zu
