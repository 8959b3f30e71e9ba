// zu_forms.h - zu_forms, the cache of statement forms of one instance: the
// forms by statement offset, the statements seen once, the allowance and the counters.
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
  REFUSED_ROOM,   // the forms' allowance is spent: none is made
  kRefusalReasons
};

// What the cache did, for tests and measurements.
struct zu_form_counters {
  std::uint64_t compiled = 0;  // forms made (a statement's first form or a new one)
  std::uint64_t runs = 0;      // statements run from their forms
  std::uint64_t refused[kRefusalReasons] = {};
};

// A statement gets a form the second time it runs: the first time marks it
// in a bit per byte of text, so a text that runs once costs an eighth of a
// byte per byte. Forms are found by offset in an open-addressed table. All
// the memory is counted against an allowance of its own (the host's memory
// limit, when it sets one), never against the program's data.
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
      zu_form *f = slots_[i];
      if (f == nullptr || f->at == at) return f;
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
  // Whether the allowance `limit` (0: none) has room for a form of a
  // typical size.
  bool has_room(std::uint64_t limit) const;
  // Puts a form made of `b` at `at`, in place of any before it, with the
  // counts that follow a statement from one form to the next (wasted
  // compiles). Null, with nothing changed, where the allowance or the
  // memory has no room.
  zu_form *keep(std::uint32_t at, const zu_formbuilder &b, zu_form::kind_t kind,
                zu_operator *keyword, std::uint64_t stamp, std::uint64_t limit);
  // Drops the operations of form `f`, which keeps its state and counts.
  void empty(zu_form *&f);

  // Counts the frees of forms: a pointer to a form taken at one epoch is
  // valid while the epoch is the same. Never 0, which no link holds valid.
  std::uint32_t epoch() const { return epoch_; }

  std::uint64_t bytes() const { return bytes_; }
  // The most bytes held at once since the instance was made.
  std::uint64_t peak_bytes() const { return peak_; }
  std::size_t forms() const { return count_; }
  zu_form_counters counters;

 private:
  std::uint32_t slot_of(std::uint32_t at) const { return (at * 2654435761u) >> shift_; }
  bool grow();
  zu_form *&slot_for(std::uint32_t at);
  void destroy(zu_form *f);

  bool on_ = false;
  std::unique_ptr<std::uint64_t[]> seen_;
  zu_form **slots_ = nullptr;
  std::uint32_t mask_ = 0;
  unsigned shift_ = 32;
  std::size_t count_ = 0;
  std::size_t seen_words_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint64_t peak_ = 0;
  std::uint32_t epoch_ = 1;
};

}  // namespace zu
