// code_cost.cpp - what a program's compiled code costs: bytes of code per
// byte of text, and a workload run from code or read every time, for
// callgrind and /usr/bin/time (one workload per process).
//
// usage: tarvo_code_cost WORKLOAD N PASSES [read]
//   mixed  N lines of mixed statements, the whole run PASSES times
//   incr   N lines of X% = X% + 1, PASSES times
//   long   one line of X% = X% + 1+1+... of N bytes, run PASSES times in a loop
//   slice  N instances, each a 100-line loop, run PASSES slices of 100 statements each
//          (after three slices untimed)
//   held   what each of N instances holds: made, loaded with that loop, and
//          after PASSES slices of it
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "api/registry.h"
#include "interp/zu_tarvo.h"
#include "workloads.h"
#include "zulib.h"

namespace {

zu::zu_tarvo &interp(zudll_handle h) { return *zu::find_instance(h)->interpreter; }

// The whole text in a FOR loop of `passes`, after `setup`.
std::string in_loop(const std::string &body, long passes, const char *setup = "") {
  std::string s = setup;
  growth::add(s, "FOR P% = 1 TO ", passes, "\n");
  s += body;
  s += "NEXT P%\n";
  return s;
}

std::string program(const char *what, long n, long passes) {
  if (std::strcmp(what, "mixed") == 0)
    return in_loop(growth::mixed(n), passes, growth::mixed_setup());
  if (std::strcmp(what, "incr") == 0) return in_loop(growth::increments(n), passes);
  if (std::strcmp(what, "long") == 0) return in_loop(growth::long_line(n), passes);
  return {};
}

// One instance runs the program to its end.
int run_one(const std::string &text, bool read) {
  zudll_handle h = zudll_create();
  if (read) interp(h).read_every_time();
  char out[256];
  zudll_setout(h, out, sizeof out - 1);
  int rc = zudll_load1(h, text.data(), static_cast<int>(text.size()), 1);
  int stop = 0;
  while (rc == 0 && stop != 1 && stop != 2) rc = zudll_run(h, &stop);
  const zu::zu_forms &f = interp(h).forms;
  std::printf(
      "text %zu bytes, code peak %llu bytes (%.2f per byte of text), used at most %llu "
      "(%.2f per byte), %llu compiled, "
      "%llu runs from code, %llu drops, rc %d stop %d\n",
      text.size(), static_cast<unsigned long long>(f.peak_bytes()),
      static_cast<double>(f.peak_bytes()) / static_cast<double>(text.size()),
      static_cast<unsigned long long>(f.peak_used_bytes()),
      static_cast<double>(f.peak_used_bytes()) / static_cast<double>(text.size()),
      static_cast<unsigned long long>(f.counters.compiled),
      static_cast<unsigned long long>(f.counters.runs),
      static_cast<unsigned long long>(f.counters.drops), rc, stop);
  int deleted = 0;
  zudll_delete(h, &deleted);
  return rc;
}

// The loop each instance of `slice` and `held` runs: 100 lines.
std::string slice_program() {
  std::string text = "REM slices\n10 A% = A% + 1\n";
  for (int i = 0; i < 97; ++i) text += "B% = A% + 2\n";
  text += "GOTO 10\n";
  return text;
}

// `slices` rounds of one budget slice on every instance; the number that
// did not stop at the budget.
inline int rounds(const std::vector<zudll_handle> &hs, long slices) {
  int bad = 0;
  for (long s = 0; s < slices; ++s)
    for (zudll_handle h : hs) {
      int stop = 0;
      if (zudll_run(h, &stop) != 0 || stop != 8) ++bad;
    }
  return bad;
}
// The rounds before timing, and the timed ones apart, so that callgrind can
// collect these alone (--toggle-collect=*timed_slices*).
[[gnu::noinline]] int warm_up(const std::vector<zudll_handle> &hs) { return rounds(hs, 3); }
[[gnu::noinline]] int timed_slices(const std::vector<zudll_handle> &hs, long slices) {
  return rounds(hs, slices);
}

// `n` instances with a 100-line loop each, `slices` rounds of one budget
// slice of 100 statements on every instance, timed after three untimed
// rounds: the loop's first pass is read and its second compiled, on one
// instance as on a thousand, so the time is that of slices from code.
int run_slices(long n, long slices, bool read) {
  std::string text = slice_program();
  std::vector<zudll_handle> hs;
  for (long i = 0; i < n; ++i) {
    zudll_handle h = zudll_create();
    if (read) interp(h).read_every_time();
    zudll_load1(h, text.data(), static_cast<int>(text.size()), 1);
    zudll_setbudget(h, 100);
    hs.push_back(h);
  }
  int bad = warm_up(hs);
  auto start = std::chrono::steady_clock::now();
  bad += timed_slices(hs, slices);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld instances, %ld slices each: %.1f ns a statement, %d bad\n", n, slices,
              1e9 * secs / (static_cast<double>(n) * static_cast<double>(slices) * 100.0), bad);
  for (zudll_handle h : hs) {
    int deleted = 0;
    zudll_delete(h, &deleted);
  }
  return bad;
}

// The heap in use (glibc), to see what an instance holds.
std::size_t heap_in_use() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  return mallinfo2().uordblks;
#else
  return 0;
#endif
}

// What `n` instances hold each: made, loaded with the 100-line loop, and
// after `slices` slices of it (run from code after the second pass).
int run_held(long n, long slices, bool read) {
  std::string text = slice_program();
  std::vector<zudll_handle> hs;
  std::size_t before = heap_in_use();
  for (long i = 0; i < n; ++i) {
    hs.push_back(zudll_create());
    if (read) interp(hs.back()).read_every_time();
  }
  std::size_t made = heap_in_use();
  for (zudll_handle h : hs) {
    zudll_load1(h, text.data(), static_cast<int>(text.size()), 1);
    zudll_setbudget(h, 100);
  }
  std::size_t loaded = heap_in_use();
  int bad = rounds(hs, slices);
  std::size_t ran = heap_in_use();
  auto per = [&](std::size_t b) {
    return static_cast<double>(b - before) / static_cast<double>(n);
  };
  std::printf(
      "%ld instances: %.0f bytes each made, %.0f loaded, %.0f after %ld slices "
      "(code %llu bytes), %d bad\n",
      n, per(made), per(loaded), per(ran), slices,
      static_cast<unsigned long long>(interp(hs.front()).forms.bytes()), bad);
  for (zudll_handle h : hs) {
    int deleted = 0;
    zudll_delete(h, &deleted);
  }
  return bad;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: tarvo_code_cost mixed|incr|long|slice|held N PASSES [read]\n");
    return 2;
  }
  long n = std::atol(argv[2]);
  long passes = std::atol(argv[3]);
  bool read = argc > 4 && std::strcmp(argv[4], "read") == 0;
  if (std::strcmp(argv[1], "slice") == 0) return run_slices(n, passes, read);
  if (std::strcmp(argv[1], "held") == 0) return run_held(n, passes, read);
  std::string text = program(argv[1], n, passes);
  if (text.empty()) return 2;
  return run_one(text, read);
}
