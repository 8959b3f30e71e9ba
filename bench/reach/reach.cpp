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
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/registry.h"
#include "interp/zu_tarvo.h"
#include "zulib.h"

namespace fs = std::filesystem;

namespace {

// What a program's .expect says about how it is run (tests/unit/
// programs_test.cpp reads the same keys; the expected output is not needed).
struct setup {
  std::string input;
  int step = 0;
  std::vector<std::string> breaks;
  int max_runs = 1000;
  long long budget = 0;
  long long memory = 0;
  int files = 0;
  int strings = 0;
};

std::string read_file(const fs::path &p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string unescape(const std::string &s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n == '0' ? '\0' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

setup setup_of(const fs::path &expect) {
  setup e;
  std::istringstream text(read_file(expect));
  for (std::string line; std::getline(text, line);) {
    if (line == "output:") break;
    std::size_t colon = line.find(':');
    if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    std::istringstream v(value);
    if (key == "input") e.input = unescape(value);
    else if (key == "step") v >> e.step;
    else if (key == "break") e.breaks.push_back(value);
    else if (key == "max-runs") v >> e.max_runs;
    else if (key == "budget") v >> e.budget;
    else if (key == "memory") v >> e.memory;
    else if (key == "files") v >> e.files;
    else if (key == "strings") v >> e.strings;
  }
  return e;
}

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
  setup e;
  fs::path expect = program;
  expect.replace_extension(".expect");
  if (fs::exists(expect)) e = setup_of(expect);
  fs::path scratch = fs::temp_directory_path() / ("tarvo-reach-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fs::path old_cwd = fs::current_path();
  for (const auto &entry : fs::directory_iterator(program.parent_path()))
    if (entry.path().extension() == ".dat" || entry.path().extension() == ".txt")
      fs::copy_file(entry.path(), scratch / entry.path().filename());
  fs::current_path(scratch);

  zudll_handle h = zudll_create();
  std::vector<char> out(1 << 20, '\0');
  zudll_setout(h, out.data(), static_cast<int>(out.size()) - 1);
  zudll_setin(h, e.input.c_str(), static_cast<int>(e.input.size()));
  zudll_setstep(h, e.step);
  zudll_setbudget(h, e.budget);
  zudll_setmemorylimit(h, e.memory);
  zudll_setfileaccess(h, e.files);
  if (e.strings != 0) zudll_openstrings(h);
  for (const std::string &b : e.breaks) {
    std::istringstream v(b);
    std::string kw;
    int before = 0, after = 0, found = 0;
    v >> kw >> before >> after;
    zudll_setoperatorbreak(h, kw.c_str(), before, after, &found);
  }
  std::string text = read_file(program);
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
