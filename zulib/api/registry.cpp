// registry.cpp - the list of live instances, searched by handle, so that a
// stale or foreign handle is refused instead of dereferenced.
#include "api/registry.h"

#include <cstdint>

#include "base/mlist.h"

namespace zu {

namespace {
// Never destroyed, so a host may still delete its instances from its own
// static destructors at exit.
mlist<void *, unsigned> &instances() {
  static auto *list = new mlist<void *, unsigned>;
  return *list;
}
}  // namespace

zudll_control *find_instance(zudll_handle h) {
  if (h == 0) return nullptr;
  auto &list = instances();
  bool hit = list.find(0, list.count(), [h](void *p) {
    return static_cast<zudll_control *>(p)->handle() == h;
  });
  return hit ? static_cast<zudll_control *>(list.value()) : nullptr;
}

// Handles count up from 1 and are never handed out again, so a stale handle
// meets no instance whatever addresses the allocator reuses. The counter is
// as wide as a handle; rather than wrap around it refuses (2^63 creations,
// or 2^31 where a pointer has 32 bits).
zudll_handle register_instance(zudll_control *c) {
  static zudll_handle last = 0;
  if (last == INTPTR_MAX) return 0;
  instances().push_front(c);
  c->interpreter->set_handle(++last);
  return last;
}

void unregister_found_instance() { instances().remove(); }

}  // namespace zu
