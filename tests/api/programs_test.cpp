// programs_test.cpp - runs every Tarvo program under tests/programs through
// the C interface and compares it with the expectation file beside it.
//
// name.bas is the program; name.expect holds "key: value" lines, then a line
// "output:" after which the rest of the file is the exact console output.
//   input: text       console input (\n and \t are escapes); default none
//   stops: 3 3 1      every stop code in order (runs go on after 3, 4, 6, 7)
//   error: N          error code of the last run (default 0)
//   load-error: N     the load fails with N and nothing runs
//   step: 1           step mode on
//   break: KEYWORD B A   break flags of a keyword (B, A are 0 or 1)
//   max-runs: N       guard against a program that never stops (default 1000)
//   budget: N         statements per run (zudll_setbudget)
//   memory: BYTES     memory limit (zudll_setmemorylimit)
//   files: MODE       file access: 0 all, 1 none, 2 read only
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zulib.h"

namespace fs = std::filesystem;

namespace {

struct expectation {
  std::string input;
  std::vector<int> stops;
  int error = 0;
  int load_error = 0;
  int step = 0;
  std::vector<std::string> breaks;
  int max_runs = 1000;
  long long budget = 0;
  long long memory = 0;
  int files = 0;
  std::string output;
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

expectation parse(const std::string &text) {
  expectation e;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (line == "output:") {
      e.output = pos <= text.size() ? text.substr(pos) : "";
      break;
    }
    if (line.empty() || line[0] == '#') continue;
    std::size_t colon = line.find(':');
    std::string key = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    std::istringstream v(value);
    if (key == "input") {
      e.input = unescape(value);
    } else if (key == "stops") {
      for (int s; v >> s;) e.stops.push_back(s);
    } else if (key == "error") {
      v >> e.error;
    } else if (key == "load-error") {
      v >> e.load_error;
    } else if (key == "step") {
      v >> e.step;
    } else if (key == "break") {
      e.breaks.push_back(value);
    } else if (key == "max-runs") {
      v >> e.max_runs;
    } else if (key == "budget") {
      v >> e.budget;
    } else if (key == "memory") {
      v >> e.memory;
    } else if (key == "files") {
      v >> e.files;
    } else {
      ADD_FAILURE() << "unknown expectation key " << key;
    }
  }
  return e;
}

// Programs under tests/programs, and the examples that carry an expectation.
std::vector<std::string> program_names() {
  std::vector<std::string> names;
  for (const char *root : {TARVO_PROGRAMS_DIR, TARVO_EXAMPLES_DIR}) {
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
      fs::path expect = entry.path();
      expect.replace_extension(".expect");
      if (entry.path().extension() == ".bas" && fs::exists(expect)) {
        fs::path p = entry.path();
        names.push_back(p.replace_extension().string());
      }
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs one program in a fresh scratch directory (programs may write files).
class ProgramTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ProgramTest, MatchesExpectation) {
  fs::path base = GetParam();
  fs::path program = base;
  program += ".bas";
  fs::path expect_file = base;
  expect_file += ".expect";
  expectation e = parse(read_file(expect_file));

  fs::path scratch = fs::temp_directory_path() /
                     ("tarvo-prog-" + std::to_string(::getpid()) + "-" +
                      std::to_string(std::hash<std::string>{}(GetParam())));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fs::path old_cwd = fs::current_path();
  fs::current_path(scratch);
  for (const auto &entry : fs::directory_iterator(program.parent_path()))
    if (entry.path().extension() == ".dat" || entry.path().extension() == ".txt")
      fs::copy_file(entry.path(), scratch / entry.path().filename());

  zudll_handle h = zudll_create();
  ASSERT_NE(h, 0);
  std::vector<char> out(1 << 20, '\0');
  ASSERT_EQ(zudll_setout(h, out.data(), static_cast<int>(out.size()) - 1), 0);
  // Without an input key the console input is empty text, never the
  // test process's own standard input.
  std::string input = e.input;
  ASSERT_EQ(zudll_setin(h, input.c_str(), static_cast<int>(input.size())), 0);
  zudll_setstep(h, e.step);
  ASSERT_EQ(zudll_setbudget(h, e.budget), 0);
  ASSERT_EQ(zudll_setmemorylimit(h, e.memory), 0);
  ASSERT_EQ(zudll_setfileaccess(h, e.files), 0);
  for (const std::string &b : e.breaks) {
    std::istringstream v(b);
    std::string kw;
    int before = 0, after = 0, found = 0;
    v >> kw >> before >> after;
    zudll_setoperatorbreak(h, kw.c_str(), before, after, &found);
    EXPECT_EQ(found, 1) << kw;
  }

  std::string text = read_file(program);
  int rc = zudll_load1(h, text.data(), static_cast<int>(text.size()), 1);
  std::vector<int> stops;
  if (rc == 0) {
    for (int runs = 0; runs < e.max_runs; ++runs) {
      int stop = -1;
      rc = zudll_run(h, &stop);
      if (rc != 0) break;
      stops.push_back(stop);
      if (stop == 1 || stop == 2 || stop == 5) break;
    }
    EXPECT_EQ(e.load_error, 0) << "the load was expected to fail";
  } else {
    EXPECT_EQ(rc, e.load_error) << "load error";
  }
  zudll_ends(h);
  std::string got(out.data());
  int deleted = 0;
  zudll_delete(h, &deleted);
  fs::current_path(old_cwd);
  fs::remove_all(scratch);

  if (e.load_error == 0) {
    EXPECT_EQ(rc, e.error) << "run error: " << zudll_getmessage(rc);
    if (!e.stops.empty() || e.error == 0) {
      EXPECT_EQ(stops, e.stops) << "stop codes";
    }
  }
  EXPECT_EQ(got, e.output);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramTest, ::testing::ValuesIn(program_names()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                           std::string n =
                               fs::relative(info.param, fs::path(TARVO_PROGRAMS_DIR).parent_path().parent_path())
                                   .string();
                           for (char &c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
