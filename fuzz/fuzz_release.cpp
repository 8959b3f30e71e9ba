// fuzz_release.cpp - differential fuzz target against the last release: each
// program runs in the current library (linked in) and in the last release's
// shared library (built by scripts/fuzz.sh from the commit in
// fuzz/last-release and loaded with dlopen), with the same host functions
// (fuzz_hosts.h: they read their arguments, change the tables, the budget,
// step mode and the breaks in the middle of a statement, fail calls), and
// the two must agree on every output byte, return code, stop code, stop
// place, message, read position and what the host functions saw.
//
// Behaviour changed on purpose since that release is kept out of the runs:
// - INPUT now keeps a value left on a typed line for the next INPUT (from
//   the console and from a file channel): a program whose text names INPUT
//   gets no console input (every INPUT then meets the end of the input, the
//   same in both), and one that names INPUT and has a '#' is not run;
// - line breakpoints (new calls, stop code 10) are never set;
// - the checker's new warnings are never asked for (zudll_check is not called);
// - the release runs in its reference way, reading every statement's text
//   (ZULIB_NOCACHE, which that release read; the current library reads no
//   environment variable): its compiled forms took a budget a host function
//   set in the middle of a run at once, where its reading, as documented,
//   took it at the next run, and the current library keeps the documented
//   rule in both ways of running.
// The input is a program, optionally after a head of options
// (fuzz_support.h). Needs the old library, so there is no replay ctest in
// the regular builds.
#include <dlfcn.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_hosts.h"
#include "fuzz_runs.h"
#include "fuzz_support.h"

#ifndef TARVO_RELEASE_LIBRARY
#error "TARVO_RELEASE_LIBRARY names the last release's shared library"
#endif

namespace {

fuzz::api load_release() {
  setenv("ZULIB_NOCACHE", "1", 1);  // the release's reference way (see above)
  void *lib = dlopen(TARVO_RELEASE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::fprintf(stderr, "cannot load %s (run scripts/fuzz.sh release): %s\n",
                 TARVO_RELEASE_LIBRARY, dlerror());
    std::abort();
  }
  fuzz::api a{};
#define FUZZ_API_BIND(member, symbol)                                   \
  a.member = reinterpret_cast<decltype(a.member)>(dlsym(lib, #symbol)); \
  if (a.member == nullptr) {                                            \
    std::fprintf(stderr, "the last release has no %s\n", #symbol);      \
    std::abort();                                                       \
  }
  FUZZ_API_CALLS(FUZZ_API_BIND)
#undef FUZZ_API_BIND
  return a;
}

char output[1 << 16];

std::vector<fuzz::observation> run_in(const fuzz::api &a, const fuzz::run_options &o) {
  zudll_handle h = a.create();
  if (h == 0) std::abort();
  fuzz::enter_clean_scratch();
  std::vector<fuzz::observation> seen;
  {
    fuzz::memory_cap cap(fuzz::kMemoryCap);
    fuzz::hosts::register_all(a, h);
    seen = fuzz::run_program(a, h, o, output, static_cast<int>(sizeof output));
    int deleted = 0;
    a.destroy(h, &deleted);
  }
  return seen;
}

bool names_input(const std::string &program) {
  std::string upper(program);
  for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find("INPUT") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const fuzz::api release = load_release();
  fuzz::bytes in(data, size);
  fuzz::run_options o = fuzz::read_options(in, data, size);
  if (names_input(o.program)) {
    if (o.program.find('#') != std::string::npos) return 0;
    o.input.clear();
  }
  std::vector<fuzz::observation> current = run_in(fuzz::kLinked, o);
  std::vector<fuzz::observation> old = run_in(release, o);
  if (current != old) {
    fuzz::report("current", current, "release", old);
    std::abort();
  }
  return 0;
}
