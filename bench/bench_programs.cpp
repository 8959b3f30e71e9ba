// bench_programs.cpp - whole Tarvo programs run through the C interface, one
// benchmark per program in bench/programs; each program prints a checksum.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zulib.h"

namespace fs = std::filesystem;

namespace {

std::string read_program(const std::string &name) {
  std::ifstream f(fs::path(TARVO_BENCH_DIR) / "programs" / (name + ".bas"), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Loads and runs the program once; the console output is the result, or
// empty when the load or a run failed.
std::string run_once(const std::string &text, std::vector<char> &out) {
  zudll_handle h = zudll_create();
  out.assign(out.size(), '\0');
  zudll_setout(h, out.data(), static_cast<int>(out.size()) - 1);
  zudll_setin(h, "", 0);
  int rc = zudll_load1(h, text.data(), static_cast<int>(text.size()), 1);
  int stop = 0;
  while (rc == 0 && stop != 1 && stop != 2) rc = zudll_run(h, &stop);
  zudll_ends(h);
  int deleted = 0;
  zudll_delete(h, &deleted);
  return rc == 0 ? std::string(out.data()) : std::string();
}

// Runs in a scratch directory of its own, since a program may write files.
void BM_Program(benchmark::State &state, const std::string &name) {
  const std::string text = read_program(name);
  std::vector<char> out(1 << 16);
  fs::path scratch = fs::temp_directory_path() /
                     ("tarvo-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::create_directories(scratch);
  fs::path old_cwd = fs::current_path();
  fs::current_path(scratch);
  std::string result;
  for (auto _ : state) {
    result = run_once(text, out);
    benchmark::DoNotOptimize(result.data());
  }
  fs::current_path(old_cwd);
  fs::remove_all(scratch);
  if (result.rfind("checksum ", 0) != 0) state.SkipWithError("the program failed");
  state.SetLabel(result.substr(0, result.find('\n')));
}

// The statement mix each one stresses is in the comment at its top.
const char *const kPrograms[] = {"float_loop", "int_loop", "sieve",    "strings",
                                 "gosub",      "if_goto",  "builtins", "print_file"};

const bool kRegistered = [] {
  for (const char *name : kPrograms)
    benchmark::RegisterBenchmark((std::string("BM_Program/") + name).c_str(), BM_Program,
                                 std::string(name))
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
