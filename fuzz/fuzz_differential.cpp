// fuzz_differential.cpp - differential fuzz target: each program runs on two
// instances that must agree on every output byte, return code, stop code
// and read position. One instance lives across inputs and is created with
// the interpreter's caches on; the other is created fresh for each input
// and set to the reference way of running, which compiles nothing and reads
// every statement from its text every time.
//
// The input is a program, optionally after an option byte (fuzz_support.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/registry.h"
#include "fuzz_support.h"
#include "interp/zu_tarvo.h"

namespace {

constexpr int kMaxRuns = 400;
constexpr int kMaxErrors = 4;

// What one run showed the host.
struct observation {
  int rc, stop, position;
  std::string op;             // the current keyword, defined after stops 6 and 7
  std::uint64_t output_hash;  // what the run printed, hashed
  std::string output;         // and its first bytes, for the report
  std::string lines;          // the source lines around the stop
  bool operator==(const observation &) const = default;
};

// The clock and the library-wide generator would make two runs differ by
// design: the program sees fixed stand-ins instead. Each instance counts
// its own RND calls from the start of the program.
struct stand_ins {
  int rnd_calls = 0;
};
stand_ins state[2];

stand_ins &of(zudll_handle h);

float fake_rnd(zudll_handle h, const char *, const int *, const int *, const int *, const float *,
               const int *, const char *) {
  int n = ++of(h).rnd_calls;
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

zudll_handle handles[2];
stand_ins &of(zudll_handle h) { return state[h == handles[1] ? 1 : 0]; }

zudll_handle make_instance(bool caches_off) {
  zudll_handle h = zudll_create();
  if (h == 0) return 0;
  if (caches_off) zu::find_instance(h)->interpreter->read_every_time();
  int replaced = 0;
  zudll_setfun1(h, "RND", fake_rnd, &replaced);
  zudll_setfun3(h, "DAT$", fake_date, 0, &replaced);
  zudll_setfun3(h, "CLK$", fake_clock, 0, &replaced);
  return h;
}

char output[2][1 << 16];

// The observations stay small, so that what the harness keeps does not move
// the memory cap the library runs under.
std::uint64_t hash(const char *s) {
  std::uint64_t h = 1469598103934665603ull;
  for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
  return h;
}

std::vector<observation> run_program(int which, const fuzz::run_options &o) {
  zudll_handle h = handles[which];
  std::vector<observation> seen;
  seen.reserve(kMaxRuns + 1);
  fuzz::enter_clean_scratch();
  fuzz::memory_cap cap(fuzz::kMemoryCap);
  state[which].rnd_calls = 0;
  // The reused instance forgets the breaks of the previous input.
  for (const char *k : fuzz::kKeywords) fuzz::set_break(h, k, 0, 0);
  fuzz::apply(h, o);
  zudll_setin(h, o.input.data(), static_cast<int>(o.input.size()));
  char *out = output[which];
  int room = static_cast<int>(sizeof output[which]) - 1;
  zudll_setout(h, out, room);
  int rc = zudll_load1(h, o.program.data(), static_cast<int>(o.program.size()), 1);
  seen.push_back({rc, 0, zudll_getinputptr(h), "", 0, "", ""});
  if (rc != 0) return seen;
  int errors = 0;
  for (int run = 0; run < kMaxRuns && errors < kMaxErrors; ++run) {
    observation r{};
    zudll_setout(h, out, room);
    std::memset(out, 0, sizeof output[which]);
    r.rc = zudll_run(h, &r.stop);
    zudll_ends(h);
    r.output_hash = hash(out);
    r.output.assign(out, std::strlen(out) < 80 ? std::strlen(out) : 80);
    r.position = zudll_getinputptr(h);
    if (r.stop == 6 || r.stop == 7) r.op = zudll_getcurrentoperatorname(h);
    char lines[3][128];
    zudll_loadbreakstr(h, sizeof lines[0], lines[0], lines[1], lines[2]);
    r.lines = std::string(lines[0]) + "\n" + lines[1] + "\n" + lines[2];
    seen.push_back(r);
    if (r.rc != 0) ++errors;
    else if (r.stop == 1 || r.stop == 2 || r.stop == 5) break;
  }
  // Files still open are closed now, while the scratch folder is this run's.
  zudll_clrtabl(h, 1);
  return seen;
}

void report(const std::vector<observation> &a, const std::vector<observation> &b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    std::fprintf(stderr,
                 "difference at step %zu (0 is the load):\n"
                 "  cached/reused: rc %d stop %d position %d op '%s' output '%s'\n"
                 "  uncached/fresh: rc %d stop %d position %d op '%s' output '%s'\n",
                 i, a[i].rc, a[i].stop, a[i].position, a[i].op.c_str(), a[i].output.c_str(),
                 b[i].rc, b[i].stop, b[i].position, b[i].op.c_str(), b[i].output.c_str());
    return;
  }
  std::fprintf(stderr, "difference in the number of runs: %zu against %zu\n", a.size(), b.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::bytes in(data, size);
  fuzz::run_options o = fuzz::read_options(in, data, size);

  std::vector<observation> cached, uncached;
  {
    if (handles[0] == 0) handles[0] = make_instance(false);
    handles[1] = make_instance(true);
    if (handles[0] == 0 || handles[1] == 0) std::abort();
    cached = run_program(0, o);
    uncached = run_program(1, o);
    int deleted = 0;
    zudll_delete(handles[1], &deleted);
    handles[1] = 0;
  }
  if (cached != uncached) {
    report(cached, uncached);
    std::abort();
  }
  return 0;
}
