// fuzz_program.cpp - fuzz target over program text: the bytes are a Tarvo
// program, run with step mode and breaks chosen by its first bytes, for a
// bounded number of runs, with some variables read back between runs. The
// checker reads the same text first, and the string library is on.
//
// The input is a program, optionally after an option byte (fuzz_support.h).
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"

namespace {

constexpr int kMaxRuns = 400;
char output[1 << 16];

float host_float(zudll_handle, const char *, const int *descrf, const int *, const int *,
                 const float *parf, const int *, const char *) {
  return descrf[0] > 0 ? parf[0] * 2 : 1.5f;
}

int host_int(zudll_handle h, const char *, const int *, const int *descri, const int *,
             const float *, const int *pari, const char *) {
  // Re-enters the interface, as hosts do.
  int value = 0, ok = 0;
  zudll_readvar2(h, "I%", &value, nullptr, &ok);
  return descri[0] > 0 ? pari[0] + value : value;
}

const char *host_string(zudll_handle, const char *argtext, const int *, const int *,
                        const int *descrc, const float *, const int *, const char *parc) {
  return descrc[0] > 0 ? parc : argtext;
}

// Each finding names a place inside the text and says something.
void take_finding(void *, int line, int column, int code, const char *message) {
  if (line < 1 || column < 1 || code < 1 || message == nullptr || message[0] == '\0')
    __builtin_trap();
}

// Reads back a few variables of every kind, by name and as program text.
void read_back(zudll_handle h) {
  static const char *names[] = {"A", "B", "I", "N%", "I%", "S$", "A$", "A(1)", "A(I)", "B$(2,2)"};
  char text[64];
  for (const char *n : names) {
    int ok = 0, kind = 0, length = 0, i = 0;
    float f = 0;
    zudll_readvar1(h, n, &f, nullptr, &ok);
    zudll_readvar2(h, n, &i, nullptr, &ok);
    zudll_readvar3n(h, n, text, sizeof text, nullptr, &ok);
    zudll_strlenvar(h, n, &length, nullptr, &kind);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::enter_clean_scratch();
  fuzz::bytes in(data, size);
  fuzz::run_options o = fuzz::read_options(in, data, size);
  fuzz::memory_cap cap(fuzz::kMemoryCap);
  int errors_found = 0, warnings_found = 0;
  zudll_check(o.program.data(), static_cast<int>(o.program.size()), take_finding, nullptr,
              &errors_found, &warnings_found);
  zudll_handle h = zudll_create();
  if (h == 0) return 0;
  zudll_openstrings(h);
  int replaced = 0;
  zudll_setfun1(h, "FF", host_float, &replaced);
  zudll_setfun2(h, "FI%", host_int, &replaced);
  zudll_setfun3(h, "FS$", host_string, 0, &replaced);
  zudll_setout(h, output, sizeof output);
  zudll_setin(h, o.input.data(), static_cast<int>(o.input.size()));
  fuzz::keep_runs_short(h);
  fuzz::apply(h, o);

  if (zudll_load1(h, o.program.data(), static_cast<int>(o.program.size()), 1) == 0) {
    // A run after an error goes on where the error left the program; a few
    // are tried.
    int errors = 0;
    for (int run = 0; run < kMaxRuns && errors < 4; ++run) {
      int stop = 0;
      int rc = zudll_run(h, &stop);
      if (run % 16 == 0 || rc != 0) read_back(h);
      zudll_setout(h, output, sizeof output);  // re-armed as a host does
      if (rc != 0) ++errors;
      else if (stop == 1 || stop == 2 || stop == 5) break;
    }
  }
  int deleted = 0;
  zudll_delete(h, &deleted);
  return 0;
}
