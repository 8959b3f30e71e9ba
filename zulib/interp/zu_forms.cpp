// zu_forms.cpp - the form cache: its table by offset, the bits of the
// statements seen once, and the memory it takes against its allowance.
#include "interp/zu_forms.h"

#include <cstring>
#include <new>

#include "base/zu_meter.h"

namespace zu {

namespace {

constexpr std::uint32_t kFirstSlots = 64;
// A form of a usual statement: header, a handful of operations, the block.
constexpr std::uint64_t kTypicalForm = sizeof(zu_form) + 8 * sizeof(zu_op) + kBlockBytes;

std::uint64_t form_bytes(std::size_t ops) {
  return sizeof(zu_form) + ops * sizeof(zu_op) + kBlockBytes;
}

}  // namespace

// Freeing a form ends the epoch; where the count would wrap, every link is
// cleared first, so that no link taken 2^32 epochs ago looks valid.
void zu_forms::destroy(zu_form *f) {
  if (++epoch_ == 0) {
    for (std::uint32_t i = 0; slots_ != nullptr && i <= mask_; ++i)
      if (slots_[i] != nullptr) slots_[i]->link_epoch = 0;
    epoch_ = 1;
  }
  ::operator delete(f);
}

void zu_forms::release() {
  if (slots_ != nullptr) {
    for (std::uint32_t i = 0; i <= mask_; ++i) ::operator delete(slots_[i]);
    delete[] slots_;
  }
  if (++epoch_ == 0) epoch_ = 1;  // no form is left to hold a link
  slots_ = nullptr;
  mask_ = 0;
  shift_ = 32;
  count_ = 0;
  seen_.reset();
  seen_words_ = 0;
  bytes_ = 0;
  on_ = false;
}

void zu_forms::reset(bool on, std::size_t size) {
  release();
  if (!on || size >= UINT32_MAX - 1) return;
  seen_words_ = size / 64 + 1;
  seen_.reset(new (std::nothrow) std::uint64_t[seen_words_]());
  if (seen_ == nullptr) return;  // no memory for it: the text is read
  bytes_ = seen_words_ * sizeof(std::uint64_t) + kBlockBytes;
  on_ = true;
}

bool zu_forms::has_room(std::uint64_t limit) const {
  return limit == 0 || (bytes_ <= limit && kTypicalForm + 2 * sizeof(zu_form *) <= limit - bytes_);
}

// Doubles the table, or makes its first; false when there is no memory.
bool zu_forms::grow() {
  std::uint32_t slots = slots_ == nullptr ? kFirstSlots : 2 * (mask_ + 1);
  auto *fresh = new (std::nothrow) zu_form *[slots]();
  if (fresh == nullptr) return false;
  zu_form **old = slots_;
  std::uint32_t old_slots = old == nullptr ? 0 : mask_ + 1;
  slots_ = fresh;
  mask_ = slots - 1;
  shift_ = 32;
  for (std::uint32_t s = slots; s > 1; s >>= 1) --shift_;
  for (std::uint32_t i = 0; i < old_slots; ++i) {
    if (old[i] == nullptr) continue;
    std::uint32_t j = slot_of(old[i]->at);
    while (slots_[j] != nullptr) j = (j + 1) & mask_;
    slots_[j] = old[i];
  }
  delete[] old;
  bytes_ += (slots - old_slots) * sizeof(zu_form *);
  return true;
}

zu_form *&zu_forms::slot_for(std::uint32_t at) {
  std::uint32_t i = slot_of(at);
  while (slots_[i] != nullptr && slots_[i]->at != at) i = (i + 1) & mask_;
  return slots_[i];
}

zu_form *zu_forms::keep(std::uint32_t at, const zu_formbuilder &b, zu_form::kind_t kind,
                        zu_operator *keyword, std::uint64_t stamp, std::uint64_t limit) {
  std::size_t n = b.failed() ? 0 : b.count();
  zu_form *old = find(at);
  std::uint64_t need = form_bytes(n);
  std::uint64_t freed = old != nullptr ? form_bytes(old->count) : 0;
  if (old == nullptr && 2 * (count_ + 1) > (slots_ == nullptr ? 0 : mask_ + 1)) {
    if (limit != 0 && bytes_ + 2 * sizeof(zu_form *) * (mask_ + 1) > limit) return nullptr;
    if (!grow()) return nullptr;
  }
  if (limit != 0 && (bytes_ - freed > limit || need > limit - (bytes_ - freed))) return nullptr;
  void *block = ::operator new(sizeof(zu_form) + n * sizeof(zu_op), std::nothrow);
  if (block == nullptr) return nullptr;
  auto *f = new (block) zu_form;
  f->stamp = stamp;
  f->keyword = keyword;
  f->at = at;
  f->next = b.next;
  f->past = b.past;
  f->count = static_cast<std::uint16_t>(n);
  f->kind = kind;
  f->set_state(n != 0 || !b.failed() ? zu_form::READY : zu_form::NONE);
  f->depth = static_cast<unsigned char>(b.depth);
  if (n != 0) std::memcpy(static_cast<void *>(f->ops()), b.ops(), n * sizeof(zu_op));
  zu_form *&slot = slot_for(at);  // old's, or an empty one
  if (old != nullptr) {
    f->wasted = old->wasted;
    destroy(old);
  } else {
    ++count_;
  }
  slot = f;
  bytes_ += need - freed;
  if (bytes_ > peak_) peak_ = bytes_;
  return f;
}

void zu_forms::empty(zu_form *&f) {
  if (f->count == 0) return;
  zu_formbuilder none;
  none.fail();
  none.next = f->next;
  none.past = f->past;
  zu_form::state_t state = f->state;
  zu_form *kept = keep(f->at, none, f->kind, f->keyword, f->stamp, 0);
  if (kept == nullptr) return;  // no memory for the smaller copy: the old one stays
  kept->set_state(state);
  f = kept;
}

}  // namespace zu
