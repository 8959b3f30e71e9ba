// fuzz_differential.cpp - differential fuzz target: each program runs on two
// instances that must agree on every output byte, return code, stop code,
// stop place, message, read position and what the host functions saw. One
// instance lives across inputs and compiles as usual; the other is created
// fresh for each input and set to the reference way of running, which
// compiles nothing and reads every statement from its text every time. Both
// have the host functions of fuzz_hosts.h, which change the tables, the
// budget, step mode and the breaks in the middle of a statement.
//
// The input is a program, optionally after a head of options
// (fuzz_support.h).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "api/registry.h"
#include "fuzz_hosts.h"
#include "fuzz_runs.h"
#include "fuzz_support.h"
#include "interp/zu_tarvo.h"

namespace {

zudll_handle make_instance(bool read_every_time) {
  zudll_handle h = zudll_create();
  if (h == 0) return 0;
  if (read_every_time) zu::find_instance(h)->interpreter->read_every_time();
  fuzz::hosts::register_all(fuzz::kLinked, h);
  return h;
}

zudll_handle reused = 0;
char output[2][1 << 16];

std::vector<fuzz::observation> run_on(zudll_handle h, char *out, const fuzz::run_options &o) {
  fuzz::enter_clean_scratch();
  fuzz::memory_cap cap(fuzz::kMemoryCap);
  return fuzz::run_program(fuzz::kLinked, h, o, out, static_cast<int>(sizeof output[0]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::bytes in(data, size);
  fuzz::run_options o = fuzz::read_options(in, data, size);

  if (reused == 0) reused = make_instance(false);
  zudll_handle fresh = make_instance(true);
  if (reused == 0 || fresh == 0) std::abort();
  std::vector<fuzz::observation> cached = run_on(reused, output[0], o);
  // Functions registered or removed by a host function stay on the reused
  // instance: it is made again for the next input.
  bool remake = fuzz::hosts::functions_changed();
  std::vector<fuzz::observation> uncached = run_on(fresh, output[1], o);
  int deleted = 0;
  zudll_delete(fresh, &deleted);
  if (remake) {
    zudll_delete(reused, &deleted);
    reused = 0;
  }
  if (cached != uncached) {
    fuzz::report("cached/reused", cached, "uncached/fresh", uncached);
    std::abort();
  }
  return 0;
}
