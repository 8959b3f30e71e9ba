// zu_forms.cpp - the code store: its chunks, its table by offset, the bits
// of the statements seen once, and the allowance it keeps to.
#include "interp/zu_forms.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/zu_limits.h"

namespace zu {

namespace {

constexpr std::uint32_t kFirstSlots = 64;
// The first chunk holds a small program's code; each next one doubles, up
// to the largest a handle reaches.
constexpr std::size_t kFirstChunk = 4096;
constexpr std::size_t kLargestChunk = std::size_t{64} << 20;
// A form of a usual statement: its header, a handful of operations and
// the names they work on.
constexpr std::uint64_t kTypicalForm =
    sizeof(zu_form) + 8 * sizeof(zu_code) + 4 * sizeof(zu_operand);
// The statements a full store refuses before it may drop its code.
constexpr std::uint64_t kPatience = 1024;

}  // namespace

// Under a memory limit the code may take this share of it beside the
// program's data (1/kCodeShareOfLimit), so that its 83 comes where reading
// alone meets it and the instance stays within the limit and the share.
std::uint64_t zu_forms::allowance(std::uint64_t limit) const {
  std::uint64_t text_based =
      std::max<std::uint64_t>(kCodeFloorBytes, kCodeBytesPerTextByte * text_size_);
  return limit == 0 ? text_based : std::min(text_based, limit / kCodeShareOfLimit);
}

// Replacing or dropping a form ends the epoch; where the count would wrap,
// every link is cleared first, so that no link taken 2^32 epochs ago looks
// valid.
void zu_forms::next_epoch() {
  if (++epoch_ != 0) return;
  for (std::uint32_t i = 0; slots_ != nullptr && i <= mask_; ++i)
    if (slots_[i] != 0) form_of(slots_[i])->link_epoch = 0;
  epoch_ = 1;
}

void zu_forms::drop() {
  if (count_ != 0) ++counters.drops;
  full_ = counting_ = false;
  for (unsigned i = 0; i < chunk_count_; ++i) ::operator delete(chunks_[i].base);
  for (unsigned i = 0; i < chunk_count_; ++i) bytes_ -= chunks_[i].size;
  chunk_count_ = 0;
  used_ = 0;
  delete[] slots_;
  bytes_ -= slots_ == nullptr ? 0 : (std::uint64_t{mask_} + 1) * sizeof(std::uint32_t);
  slots_ = nullptr;
  mask_ = 0;
  shift_ = 32;
  count_ = 0;
  if (++epoch_ == 0) epoch_ = 1;  // no form is left to hold a link
}

// The bits are taken anew rather than cleared, which would touch every page
// of them; with no memory for them the text is read from then on.
void zu_forms::forget_seen() {
  std::free(seen_);
  seen_ = nullptr;
  if (seen_words_ == 0) return;
  seen_ = static_cast<std::uint64_t *>(std::calloc(seen_words_, sizeof(std::uint64_t)));
  if (seen_ == nullptr) on_ = false;
}

void zu_forms::release() {
  drop();
  std::free(seen_);
  seen_ = nullptr;
  seen_words_ = 0;
  text_size_ = 0;
  bytes_ = 0;
  on_ = false;
}

void zu_forms::reset(bool on, std::size_t size) {
  release();
  if (!on || size >= UINT32_MAX - 1) return;
  seen_words_ = size / 64 + 1;
  seen_ = static_cast<std::uint64_t *>(std::calloc(seen_words_, sizeof(std::uint64_t)));
  if (seen_ == nullptr) return;  // no memory for it: the text is read
  text_size_ = size;
  on_ = true;
}

// A full store keeps its code while that code still runs: a program
// larger than the allowance then runs the part it holds from code and
// reads the rest, instead of remaking its code on every pass. Once the
// statements refused for room since the store filled outnumber 16 times
// the runs from code (and four times the forms it holds, so that a pass
// over a large program comes round to them first), the running statements
// are not the ones it holds: all the code is dropped and made again for them.
bool zu_forms::has_room(std::uint64_t limit) {
  std::uint64_t room = allowance(limit);
  // What is left of the last chunk is held already, and free for forms.
  std::uint64_t left = chunk_count_ == 0 ? 0 : chunks_[chunk_count_ - 1].size - used_;
  if (bytes_ <= room) left += room - bytes_;
  if (!full_ && kTypicalForm + 2 * sizeof(std::uint32_t) <= left) return true;
  if (count_ == 0) return false;
  if (!counting_) {
    full_ = counting_ = true;
    refused_when_full_ = counters.refused[REFUSED_ROOM];
    runs_when_full_ = counters.runs;
  }
  std::uint64_t refused = counters.refused[REFUSED_ROOM] - refused_when_full_;
  if (refused >= std::max<std::uint64_t>(kPatience, 4 * count_) &&
      refused > 16 * (counters.runs - runs_when_full_)) {
    drop();
    forget_seen();
  }
  return false;
}

// Doubles the table, or makes its first; false when there is no memory.
bool zu_forms::grow() {
  std::uint32_t slots = slots_ == nullptr ? kFirstSlots : 2 * (mask_ + 1);
  auto *fresh = new (std::nothrow) std::uint32_t[slots]();
  if (fresh == nullptr) return false;
  std::uint32_t *old = slots_;
  std::uint32_t old_slots = old == nullptr ? 0 : mask_ + 1;
  slots_ = fresh;
  mask_ = slots - 1;
  shift_ = 32;
  for (std::uint32_t s = slots; s > 1; s >>= 1) --shift_;
  for (std::uint32_t i = 0; i < old_slots; ++i) {
    if (old[i] == 0) continue;
    std::uint32_t j = slot_of(form_of(old[i])->at);
    while (slots_[j] != 0) j = (j + 1) & mask_;
    slots_[j] = old[i];
  }
  delete[] old;
  count((slots - old_slots) * sizeof(std::uint32_t));
  return true;
}

std::uint32_t &zu_forms::slot_for(std::uint32_t at) {
  std::uint32_t i = slot_of(at);
  while (slots_[i] != 0 && form_of(slots_[i])->at != at) i = (i + 1) & mask_;
  return slots_[i];
}

std::uint32_t zu_forms::place(std::size_t bytes, std::uint64_t room) {
  if (chunk_count_ == 0 || chunks_[chunk_count_ - 1].size - used_ < bytes) {
    if (chunk_count_ == kMaxChunks) return 0;
    std::size_t size = chunk_count_ == 0 ? kFirstChunk
                                         : std::min(2 * std::size_t{chunks_[chunk_count_ - 1].size},
                                                    kLargestChunk);
    // No bigger than what is left of the allowance, no smaller than the form.
    if (bytes_ < room) size = std::min<std::uint64_t>(size, room - bytes_);
    size = std::max(size, bytes);
    if (bytes_ > room || size > room - bytes_) return 0;
    auto *base = static_cast<unsigned char *>(::operator new(size, std::nothrow));
    if (base == nullptr) return 0;
    chunks_[chunk_count_++] = {base, static_cast<std::uint32_t>(size)};
    used_ = 0;
    count(size);
  }
  std::uint32_t h = (chunk_count_ << kOffsetBits) | (used_ >> 3);
  used_ += static_cast<std::uint32_t>(bytes);
  std::uint64_t in_use = bytes_ - (chunks_[chunk_count_ - 1].size - used_);
  if (in_use > peak_used_) peak_used_ = in_use;
  return h;
}

zu_form *zu_forms::keep(std::uint32_t at, const zu_formbuilder &b, zu_form::kind_t kind,
                        zu_operator *keyword, std::uint64_t stamp, std::uint64_t limit) {
  zu_encoding plan;
  std::size_t bytes = plan_encoding(b, plan);
  std::uint64_t room = allowance(limit);
  zu_form *old = find(at);
  unsigned char wasted = old != nullptr ? old->wasted : 0;
  // A statement compiled again after its stamp moved (a DIM in the loop
  // around it, say) makes code of the same size as before: it is laid over
  // the old code, so a loop that moves the stamp on every pass does not
  // fill the store. The epoch still moves, as for a form laid elsewhere.
  zu_form *f = nullptr;
  if (old != nullptr && bytes <= old->bytes()) {
    f = old;
  } else if (old == nullptr && 2 * (count_ + 1) > (slots_ == nullptr ? 0 : mask_ + 1)) {
    std::uint64_t more =
        (slots_ == nullptr ? kFirstSlots : 2 * (mask_ + 1)) * sizeof(std::uint32_t);
    if (bytes_ + more > room) {
      full_ = true;  // no form is made until the code is dropped
      return nullptr;
    }
    if (!grow()) return nullptr;
  }
  std::uint32_t h = 0;
  if (f == nullptr) {
    h = place(bytes, room);
    if (h == 0) {
      full_ = true;  // no form is made until the code is dropped
      return nullptr;
    }
    f = form_of(h);
  }
  f = new (f) zu_form;
  f->keyword = keyword;
  f->at = at;
  f->next = b.next;
  f->kind = kind;
  f->set_state(!b.failed() ? zu_form::READY : zu_form::NONE, stamp);
  f->depth = static_cast<unsigned char>(b.depth);
  f->wasted = wasted;
  encode(b, plan, *f);
  if (h == 0) {  // laid over the old code, in the old form's slot
    next_epoch();
    return f;
  }
  std::uint32_t &slot = slot_for(at);  // old's, or an empty one
  if (old != nullptr) {
    // The old form stays in its chunk, unreachable, until the code is dropped.
    old->set_state(zu_form::STALE);
    next_epoch();
  } else {
    ++count_;
  }
  slot = h;
  return f;
}

// The operations stay in the chunk until the code is dropped: the form
// keeps its place, so no link to it goes stale, and its count, so that the
// statement's next code can be laid over it. A form not READY never runs.
void zu_forms::empty(zu_form *&f) { f->set_state(zu_form::STALE); }

}  // namespace zu
