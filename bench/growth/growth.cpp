// growth.cpp - how the cost of labels, names, arrays, FOR loops and instances
// grows with their number: each curve at three sizes, with the time ratios
// against the smallest (a linear curve grows as its sizes do, 10x and 100x),
// the resident memory before, during and after 10^4 instances, and how far
// hostile programs get under a memory limit of 64 MB, in what time and peak
// memory (each in a process of its own, so that the peaks are its own).
//
// usage: tarvo_growth                 all of it
//        tarvo_growth CURVE N         one curve at size N, once (for callgrind)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "workloads.h"
#include "zulib.h"

namespace {

// Loads and runs the program to its end; false when the load or run failed.
bool run_program(const std::string &text) {
  zudll_handle h = zudll_create();
  if (h == 0) return false;
  int rc = zudll_load1(h, text.data(), static_cast<int>(text.size()), 1);
  int stop = 0;
  while (rc == 0 && stop != 1 && stop != 2) rc = zudll_run(h, &stop);
  int deleted = 0;
  zudll_delete(h, &deleted);
  return rc == 0;
}

// n instances, then n interface calls on the oldest one.
bool many_instances(long n) {
  std::vector<zudll_handle> hs;
  for (long i = 0; i < n; ++i) hs.push_back(zudll_create());
  bool ok = true;
  for (long i = 0; i < n; ++i) ok = ok && zudll_setbudget(hs.front(), 1000) == 0;
  for (zudll_handle h : hs) {
    int deleted = 0;
    zudll_delete(h, &deleted);
  }
  return ok;
}

struct curve {
  const char *name;
  std::string (*program)(long);  // null: the instances curve
  long sizes[3];
};

const curve kCurves[] = {
    {"labels", growth::labels, {1000, 10000, 100000}},
    {"names", growth::names, {1000, 10000, 100000}},
    {"arrays", growth::arrays, {1000, 10000, 100000}},
    {"lookup_with_dim", growth::lookup_with_dim, {1000, 10000, 100000}},
    {"for_elements", growth::for_elements, {1000, 10000, 100000}},
    {"for_nesting", growth::for_nesting, {1000, 10000, 100000}},
    {"instances", nullptr, {100, 1000, 10000}},
};

bool run_curve(const curve &c, long n) {
  return c.program ? run_program(c.program(n)) : many_instances(n);
}

double seconds_of(const curve &c, long n, bool &ok) {
  std::string text = c.program ? c.program(n) : std::string();
  auto start = std::chrono::steady_clock::now();
  ok = c.program ? run_program(text) : many_instances(n);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Resident memory of this process in MB (Linux; 0 elsewhere).
double resident_mb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(f >> pages >> resident)) return 0;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

void memory_report() {
  const long n = 10000;
  const char text[] = "A$ = \"text\"\nDIM B(100)\nFOR I% = 1 TO 10\nB(I%) = I%\nNEXT I%\n";
  double before = resident_mb();
  std::vector<zudll_handle> hs;
  for (long i = 0; i < n; ++i) {
    zudll_handle h = zudll_create();
    int stop = 0;
    zudll_load1(h, text, 0, 1);
    zudll_run(h, &stop);
    hs.push_back(h);
  }
  double during = resident_mb();
  for (zudll_handle h : hs) {
    int deleted = 0;
    zudll_delete(h, &deleted);
  }
  std::printf("memory: %ld instances: resident %.1f MB before, %.1f MB with them, %.1f MB after\n",
              n, before, during, resident_mb());
}

// A program that makes names, arrays or FOR records until the memory limit
// stops it with 83; prints how many it made, the time and the peak memory.
struct hostile {
  const char *what;
  std::string (*program)(long);
  long n;  // more than 64 MB can hold
};

const hostile kHostile[] = {
    {"scalars", growth::names, 1000000},
    {"arrays", growth::arrays, 1000000},
    {"FOR records", growth::for_records_unbounded, 4000000},
};

void run_hostile(const hostile &c) {
  std::string text = c.program(c.n);
  auto start = std::chrono::steady_clock::now();
  zudll_handle h = zudll_create();
  zudll_setmemorylimit(h, 64ll << 20);
  int rc = zudll_load1(h, text.data(), static_cast<int>(text.size()), 1);
  int stop = 0;
  while (rc == 0 && stop != 1 && stop != 2) rc = zudll_run(h, &stop);
  int line = 0, column = 0;
  zudll_geterrorpos(h, &line, &column);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Each line makes one, but for the FOR loop, where the counter tells.
  int made = line - 1;
  if (c.program == growth::for_records_unbounded) {
    int ok = 0;
    zudll_readvar2(h, "I%", &made, nullptr, &ok);
    --made;
  }
  int deleted = 0;
  zudll_delete(h, &deleted);
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto secs = [](const timeval &t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  std::printf("hostile %-12s %8d made, then error %d; %.2f s (%.2f s of processor), "
              "peak %.1f MB resident\n",
              c.what, made, rc, seconds, secs(u.ru_utime) + secs(u.ru_stime),
              static_cast<double>(u.ru_maxrss) / 1024.0);
}

void hostile_report() {
  for (const hostile &c : kHostile) {
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
      run_hostile(c);
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3) {
    for (const curve &c : kCurves) {
      if (std::strcmp(c.name, argv[1]) != 0) continue;
      return run_curve(c, std::atol(argv[2])) ? 0 : 1;
    }
    std::fprintf(stderr, "unknown curve %s\n", argv[1]);
    return 2;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: tarvo_growth [CURVE N]\n");
    return 2;
  }
  memory_report();
  hostile_report();
  std::printf("%-16s %10s %10s %10s   %s\n", "curve", "n1", "n2", "n3",
              "time n1, ratios n2/n1, n3/n1");
  int status = 0;
  for (const curve &c : kCurves) {
    double t[3];
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
      bool fine = false;
      t[i] = seconds_of(c, c.sizes[i], fine);
      ok = ok && fine;
    }
    std::printf("%-16s %10ld %10ld %10ld   %.2f ms, x%.1f, x%.1f (linear: x%.0f, x%.0f)%s\n",
                c.name, c.sizes[0], c.sizes[1], c.sizes[2], t[0] * 1e3, t[1] / t[0], t[2] / t[0],
                static_cast<double>(c.sizes[1]) / static_cast<double>(c.sizes[0]),
                static_cast<double>(c.sizes[2]) / static_cast<double>(c.sizes[0]),
                ok ? "" : "  FAILED");
    if (!ok) status = 1;
  }
  return status;
}
