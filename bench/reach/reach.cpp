// reach.cpp - how many of the statements run after the first pass ran from
// their forms, per program, per folder and in total, for the programs of
// bench/programs and tests/programs run as the program table runs them.
//
// Usage: tarvo_reach [-k] [folder...]   (default: the two folders above;
// -k also lists, per program, the statements read again by keyword)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "api/registry.h"
#include "interp/zu_tarvo.h"
#include "program_expectation.h"
#include "zulib.h"

namespace fs = std::filesystem;

namespace {

struct tally {
  std::uint64_t statements = 0;  // run in all
  std::uint64_t first = 0;       // run for the first time
  std::uint64_t forms = 0;       // run from their forms
  std::uint64_t again[zu::kOperatorSlots + 1] = {};
  void add(const tally &t) {
    statements += t.statements;
    first += t.first;
    forms += t.forms;
    for (int i = 0; i <= zu::kOperatorSlots; ++i) again[i] += t.again[i];
  }
  double share() const {
    std::uint64_t later = statements - first;
    return later == 0 ? 100.0 : 100.0 * static_cast<double>(forms) / static_cast<double>(later);
  }
};

// Runs one program in a scratch folder holding its folder's .dat and .txt
// files, as the program table does; its counters.
tally run_program(const fs::path &program, std::string &keywords) {
  fs::path base = program;
  programs::expectation e = programs::expectation_of(base.replace_extension());
  fs::path scratch = fs::temp_directory_path() / ("tarvo-reach-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fs::path old_cwd = fs::current_path();
  programs::copy_data_files(program, scratch);
  fs::current_path(scratch);

  zudll_handle h = zudll_create();
  std::vector<char> out(1 << 20, '\0');
  programs::set_up(h, e, out);
  std::string text = programs::read_file(program);
  if (zudll_load1(h, text.data(), static_cast<int>(text.size()), 1) == 0) {
    for (int runs = 0; runs < e.max_runs; ++runs) {
      int stop = -1;
      if (zudll_run(h, &stop) != 0 || stop == 1 || stop == 2 || stop == 5) break;
      zudll_setout(h, out.data(), static_cast<int>(out.size()) - 1);  // room for all
    }
  }
  const zu::zu_tarvo &t = *zu::find_instance(h)->interpreter;
  tally r;
  r.forms = t.forms.counters.runs;
  r.statements = t.reads.statements + r.forms;
  r.first = t.reads.first;
  for (int i = 0; i <= zu::kOperatorSlots; ++i) {
    r.again[i] = t.reads.again[i];
    if (r.again[i] == 0) continue;
    keywords += ' ';
    keywords += i == zu::kOperatorSlots ? "(assign/call)" : t.operators[i].name;
    keywords += '=' + std::to_string(r.again[i]);
  }
  int deleted = 0;
  zudll_delete(h, &deleted);
  fs::current_path(old_cwd);
  fs::remove_all(scratch);
  return r;
}

void print_row(const std::string &name, const tally &t) {
  std::printf("%-44s %10llu %8llu %10llu %10llu %7.2f%%\n", name.c_str(),
              static_cast<unsigned long long>(t.statements),
              static_cast<unsigned long long>(t.first),
              static_cast<unsigned long long>(t.statements - t.first),
              static_cast<unsigned long long>(t.forms), t.share());
}

}  // namespace

int main(int argc, char **argv) {
  bool by_keyword = false;
  std::vector<fs::path> folders;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-k") by_keyword = true;
    else folders.push_back(fs::absolute(a));
  }
  if (folders.empty()) {
    folders.emplace_back(fs::path(TARVO_SOURCE_DIR) / "bench" / "programs");
    folders.emplace_back(fs::path(TARVO_SOURCE_DIR) / "tests" / "programs");
  }
  std::printf("%-44s %10s %8s %10s %10s %8s\n", "program", "statements", "first", "again",
              "from code", "share");
  tally total;
  for (const fs::path &folder : folders) {
    std::map<std::string, std::vector<fs::path>> groups;  // by the folder holding them
    for (const auto &entry : fs::recursive_directory_iterator(folder))
      if (entry.path().extension() == ".bas")
        groups[fs::relative(entry.path().parent_path(), TARVO_SOURCE_DIR).string()].push_back(
            entry.path());
    for (auto &[group, programs] : groups) {
      std::sort(programs.begin(), programs.end());
      tally sum;
      for (const fs::path &p : programs) {
        std::string keywords;
        tally t = run_program(p, keywords);
        print_row("  " + fs::relative(p, TARVO_SOURCE_DIR).string(), t);
        if (by_keyword && !keywords.empty()) std::printf("      read again:%s\n", keywords.c_str());
        sum.add(t);
      }
      print_row(group, sum);
      total.add(sum);
    }
  }
  print_row("total", total);
  return 0;
}
