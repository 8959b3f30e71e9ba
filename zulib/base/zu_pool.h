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

namespace pool_detail {
struct block {
  block *next;
};
struct list {
  block *head = nullptr;
  unsigned count = 0;
  list *next_list = nullptr;  // every pool's list, linked for release_pooled_blocks
};
inline list *&all_lists() {
  static list *first = nullptr;
  return first;
}
}  // namespace pool_detail

// Blocks of Size bytes, at most Keep of them kept.
template <std::size_t Size, unsigned Keep = kPoolKeep>
class zu_pool {
  using block = pool_detail::block;
  using list = pool_detail::list;
  static_assert(Size >= sizeof(block), "a block must hold the list link");

  // Never destroyed: a host may delete an instance from its own static
  // destructors, after a static list would be gone. The kept blocks stay
  // reachable, so leak checkers do not count them.
  static list &free_blocks() {
    static list *l = [] {
      auto *made = new list;
      made->next_list = pool_detail::all_lists();
      pool_detail::all_lists() = made;
      return made;
    }();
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

// Gives the blocks every pool keeps back to the allocator: when the last
// instance goes, so that a process that ran many keeps none of their
// memory. Kept blocks are scattered over the heap, and each would hold its
// page.
inline void release_pooled_blocks() noexcept {
  for (pool_detail::list *l = pool_detail::all_lists(); l != nullptr; l = l->next_list) {
    while (l->head != nullptr) {
      pool_detail::block *b = l->head;
      l->head = b->next;
      ::operator delete(b);
    }
    l->count = 0;
  }
}

}  // namespace zu
