// fuzz_support.cpp - the memory cap (a replacement of the global allocation
// functions that counts live bytes), the scratch folder of the targets, the
// linked library's call table and the stand-ins for the clock and RND.
#include "fuzz_support.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

// Counted from the start of the process, cap or no cap, so that a block allocated before a cap was
// set can be freed under it without upsetting the sum.
std::size_t live_bytes = 0;
std::size_t cap = 0;  // 0: no cap

void *allocate(std::size_t n) {
  if (n == 0) n = 1;
  // Testing n > cap first keeps cap - n from wrapping below zero. With a cap of 100 and 70 live,
  // 30 more bytes pass (70 > 70 is false) and 40 fail (70 > 60).
  if (cap != 0 && (n > cap || live_bytes > cap - n)) throw std::bad_alloc();
  void *p = std::malloc(n);
  if (p == nullptr) throw std::bad_alloc();
  // Adds the block's real size, which may exceed n. release() subtracts the same measure, so the
  // count balances.
  live_bytes += malloc_usable_size(p);
  return p;
}

void release(void *p) noexcept {
  if (p == nullptr) return;
  live_bytes -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void *operator new(std::size_t n) { return allocate(n); }
void *operator new[](std::size_t n) { return allocate(n); }
// Turns the exception into the null result that nothrow callers expect.
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept {
  return operator new(n, std::nothrow);
}
void operator delete(void *p) noexcept { release(p); }
void operator delete[](void *p) noexcept { release(p); }
void operator delete(void *p, std::size_t) noexcept { release(p); }
void operator delete[](void *p, std::size_t) noexcept { release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { release(p); }

namespace fuzz {

// The limit is relative: the scope may add this many bytes to what is live on entry. The old cap
// is saved before it is overwritten, so scopes can nest.
memory_cap::memory_cap(std::size_t bytes) : saved_(cap) { cap = live_bytes + bytes; }
memory_cap::~memory_cap() { cap = saved_; }

void enter_clean_scratch() {
  namespace fs = std::filesystem;
  static fs::path scratch;
  std::error_code ec;
  if (scratch.empty()) {
    // The process id keeps targets running side by side apart, and the absolute path stays valid
    // after the folder changes.
    scratch = fs::absolute("tarvo-fuzz-scratch-" + std::to_string(getpid()));
    fs::create_directories(scratch, ec);
    fs::current_path(scratch, ec);
    // The folder goes when the process ends normally.
    std::atexit([] {
      // Steps out of the folder before removing it. The handler is registered after scratch was
      // constructed, so it runs before scratch is destroyed.
      std::error_code e;
      fs::current_path(scratch.parent_path(), e);
      fs::remove_all(scratch, e);
    });
  }
  // Only when we are inside our own folder: never empty anything else.
  if (fs::current_path(ec) != scratch) fs::current_path(scratch, ec);
  if (fs::current_path(ec) != scratch) std::abort();
  // Removes the entries but not the folder, which remains the current one.
  for (const auto &entry : fs::directory_iterator(scratch, ec)) fs::remove_all(entry.path(), ec);
}

// The same macro list declares the members of api, so these positional initializers line up with
// them.
const api kLinked = {
#define FUZZ_API_LINKED(member, symbol) symbol,
    FUZZ_API_CALLS(FUZZ_API_LINKED)
#undef FUZZ_API_LINKED
};

namespace {

int rnd_calls = 0;

// The value depends only on the call number: the first call gives 0.919, the second 0.838, and the
// same sequence returns after each reset.
float fake_rnd(zudll_handle, const char *, const int *, const int *, const int *, const float *,
               const int *, const char *) {
  int n = ++rnd_calls;
  return static_cast<float>((n * 7919) % 1000) / 1000.0f;
}

const char *fake_date(zudll_handle, const char *, const int *, const int *, const int *,
                      const float *, const int *, const char *) {
  return "2026-01-02";
}

const char *fake_clock(zudll_handle, const char *, const int *, const int *, const int *,
                       const float *, const int *, const char *) {
  return "12:34:56";
}

}  // namespace

// The counter is shared by all tables, so without a reset the second library would continue the
// first one's sequence.
void reset_stand_ins() { rnd_calls = 0; }

void register_stand_ins(const api &a, zudll_handle h) {
  int replaced = 0;
  a.setfun1(h, "RND", fake_rnd, &replaced);
  a.setfun3(h, "DAT$", fake_date, 0, &replaced);
  a.setfun3(h, "CLK$", fake_clock, 0, &replaced);
}

}  // namespace fuzz
