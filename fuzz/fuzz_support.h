// fuzz_support.h - what the fuzz targets share: a byte reader over the
// input, a memory cap that turns a runaway allocation into a failed one, a
// scratch folder for the files programs write, the keyword breaks that keep
// every run short, the options an input chooses, the interface as a table
// of pointers and the fixed stand-ins for the clock and RND.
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

// How a program runs, from an optional head before the program text.
// A control character (other than tab and line ends) as the first byte is
// an option byte, any other byte begins the program, so that plain program
// files are seeds as they are. Option byte bit 0: step mode. Bit 1: the
// console input is the text after the first blank line. Bits 2..4: the
// number of keyword breaks, two bytes each (keyword, flags: bit 0 before,
// bit 1 after) following the option byte.
// The first byte 0x7F (DEL, which begins no program) opens the longer head
// of the differential targets: a flags byte (bit 0 step mode, bit 1 the
// console input after the first blank line, bit 2 step mode switched
// before every run, bit 3 a budget that changes from run to run, bit 4 one
// chosen break switched before every run, bit 5 zudll_skipline after an
// error, bit 6 every third run a zudll_gosub of one of the program's
// labels instead), a budget byte (0: none), a byte whose low 3 bits count the
// keyword breaks, and their byte pairs as above.
struct run_options {
  bool step = false;
  bool toggle_step = false;    // step mode flips before every run
  int budget = 0;              // statements per run, 0 for none
  bool vary_budget = false;    // the budget of run i is (budget + 3 i) mod 29
  bool switch_breaks = false;  // before run i, break i (cyclically) flips
  bool skip_line = false;      // zudll_skipline after an error, before the next run
  bool gosub = false;          // run 3k+2 calls a label of the program instead
  int breaks = 0;
  std::uint8_t chosen[14] = {};
  std::string program;
  std::string input;
};

inline constexpr std::uint8_t kLongHead = 0x7F;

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
  } else if (size > 0 && first == kLongHead) {
    in.byte();
    std::uint8_t flags = in.byte();
    o.step = flags & 1;
    split = flags & 2;
    o.toggle_step = flags & 4;
    o.vary_budget = flags & 8;
    o.switch_breaks = flags & 16;
    o.skip_line = flags & 32;
    o.gosub = flags & 64;
    o.budget = in.byte();
    o.breaks = in.byte() & 7;
  }
  for (int i = 0; i < 2 * o.breaks; ++i) o.chosen[i] = in.byte();
  o.program = in.rest();
  std::size_t cut = split ? o.program.find("\n\n") : std::string::npos;
  if (cut != std::string::npos) {
    o.input = o.program.substr(cut + 2);
    o.program.resize(cut + 1);
  }
  return o;
}

// The statement keywords, for breaks chosen by the input.
inline constexpr const char *kKeywords[] = {"PRINT",   "INPUT",     "IF",    "FOR",  "NEXT", "GOTO",
                                            "GOSUB",   "RETURN",    "LET",   "DIM",  "STOP", "END",
                                            "REM",     "OPEN",      "CLOSE", "KILL", "READ", "DATA",
                                            "RESTORE", "RANDOMIZE", "ELSE",  "ENDIF"};
inline constexpr int kKeywordCount = 22;

// Step mode and the chosen breaks on an instance (the jump breaks stay).
inline void apply(zudll_handle h, const run_options &o) {
  zudll_setstep(h, o.step ? 1 : 0);
  for (int i = 0; i < o.breaks; ++i)
    set_break(h, kKeywords[o.chosen[2 * i] % kKeywordCount], o.chosen[2 * i + 1] & 1,
              o.chosen[2 * i + 1] & 2);
}

// The interface calls the differential targets make, as a table of
// pointers: one table is bound to the linked library, fuzz_release binds a
// second one to the last release's shared library. Only calls that the last
// release has too.
#define FUZZ_API_CALLS(X)                                                                          \
  X(create, zudll_create)                                                                          \
  X(destroy, zudll_delete)                                                                         \
  X(load1, zudll_load1) X(run, zudll_run) X(skipline, zudll_skipline) X(gosub, zudll_gosub)        \
      X(setstep, zudll_setstep) X(setoperatorbreak, zudll_setoperatorbreak)                        \
          X(setbudget, zudll_setbudget) X(getcurrentoperatorname, zudll_getcurrentoperatorname)    \
              X(getlastmessage, zudll_getlastmessage) X(setin, zudll_setin)                        \
                  X(setout, zudll_setout) X(ends, zudll_ends) X(getinputptr, zudll_getinputptr) X( \
                      loadbreakstr, zudll_loadbreakstr) X(getstoppos, zudll_getstoppos)            \
                      X(typevar, zudll_typevar) X(typearray, zudll_typearray) X(                   \
                          strlenvar, zudll_strlenvar) X(createvar, zudll_createvar)                \
                          X(createarray, zudll_createarray) X(writevar1, zudll_writevar1) X(       \
                              writevar2, zudll_writevar2) X(writevar3, zudll_writevar3)            \
                              X(readvar1, zudll_readvar1) X(readvar2, zudll_readvar2) X(           \
                                  readvar3n, zudll_readvar3n) X(getarraysize, zudll_getarraysize)  \
                                  X(clrtabl, zudll_clrtabl) X(clrtablfun, zudll_clrtablfun)        \
                                      X(setfun1, zudll_setfun1) X(setfun2, zudll_setfun2)          \
                                          X(setfun3, zudll_setfun3) X(delfun, zudll_delfun)        \
                                              X(seterror, zudll_seterror)                          \
                                                  X(raiseerror, zudll_raiseerror)                  \
                                                      X(alloc, zudll_new)                          \
                                                          X(getstringparam, zudll_getstringparam)

struct api {
#define FUZZ_API_SLOT(member, symbol) decltype(&symbol) member;
  FUZZ_API_CALLS(FUZZ_API_SLOT)
#undef FUZZ_API_SLOT
};

// The table of the library linked into the target.
extern const api kLinked;

// The clock, the date and the library-wide RND generator would make two
// runs differ by design: programs see fixed stand-ins instead. RND counts
// its calls from reset_stand_ins(), which each program's run calls first
// (the runs of one input come one after the other).
void reset_stand_ins();
void register_stand_ins(const api &a, zudll_handle h);

}  // namespace fuzz
