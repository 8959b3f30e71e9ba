// zu_forms.h - zu_forms, the code store of one instance: the forms by
// statement offset in chunks, the statements seen once, the allowance and the counters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "interp/zu_form.h"

namespace zu {

// Why the run loop read a statement that has, or could have, a form.
enum zu_refusal : unsigned {
  REFUSED_STAMP,  // the stamp moved since the form was compiled
  REFUSED_STEP,   // an operation would raise, or met what it did not expect
  REFUSED_STOP,   // a break, step mode or the budget stops the run there
  REFUSED_ROOM,   // the code's allowance is spent: the code was dropped, or none is made
  kRefusalReasons
};

// What the store did, for tests and measurements.
struct zu_form_counters {
  std::uint64_t compiled = 0;  // forms made (a statement's first form or a new one)
  std::uint64_t runs = 0;      // statements run from their forms
  std::uint64_t refused[kRefusalReasons] = {};
  std::uint64_t drops = 0;  // times all the code was dropped to stay in its allowance
};

// A statement gets a form the second time it runs: the first time marks it
// in a bit per byte of text, so a text that runs once costs an eighth of a
// byte per byte. Forms (header and operations together) are laid one after
// the other in a few chunks that grow as the code does, and found by offset
// in an open-addressed table of 32-bit handles. A form made again leaves
// the old one in its chunk: the store only grows until it is dropped
// whole. All of it is counted against the allowance (kCodeBytesPerTextByte
// per byte of text, at least kCodeFloorBytes, and under a memory limit at
// most one kCodeShareOfLimit-th of it). A full store makes no form; when
// the statements that run are no longer the ones it holds (has_room) it
// drops every form and forgets which statements were seen, so that the
// code is made again for the statements that run again.
class zu_forms {
 public:
  zu_forms() = default;
  zu_forms(const zu_forms &) = delete;
  zu_forms &operator=(const zu_forms &) = delete;
  ~zu_forms() { release(); }

  // Forgets every form; forms are made for the next text, of `size` bytes,
  // when `on` (and the text is below 4 GiB, offsets being 32 bits).
  void reset(bool on, std::size_t size);
  // Gives back all the memory: no form can run again until the next reset.
  void release();
  bool on() const { return on_; }

  // The form of the statement at `at`, or null.
  zu_form *find(std::uint32_t at) const {
    if (slots_ == nullptr) return nullptr;
    for (std::uint32_t i = slot_of(at);; i = (i + 1) & mask_) {
      std::uint32_t h = slots_[i];
      if (h == 0) return nullptr;
      zu_form *f = form_of(h);
      if (f->at == at) return f;
    }
  }
  // Marks the statement at `at` as run; true when it had run before.
  bool ran_before(std::uint32_t at) {
    std::uint64_t bit = std::uint64_t{1} << (at & 63u);
    std::uint64_t &word = seen_[at >> 6];
    if ((word & bit) != 0) return true;
    word |= bit;
    return false;
  }
  // Whether the allowance has room for a form of a typical size; where it
  // has not, the caller reads the statement (and counts REFUSED_ROOM), and
  // the code may be dropped.
  // `limit` is the host's memory limit (0: none).
  bool has_room(std::uint64_t limit);
  // Puts a form made of `b` at `at`, in place of any before it, with the
  // counts that follow a statement from one form to the next (wasted
  // compiles). Null, with nothing changed, where
  // the allowance or the memory has no room.
  zu_form *keep(std::uint32_t at, const zu_formbuilder &b, zu_form::kind_t kind,
                zu_operator *keyword, std::uint64_t stamp, std::uint64_t limit);
  // Drops the operations of form `f`, which keeps its state and counts.
  void empty(zu_form *&f);

  // Counts the replacements and drops of forms: a pointer to a form taken
  // at one epoch is valid while the epoch is the same. Never 0, which no
  // link holds valid.
  std::uint32_t epoch() const { return epoch_; }

  // The bytes the code holds: its chunks and its table.
  std::uint64_t bytes() const { return bytes_; }
  // The most bytes its forms and its table took at once: bytes() less
  // what was left free at the end of the last chunk.
  std::uint64_t peak_used_bytes() const { return peak_used_; }
  // The most bytes held at once since the instance was made.
  std::uint64_t peak_bytes() const { return peak_; }
  // The allowance for the present text under memory limit `limit`.
  std::uint64_t allowance(std::uint64_t limit) const;
  std::size_t forms() const { return count_; }
  // The bytes of the bits of the statements seen once for a text of `size`
  // bytes: counted with the text, not in bytes().
  static std::uint64_t seen_bytes_for(std::size_t size) {
    return (std::uint64_t{size} / 64 + 1) * sizeof(std::uint64_t);
  }
  zu_form_counters counters;

 private:
  // A handle: (chunk + 1) in the top 8 bits, the offset in the chunk / 8 below.
  static constexpr unsigned kOffsetBits = 24;
  static constexpr unsigned kMaxChunks = 32;
  struct chunk {
    unsigned char *base;
    std::uint32_t size;
  };
  zu_form *form_of(std::uint32_t h) const {
    return reinterpret_cast<zu_form *>(chunks_[(h >> kOffsetBits) - 1].base +
                                       (std::size_t{h & ((1u << kOffsetBits) - 1)} << 3));
  }
  std::uint32_t slot_of(std::uint32_t at) const { return (at * 2654435761u) >> shift_; }
  bool grow();
  std::uint32_t &slot_for(std::uint32_t at);
  // Room for `bytes` in the last chunk, or a new chunk; the handle, or 0.
  std::uint32_t place(std::size_t bytes, std::uint64_t allowance);
  // Drops every form.
  void drop();
  // Forgets the statements seen.
  void forget_seen();
  void next_epoch();
  void count(std::uint64_t more) {
    bytes_ += more;
    if (bytes_ > peak_) peak_ = bytes_;
  }

  bool on_ = false;
  // Taken zeroed from calloc: the pages of a large text's bits that no
  // statement marks are never touched, so they hold no memory.
  std::uint64_t *seen_ = nullptr;
  std::uint32_t *slots_ = nullptr;
  std::uint32_t mask_ = 0;
  unsigned shift_ = 32;
  std::size_t count_ = 0;
  std::size_t seen_words_ = 0;
  std::size_t text_size_ = 0;
  chunk chunks_[kMaxChunks] = {};
  unsigned chunk_count_ = 0;
  std::uint32_t used_ = 0;  // bytes used in the last chunk
  std::uint64_t bytes_ = 0;
  std::uint64_t peak_ = 0;
  std::uint64_t peak_used_ = 0;
  std::uint32_t epoch_ = 1;
  // Whether the store is full (no form is made until it is dropped), and
  // since it filled, whether the refusals are counted, and the counters then.
  bool full_ = false;
  bool counting_ = false;
  std::uint64_t refused_when_full_ = 0;
  std::uint64_t runs_when_full_ = 0;
};

}  // namespace zu
