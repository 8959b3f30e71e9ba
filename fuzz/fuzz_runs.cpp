// fuzz_runs.cpp - one program's load and runs on one instance, each stop
// recorded, for the differential targets.
#include "fuzz_runs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fuzz_hosts.h"

namespace fuzz {
namespace {

// Breaks after jump keywords cut a looping program into many short runs, so this count, not the
// program, ends an endless loop.
constexpr int kMaxRuns = 400;
constexpr int kMaxErrors = 4;

// Xors in each byte and then multiplies, so the order of the bytes counts as well as their values.
// It stops at the first zero byte.
std::uint64_t hash(const char *s) {
  std::uint64_t h = 1469598103934665603ull;
  for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
  return h;
}

// The "after" break is forced on for jump keywords, so even a call with 0, 0 leaves it set on
// GOTO, GOSUB, RETURN and NEXT.
void set_break(const api &a, zudll_handle h, const char *keyword, int before, int after) {
  int found = 0;
  a.setoperatorbreak(h, keyword, before, after != 0 || jumps(keyword), &found);
}

// The modulo turns any input byte into a valid index: byte 25 gives 25 % 22 = 3, which is FOR.
const char *chosen_keyword(const run_options &o, int i) {
  return kKeywords[o.chosen[2 * i] % kKeywordCount];
}

// The labels the program's lines begin with, for zudll_gosub.
std::vector<std::string> labels_of(const std::string &program) {
  std::vector<std::string> labels;
  std::size_t at = 0;
  while (at < program.size() && labels.size() < 16) {
    // Only digits in the very first column count: "100 PRINT" gives "100", a line that starts with
    // a space gives nothing. Repeated labels are kept.
    std::size_t end = at;
    while (end < program.size() && program[end] >= '0' && program[end] <= '9') ++end;
    if (end > at) labels.push_back(program.substr(at, end - at));
    at = program.find('\n', at);
    if (at == std::string::npos) break;
    ++at;
  }
  return labels;
}

}  // namespace

std::vector<observation> run_program(const api &a, zudll_handle h, const run_options &o, char *out,
                                     int size) {
  std::vector<observation> seen;
  seen.reserve(kMaxRuns + 1);
  reset_stand_ins();
  hosts::begin(a);
  // An instance may come from an earlier input: its breaks go first.
  for (const char *k : kKeywords) set_break(a, h, k, 0, 0);
  for (int i = 0; i < o.breaks; ++i)
    set_break(a, h, chosen_keyword(o, i), o.chosen[2 * i + 1] & 1, o.chosen[2 * i + 1] & 2);
  a.setstep(h, o.step ? 1 : 0);
  a.setbudget(h, o.budget);
  a.setin(h, o.input.data(), static_cast<int>(o.input.size()));
  a.setout(h, out, size - 1);
  observation load{};
  load.rc = a.load1(h, o.program.data(), static_cast<int>(o.program.size()), 1);
  load.position = a.getinputptr(h);
  if (load.rc != 0) load.message = a.getlastmessage(h);
  seen.push_back(load);
  int errors = 0;
  bool step = o.step;
  std::vector<std::string> labels = o.gosub ? labels_of(o.program) : std::vector<std::string>{};
  // A failed load skips the loop, so the record then holds the load alone.
  for (int run = 0; load.rc == 0 && run < kMaxRuns && errors < kMaxErrors; ++run) {
    if (run > 0) {
      if (o.toggle_step) a.setstep(h, (step = !step) ? 1 : 0);
      // Can come out as 0, which means no budget: a base of 26 in run 1 gives 29 % 29 = 0.
      if (o.vary_budget) a.setbudget(h, (o.budget + 3 * run) % 29);
      if (o.switch_breaks && o.breaks > 0) {
        int i = run % o.breaks;
        // The flip starts from the input's own flags, not from the previous state: flags 1 in run
        // 3 give 1 ^ 3 = 2, a break after but not before.
        int flags = o.chosen[2 * i + 1] ^ (run & 3);
        set_break(a, h, chosen_keyword(o, i), flags & 1, flags & 2);
      }
    }
    observation r{};
    a.setout(h, out, size - 1);
    // The whole buffer is cleared but one byte less is offered as console output, so a zero ends
    // the text for hash and strlen, and nothing of the previous run remains.
    std::memset(out, 0, static_cast<std::size_t>(size));
    // Runs 2, 5 and 8 take labels 0, 1 and 2, wrapping round: with two labels, run 8 takes label 0
    // again.
    if (!labels.empty() && run % 3 == 2)
      r.rc = a.gosub(h, labels[static_cast<std::size_t>(run / 3) % labels.size()].c_str(), &r.stop);
    else r.rc = a.run(h, &r.stop);
    a.ends(h);
    r.output_hash = hash(out);
    r.output.assign(out, std::min<std::size_t>(std::strlen(out), 80));
    r.host_hash = hosts::take_log();
    r.position = a.getinputptr(h);
    a.getstoppos(h, &r.line, &r.column);
    // For other stops the keyword is undefined, so op stays empty and cannot cause a false
    // difference.
    if (r.stop == 6 || r.stop == 7) r.op = a.getcurrentoperatorname(h);
    if (r.rc != 0) r.message = a.getlastmessage(h);
    char lines[3][128];
    a.loadbreakstr(h, sizeof lines[0], lines[0], lines[1], lines[2]);
    r.lines = std::string(lines[0]) + "\n" + lines[1] + "\n" + lines[2];
    seen.push_back(r);
    if (r.rc != 0) {
      // An error does not end the program: later runs go on until the fourth error.
      ++errors;
      if (o.skip_line) a.skipline(h);
    } else if (r.stop == 1 || r.stop == 2 || r.stop == 5) {
      break;
    }
  }
  // Files still open are closed now, while the scratch folder is this run's.
  a.clrtabl(h, 1);
  return seen;
}

// Expects records that differ. It compares entries pairwise up to the shorter length, prints both
// sides of the first unequal pair and stops there. The output hash is compared but not printed.
void report(const char *name_a, const std::vector<observation> &a, const char *name_b,
            const std::vector<observation> &b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    for (const auto &[who, x] : {std::pair{name_a, &a[i]}, std::pair{name_b, &b[i]}})
      std::fprintf(stderr,
                   "%s at step %zu (0 is the load): rc %d stop %d at %d:%d position %d op '%s'\n"
                   "  message '%s' host calls %016llx\n  output '%s'\n  lines '%s'\n",
                   who, i, x->rc, x->stop, x->line, x->column, x->position, x->op.c_str(),
                   x->message.c_str(), static_cast<unsigned long long>(x->host_hash),
                   x->output.c_str(), x->lines.c_str());
    return;
  }
  // Reached when the shared entries are equal, so one record is the beginning of the other.
  std::fprintf(stderr, "difference in the number of runs: %zu against %zu\n", a.size(), b.size());
}

}  // namespace fuzz
