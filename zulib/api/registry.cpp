// registry.cpp - the list of live instances, searched by handle, so that a
// stale or foreign handle is refused instead of dereferenced.
#include "api/registry.h"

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

void register_instance(zudll_control *c) { instances().push_front(c); }

void unregister_found_instance() { instances().remove(); }

}  // namespace zu
