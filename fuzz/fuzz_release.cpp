// fuzz_release.cpp - differential fuzz target against the last release: each
// program runs in the current library (linked in) and in the last release's
// shared library (built by scripts/fuzz.sh from the commit in
// fuzz/last-release and loaded with dlopen), and the two must agree on every
// output byte, return code, stop code, stop place and read position.
//
// Behaviour changed on purpose since that release is kept out of the runs:
// - INPUT now keeps a value left on a typed line for the next INPUT (from
//   the console and from a file channel): a program whose text names INPUT
//   gets no console input (every INPUT then meets the end of the input, the
//   same in both), and one that names INPUT and has a '#' is not run;
// - line breakpoints (new calls, stop code 10) are never set;
// - the checker's new warnings are never asked for (zudll_check is not called).
// The clock, the date and RND are fixed stand-ins, as in fuzz_differential.
// The input is a program, optionally after an option byte (fuzz_support.h).
// Needs the old library, so there is no replay ctest in the regular builds.
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"

#ifndef TARVO_RELEASE_LIBRARY
#error "TARVO_RELEASE_LIBRARY names the last release's shared library"
#endif

namespace {

constexpr int kMaxRuns = 400;
constexpr int kMaxErrors = 4;

// The calls the target makes, through pointers: one set bound to the linked
// library, one to the loaded one.
struct api {
  decltype(&zudll_create) create;
  decltype(&zudll_delete) destroy;
  decltype(&zudll_setfun1) setfun1;
  decltype(&zudll_setfun3) setfun3;
  decltype(&zudll_setoperatorbreak) setoperatorbreak;
  decltype(&zudll_setstep) setstep;
  decltype(&zudll_setin) setin;
  decltype(&zudll_setout) setout;
  decltype(&zudll_load1) load1;
  decltype(&zudll_getinputptr) getinputptr;
  decltype(&zudll_run) run;
  decltype(&zudll_ends) ends;
  decltype(&zudll_getcurrentoperatorname) getcurrentoperatorname;
  decltype(&zudll_loadbreakstr) loadbreakstr;
  decltype(&zudll_getstoppos) getstoppos;
  decltype(&zudll_clrtabl) clrtabl;
};

const api kCurrent = {zudll_create,
                      zudll_delete,
                      zudll_setfun1,
                      zudll_setfun3,
                      zudll_setoperatorbreak,
                      zudll_setstep,
                      zudll_setin,
                      zudll_setout,
                      zudll_load1,
                      zudll_getinputptr,
                      zudll_run,
                      zudll_ends,
                      zudll_getcurrentoperatorname,
                      zudll_loadbreakstr,
                      zudll_getstoppos,
                      zudll_clrtabl};

template <typename F>
void bind(void *lib, F &slot, const char *name) {
  slot = reinterpret_cast<F>(dlsym(lib, name));
  if (slot == nullptr) {
    std::fprintf(stderr, "the last release has no %s\n", name);
    std::abort();
  }
}

api load_release() {
  void *lib = dlopen(TARVO_RELEASE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::fprintf(stderr, "cannot load %s (run scripts/fuzz.sh release): %s\n",
                 TARVO_RELEASE_LIBRARY, dlerror());
    std::abort();
  }
  api a{};
  bind(lib, a.create, "zudll_create");
  bind(lib, a.destroy, "zudll_delete");
  bind(lib, a.setfun1, "zudll_setfun1");
  bind(lib, a.setfun3, "zudll_setfun3");
  bind(lib, a.setoperatorbreak, "zudll_setoperatorbreak");
  bind(lib, a.setstep, "zudll_setstep");
  bind(lib, a.setin, "zudll_setin");
  bind(lib, a.setout, "zudll_setout");
  bind(lib, a.load1, "zudll_load1");
  bind(lib, a.getinputptr, "zudll_getinputptr");
  bind(lib, a.run, "zudll_run");
  bind(lib, a.ends, "zudll_ends");
  bind(lib, a.getcurrentoperatorname, "zudll_getcurrentoperatorname");
  bind(lib, a.loadbreakstr, "zudll_loadbreakstr");
  bind(lib, a.getstoppos, "zudll_getstoppos");
  bind(lib, a.clrtabl, "zudll_clrtabl");
  return a;
}

// What one run showed the host.
struct observation {
  int rc, stop, position, line, column;
  std::string op;             // the current keyword, defined after stops 6 and 7
  std::uint64_t output_hash;  // every byte the run printed, hashed
  std::string output;         // and its first bytes, for the report
  std::string lines;          // the source lines around the stop
  bool operator==(const observation &) const = default;
};

// RND counts its calls from the start of each program; one library runs at
// a time, so one counter serves both.
int rnd_calls = 0;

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

char output[1 << 16];

std::uint64_t hash(const char *s) {
  std::uint64_t h = 1469598103934665603ull;
  for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
  return h;
}

void set_break(const api &a, zudll_handle h, const char *keyword, int before, int after) {
  int found = 0;
  a.setoperatorbreak(h, keyword, before, after != 0 || fuzz::jumps(keyword), &found);
}

std::vector<observation> run_program(const api &a, const fuzz::run_options &o) {
  std::vector<observation> seen;
  seen.reserve(kMaxRuns + 1);
  zudll_handle h = a.create();
  if (h == 0) std::abort();
  fuzz::enter_clean_scratch();
  rnd_calls = 0;
  {
    fuzz::memory_cap cap(fuzz::kMemoryCap);
    int replaced = 0;
    a.setfun1(h, "RND", fake_rnd, &replaced);
    a.setfun3(h, "DAT$", fake_date, 0, &replaced);
    a.setfun3(h, "CLK$", fake_clock, 0, &replaced);
    for (const char *k : fuzz::kKeywords) set_break(a, h, k, 0, 0);
    a.setstep(h, o.step ? 1 : 0);
    for (int i = 0; i < o.breaks; ++i)
      set_break(a, h, fuzz::kKeywords[o.chosen[2 * i] % fuzz::kKeywordCount],
                o.chosen[2 * i + 1] & 1, o.chosen[2 * i + 1] & 2);
    a.setin(h, o.input.data(), static_cast<int>(o.input.size()));
    int room = static_cast<int>(sizeof output) - 1;
    a.setout(h, output, room);
    int rc = a.load1(h, o.program.data(), static_cast<int>(o.program.size()), 1);
    seen.push_back({rc, 0, a.getinputptr(h), 0, 0, "", 0, "", ""});
    int errors = 0;
    for (int run = 0; rc == 0 && run < kMaxRuns && errors < kMaxErrors; ++run) {
      observation r{};
      a.setout(h, output, room);
      std::memset(output, 0, sizeof output);
      r.rc = a.run(h, &r.stop);
      a.ends(h);
      r.output_hash = hash(output);
      r.output.assign(output, std::min<std::size_t>(std::strlen(output), 80));
      r.position = a.getinputptr(h);
      a.getstoppos(h, &r.line, &r.column);
      if (r.stop == 6 || r.stop == 7) r.op = a.getcurrentoperatorname(h);
      char lines[3][128];
      a.loadbreakstr(h, sizeof lines[0], lines[0], lines[1], lines[2]);
      r.lines = std::string(lines[0]) + "\n" + lines[1] + "\n" + lines[2];
      seen.push_back(r);
      if (r.rc != 0) ++errors;
      else if (r.stop == 1 || r.stop == 2 || r.stop == 5) break;
    }
    // Files still open are closed now, while the scratch folder is this run's.
    a.clrtabl(h, 1);
    int deleted = 0;
    a.destroy(h, &deleted);
  }
  return seen;
}

void report(const std::vector<observation> &a, const std::vector<observation> &b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    for (const auto &[who, x] : {std::pair{"current", &a[i]}, std::pair{"release", &b[i]}})
      std::fprintf(stderr,
                   "%s at step %zu (0 is the load): rc %d stop %d at %d:%d position %d op '%s'\n"
                   "  output '%s'\n  lines '%s'\n",
                   who, i, x->rc, x->stop, x->line, x->column, x->position, x->op.c_str(),
                   x->output.c_str(), x->lines.c_str());
    return;
  }
  std::fprintf(stderr, "difference in the number of runs: %zu against %zu\n", a.size(), b.size());
}

bool names_input(const std::string &program) {
  std::string upper(program);
  for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find("INPUT") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const api release = load_release();
  fuzz::bytes in(data, size);
  fuzz::run_options o = fuzz::read_options(in, data, size);
  if (names_input(o.program)) {
    if (o.program.find('#') != std::string::npos) return 0;
    o.input.clear();
  }
  std::vector<observation> current = run_program(kCurrent, o);
  std::vector<observation> old = run_program(release, o);
  if (current != old) {
    report(current, old);
    std::abort();
  }
  return 0;
}
