// zu_par.cpp - the argument record of one call: taking its arrays and texts
// (one block, reused from finished calls) and giving them back.
#include "values/zu_par.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace zu {

namespace {

// Everything one call hands its callback, in one block. The numbers come
// first so that one memset clears them.
struct par_block {
  std::int32_t descrf[kArgumentSlots + 1];
  std::int32_t descri[kArgumentSlots + 1];
  std::int32_t descrc[kArgumentSlots + 1];
  float parf[kArgumentSlots];
  std::int32_t pari[kArgumentSlots];
  std::string argtext;
  std::string parc;
};

// Blocks of finished calls kept for the next ones: a loop that calls a
// function allocates nothing for its arguments. A few suffice (one per
// call nesting level); under AddressSanitizer none are kept, so a block used
// after its call is still caught. Texts longer than this are not kept.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kBlocksKept = 0;
#else
constexpr unsigned kBlocksKept = 16;
#endif
constexpr std::size_t kTextKept = 4096;

struct block_list {
  par_block *blocks[kBlocksKept + 1];
  unsigned count = 0;
};

// Never destroyed, like the value pools: a host may delete an instance
// from its own static destructors.
block_list &kept() {
  static block_list *l = new block_list;
  return *l;
}

}  // namespace

void zu_par::allocate(bool clear_all) {
  release();
  parc_charge.take(zu_meter::active(), 0);
  block_list &l = kept();
  par_block *b = l.count > 0 ? l.blocks[--l.count] : new par_block;
  if (clear_all) {
    std::memset(static_cast<void *>(b), 0, offsetof(par_block, argtext));
  } else {
    b->descrf[0] = b->descri[0] = b->descrc[0] = 0;
    b->parf[0] = 0.0f;
    b->pari[0] = 0;
  }
  b->argtext.clear();
  b->parc.clear();
  block_ = b;
  descrf = b->descrf;
  descri = b->descri;
  descrc = b->descrc;
  parf = b->parf;
  pari = b->pari;
  argtext = &b->argtext;
  parc = &b->parc;
}

void zu_par::release() {
  auto *b = static_cast<par_block *>(block_);
  descrf = descri = descrc = nullptr;
  argtext = parc = nullptr;
  parf = nullptr;
  pari = nullptr;
  parc_charge.set(0);
  block_ = nullptr;
  if (b == nullptr) return;
  block_list &l = kept();
  if (l.count < kBlocksKept && b->argtext.capacity() <= kTextKept &&
      b->parc.capacity() <= kTextKept) {
    l.blocks[l.count++] = b;
  } else {
    delete b;
  }
}

}  // namespace zu
