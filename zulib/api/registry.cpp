// registry.cpp - the table of live instances, searched by handle, so that a
// stale or foreign handle is refused instead of dereferenced.
#include "api/registry.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "base/mhash.h"
#include "base/zu_pool.h"

namespace zu {

namespace {

struct registry {
  mhash<zudll_control> live;
  zudll_handle found = 0;                  // the handle find_instance found last
  zudll_control *found_control = nullptr;  // and its instance
};

// Never destroyed, so a host may still delete its instances from its own
// static destructors at exit.
registry &instances() {
  static auto *r = new registry;
  return *r;
}

// Handles are consecutive; the multiplication spreads them over the slots.
inline std::uint32_t handle_hash(zudll_handle h) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(h) * 0x9E3779B97F4A7C15ull) >> 32);
}

// With no instance left, nothing of the library's is in use but the
// registry itself: the free lists' blocks go back to the allocator, and the
// allocator's free pages to the system. glibc returns only the top of its
// heap by itself; the pages freed below a block still in use (the host's,
// or the standard library's) it returns when asked, which takes a walk over
// its free lists: asked only when they hold more than kTrimAbove.
inline constexpr std::size_t kTrimAbove = std::size_t{4} << 20;

void hand_back_memory() {
  release_pooled_blocks();
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  if (mallinfo2().fordblks > kTrimAbove) malloc_trim(0);
#endif
}

}  // namespace

// One probe of the table whatever the number of instances, and none for
// the instance found last, which a host calling in its loop names again.
// Handles are never reused, so the one found last is live until it is
// unregistered.
zudll_control *find_instance(zudll_handle h) {
  if (h == 0) return nullptr;
  registry &r = instances();
  if (h == r.found && r.found_control != nullptr) return r.found_control;
  zudll_control *c =
      r.live.find(handle_hash(h), [h](zudll_control *p) { return p->handle() == h; });
  if (c != nullptr) {
    r.found = h;
    r.found_control = c;
  }
  return c;
}

// Handles count up from 1 and are never handed out again, so a stale handle
// meets no instance whatever addresses the allocator reuses. The counter is
// as wide as a handle; rather than wrap around it refuses (2^63 creations,
// or 2^31 where a pointer has 32 bits).
zudll_handle register_instance(zudll_control *c) {
  static zudll_handle last = 0;
  if (last == INTPTR_MAX) return 0;
  registry &r = instances();
  r.live.reserve_one();
  c->interpreter->set_handle(++last);
  r.live.insert(handle_hash(last), c);
  return last;
}

void unregister_found_instance() {
  registry &r = instances();
  zudll_handle h = r.found;
  r.live.remove(handle_hash(h), [h](zudll_control *p) { return p->handle() == h; });
  r.found_control = nullptr;
  if (r.live.count() == 0) r.live.clear([](zudll_control *) {});
}

void instance_destroyed() {
  if (instances().live.count() == 0) hand_back_memory();
}

}  // namespace zu
