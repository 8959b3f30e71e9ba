// fuzz_support.h - what the three fuzz targets share: a byte reader over the
// input, a memory cap that turns a runaway allocation into a failed one, a
// scratch folder for the files programs write, and the keyword breaks that
// keep every run short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "zulib.h"

namespace fuzz {

// Reads the fuzzer's bytes front to back; past the end every read is 0.
class bytes {
 public:
  bytes(const std::uint8_t *data, std::size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ == end_; }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
  std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return v;
  }
  // A text of up to `max` bytes, its length taken from the next byte.
  std::string text(std::size_t max = 255) {
    std::size_t n = byte();
    if (n > max) n = max;
    if (n > left()) n = left();
    std::string s(reinterpret_cast<const char *>(p_), n);
    p_ += n;
    return s;
  }
  // Everything that is left.
  std::string rest() {
    std::string s(reinterpret_cast<const char *>(p_), left());
    p_ = end_;
    return s;
  }

 private:
  const std::uint8_t *p_;
  const std::uint8_t *end_;
};

// While a cap is set, an allocation that would take the bytes live through
// operator new beyond it fails with std::bad_alloc. A program may ask for
// hundreds of megabytes in one line (DIM, createarray); the cap turns that
// into the library's own allocation-failure path instead of an out-of-memory
// report from the fuzzer. The scope sets the cap for the library calls only.
class memory_cap {
 public:
  explicit memory_cap(std::size_t bytes);
  ~memory_cap();
  memory_cap(const memory_cap &) = delete;
  memory_cap &operator=(const memory_cap &) = delete;

 private:
  std::size_t saved_;
};

// The cap every target uses: far above what a sane small program needs.
inline constexpr std::size_t kMemoryCap = 64u << 20;

// Enters (once) a folder of its own under the current directory and empties
// it, so that files a program writes do not pile up or leak into the next
// input. Only that folder is ever emptied.
void enter_clean_scratch();

// Keywords that can jump backwards. A break after each of them keeps every
// run short: a run executes at most the statements of the text between two
// jumps, so no program can loop inside one run.
inline bool jumps(const char *keyword) {
  for (const char *k : {"GOTO", "GOSUB", "RETURN", "NEXT"})
    if (std::strcmp(k, keyword) == 0) return true;
  return false;
}

// Sets the breaks an input chose, never taking the break after a jump away.
inline void set_break(zudll_handle h, const char *keyword, int before, int after) {
  int found = 0;
  zudll_setoperatorbreak(h, keyword, before, after != 0 || jumps(keyword), &found);
}

inline void keep_runs_short(zudll_handle h) {
  for (const char *k : {"GOTO", "GOSUB", "RETURN", "NEXT"}) set_break(h, k, 0, 1);
}

// How a program runs, from an optional first byte: a control character
// (other than tab and line ends) is an option byte, any other byte begins
// the program, so that plain program files are seeds as they are.
// Bit 0: step mode. Bit 1: the console input is the text after the first
// blank line. Bits 2..4: the number of keyword breaks, two bytes each
// (keyword, flags: bit 0 before, bit 1 after) following the option byte.
struct run_options {
  bool step = false;
  int breaks = 0;
  std::uint8_t chosen[14] = {};
  std::string program;
  std::string input;
};

inline run_options read_options(bytes &in, const std::uint8_t *data, std::size_t size) {
  run_options o;
  std::uint8_t first = size > 0 ? data[0] : 0;
  bool option_byte = size > 0 && first < 0x20 && first != '\t' && first != '\n' && first != '\r';
  bool split = false;
  if (option_byte) {
    in.byte();
    o.step = first & 1;
    split = first & 2;
    o.breaks = (first >> 2) & 7;
    for (int i = 0; i < 2 * o.breaks; ++i) o.chosen[i] = in.byte();
  }
  o.program = in.rest();
  std::size_t cut = split ? o.program.find("\n\n") : std::string::npos;
  if (cut != std::string::npos) {
    o.input = o.program.substr(cut + 2);
    o.program.resize(cut + 1);
  }
  return o;
}

// The statement keywords, for breaks chosen by the input.
inline constexpr const char *kKeywords[] = {
    "PRINT", "INPUT", "IF",   "FOR",  "NEXT", "GOTO",    "GOSUB",     "RETURN",
    "LET",   "DIM",   "STOP", "END",  "REM",  "OPEN",    "CLOSE",     "KILL",
    "READ",  "DATA",  "RESTORE", "RANDOMIZE", "ELSE", "ENDIF"};
inline constexpr int kKeywordCount = 22;

// Step mode and the chosen breaks on an instance (the jump breaks stay).
inline void apply(zudll_handle h, const run_options &o) {
  zudll_setstep(h, o.step ? 1 : 0);
  for (int i = 0; i < o.breaks; ++i)
    set_break(h, kKeywords[o.chosen[2 * i] % kKeywordCount], o.chosen[2 * i + 1] & 1,
              o.chosen[2 * i + 1] & 2);
}

}  // namespace fuzz
