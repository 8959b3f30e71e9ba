// code_cost.cpp - what a program's compiled code costs: bytes of code per
// byte of text, and a workload run from code or read every time, for
// callgrind and /usr/bin/time (one workload per process).
//
// usage: tarvo_code_cost WORKLOAD N PASSES [read]
//   mixed  N lines of mixed statements, the whole run PASSES times
//   incr   N lines of X% = X% + 1, PASSES times
//   long   one line of X% = X% + 1+1+... of N bytes, run PASSES times in a loop
//   slice  N instances, each a 100-line loop, run PASSES slices of 100 statements each
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
      "text %zu bytes, code peak %llu bytes (%.2f per byte of text), %llu compiled, "
      "%llu runs from code, %llu drops, rc %d stop %d\n",
      text.size(), static_cast<unsigned long long>(f.peak_bytes()),
      static_cast<double>(f.peak_bytes()) / static_cast<double>(text.size()),
      static_cast<unsigned long long>(f.counters.compiled),
      static_cast<unsigned long long>(f.counters.runs),
      static_cast<unsigned long long>(f.counters.drops), rc, stop);
  int deleted = 0;
  zudll_delete(h, &deleted);
  return rc;
}

// `n` instances with a 100-line loop each, `slices` rounds of one budget
// slice of 100 statements on every instance.
int run_slices(long n, long slices, bool read) {
  std::string text = "REM slices\n10 A% = A% + 1\n";
  for (int i = 0; i < 97; ++i) text += "B% = A% + 2\n";
  text += "GOTO 10\n";
  std::vector<zudll_handle> hs;
  for (long i = 0; i < n; ++i) {
    zudll_handle h = zudll_create();
    if (read) interp(h).read_every_time();
    zudll_load1(h, text.data(), static_cast<int>(text.size()), 1);
    zudll_setbudget(h, 100);
    hs.push_back(h);
  }
  auto start = std::chrono::steady_clock::now();
  int bad = 0;
  for (long s = 0; s < slices; ++s)
    for (zudll_handle h : hs) {
      int stop = 0;
      if (zudll_run(h, &stop) != 0 || stop != 8) ++bad;
    }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld instances, %ld slices each: %.1f ns a statement, %d bad\n", n, slices,
              1e9 * secs / (static_cast<double>(n) * static_cast<double>(slices) * 100.0), bad);
  for (zudll_handle h : hs) {
    int deleted = 0;
    zudll_delete(h, &deleted);
  }
  return bad;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: tarvo_code_cost mixed|incr|long|slice N PASSES [read]\n");
    return 2;
  }
  long n = std::atol(argv[2]);
  long passes = std::atol(argv[3]);
  bool read = argc > 4 && std::strcmp(argv[4], "read") == 0;
  if (std::strcmp(argv[1], "slice") == 0) return run_slices(n, passes, read);
  std::string text = program(argv[1], n, passes);
  if (text.empty()) return 2;
  return run_one(text, read);
}
