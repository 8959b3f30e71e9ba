// zu_lexmemo.h - zu_lexmemo, the lexemes of a text in memory by offset, so
// that a lexeme read again is not scanned and a name not looked up again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace zu {

// A lexeme gets a record the second time it is read at its offset: the
// first read only sets a bit, so a text read once costs an eighth of a byte
// per byte. Records hold what scanning found (kind, end, text) and, for a
// name, its classification with the name tables' change count it was made
// at. Records and their texts take memory up to a limit of their own; past
// it lexemes are scanned. Nothing here knows what the lexemes are used for.
class zu_lexmemo {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  struct record {
    std::uint32_t at = kNone;   // the lexeme's offset; kNone: a free slot
    std::uint32_t end = 0;      // the offset right after it
    std::uint32_t hash = 0;     // a name's hash
    std::uint16_t length = 0;   // of the text, with its zero
    unsigned char scanned = 0;  // the kind scanning gives (a new name for any name)
    unsigned char kind = 0;     // a name's class at `changes`
    const char *text = nullptr;
    void *found = nullptr;      // a name's record in its table
    std::uint64_t changes = 0;  // the name tables' change count of the class
  };

  // A memo of a text of `size` bytes that takes at most `*limit` bytes (0:
  // no limit; read at each growth, so that the owner may change it); null
  // where there is no memory for its bits.
  static std::unique_ptr<zu_lexmemo> make(std::size_t size, const std::uint64_t *limit) {
    if (size >= kNone) return nullptr;
    std::unique_ptr<zu_lexmemo> m(new (std::nothrow) zu_lexmemo);
    if (m == nullptr) return nullptr;
    std::size_t words = size / 64 + 1;
    m->seen_.reset(new (std::nothrow) std::uint64_t[words]());
    if (m->seen_ == nullptr) return nullptr;
    m->limit_ = limit;
    m->bytes_ = words * sizeof(std::uint64_t);
    return m;
  }

  // The record of the lexeme at `at`, or null.
  record *find(std::uint32_t at) {
    if (slots_ == nullptr) return nullptr;
    for (std::uint32_t i = slot_of(at);; i = (i + 1) & mask_) {
      record &r = slots_[i];
      if (r.at == at) return &r;
      if (r.at == kNone) return nullptr;
    }
  }

  // The lexeme `r` (its `at` set) was read at its offset: the first time
  // marks it, the second keeps it, text copied. Returns the kept record, or
  // null.
  record *note(const record &r) {
    std::uint64_t bit = std::uint64_t{1} << (r.at & 63u);
    std::uint64_t &word = seen_[r.at >> 6];
    if ((word & bit) == 0) {
      word |= bit;
      return nullptr;
    }
    // Grown at three quarters full: probes stay short, records dense.
    if (4 * (std::uint64_t{count_} + 1) > 3 * std::uint64_t{slots()} && !grow()) return nullptr;
    char *text = keep_text(r.text, r.length);
    if (text == nullptr) return nullptr;
    std::uint32_t i = slot_of(r.at);
    while (slots_[i].at != kNone) i = (i + 1) & mask_;
    slots_[i] = r;
    slots_[i].text = text;
    ++count_;
    return &slots_[i];
  }

  std::uint64_t bytes() const { return bytes_; }

  ~zu_lexmemo() {
    delete[] slots_;
    while (chunks_ != nullptr) {
      chunk *next = chunks_->next;
      ::operator delete(chunks_);
      chunks_ = next;
    }
  }

 private:
  // Texts live in chunks that never move, so a text handed out stays put.
  struct chunk {
    chunk *next;
    std::size_t used;
    std::size_t size;
    char *data() { return reinterpret_cast<char *>(this + 1); }
  };
  static constexpr std::size_t kChunk = 4096;

  zu_lexmemo() = default;

  std::uint32_t slots() const { return slots_ == nullptr ? 0 : mask_ + 1; }
  std::uint32_t slot_of(std::uint32_t at) const { return (at * 2654435761u) >> shift_; }
  bool room(std::uint64_t more) const {
    std::uint64_t limit = *limit_;
    return limit == 0 || (bytes_ <= limit && more <= limit - bytes_);
  }

  bool grow() {
    std::uint32_t n = slots_ == nullptr ? 64 : 2 * (mask_ + 1);
    if (n == 0 || !room(std::uint64_t{n - slots()} * sizeof(record))) return false;
    auto *fresh = new (std::nothrow) record[n];
    if (fresh == nullptr) return false;
    record *old = slots_;
    std::uint32_t old_n = slots();
    slots_ = fresh;
    mask_ = n - 1;
    shift_ = 32;
    for (std::uint32_t s = n; s > 1; s >>= 1) --shift_;
    for (std::uint32_t i = 0; i < old_n; ++i) {
      if (old[i].at == kNone) continue;
      std::uint32_t j = slot_of(old[i].at);
      while (slots_[j].at != kNone) j = (j + 1) & mask_;
      slots_[j] = old[i];
    }
    delete[] old;
    bytes_ += std::uint64_t{n - old_n} * sizeof(record);
    return true;
  }

  char *keep_text(const char *text, std::size_t length) {
    if (chunks_ == nullptr || chunks_->size - chunks_->used < length) {
      std::size_t size = length > kChunk ? length : kChunk;
      if (!room(sizeof(chunk) + size)) return nullptr;
      void *block = ::operator new(sizeof(chunk) + size, std::nothrow);
      if (block == nullptr) return nullptr;
      chunks_ = new (block) chunk{chunks_, 0, size};
      bytes_ += sizeof(chunk) + size;
    }
    char *to = chunks_->data() + chunks_->used;
    std::memcpy(to, text, length);
    chunks_->used += length;
    return to;
  }

  std::unique_ptr<std::uint64_t[]> seen_;
  record *slots_ = nullptr;
  std::uint32_t mask_ = 0;
  unsigned shift_ = 32;
  std::uint32_t count_ = 0;
  chunk *chunks_ = nullptr;
  const std::uint64_t *limit_ = nullptr;
  std::uint64_t bytes_ = 0;
};

}  // namespace zu
