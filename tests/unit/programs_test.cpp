// programs_test.cpp - runs every Tarvo program under tests/programs through
// the C interface and compares it with the expectation file beside it, and
// once more in the reference way of running (every statement read from its
// text every time), to compare the two.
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
//   strings: 1        the string library on (zudll_openstrings)
//   finding: L:C CODE a finding of the checker (zudll_check), one key each,
//                     in order; a program without any must draw none
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reference_mode.h"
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
  int strings = 0;
  std::vector<std::string> findings;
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
    } else if (key == "strings") {
      v >> e.strings;
    } else if (key == "finding") {
      e.findings.push_back(value);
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

// What one program did: the last return code, every stop code, and after
// each run the program's read position and the lines around it, then the
// console output.
struct outcome {
  int rc = 0;
  std::vector<int> stops;
  std::vector<int> positions;
  std::vector<std::string> lines;
  std::vector<std::string> operators;  // the statement keyword last run, at each stop
  std::vector<int> error_places;       // line and column of a failed load or run
  std::string output;
};

// Runs one program in a fresh scratch directory (programs may write files).
// With `reference`, the instance reads every statement every time.
outcome run_program(const fs::path &base, const expectation &e, bool reference) {
  outcome o;
  fs::path program = base;
  program += ".bas";
  fs::path scratch =
      fs::temp_directory_path() / ("tarvo-prog-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(std::hash<std::string>{}(base.string())));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fs::path old_cwd = fs::current_path();
  fs::current_path(scratch);
  for (const auto &entry : fs::directory_iterator(program.parent_path()))
    if (entry.path().extension() == ".dat" || entry.path().extension() == ".txt")
      fs::copy_file(entry.path(), scratch / entry.path().filename());

  zudll_handle h = zudll_create();
  EXPECT_NE(h, 0);
  if (reference) apitest::read_every_time(h);
  std::vector<char> out(1 << 20, '\0');
  EXPECT_EQ(zudll_setout(h, out.data(), static_cast<int>(out.size()) - 1), 0);
  // Without an input key the console input is empty text, never the
  // test process's own standard input.
  std::string input = e.input;
  EXPECT_EQ(zudll_setin(h, input.c_str(), static_cast<int>(input.size())), 0);
  zudll_setstep(h, e.step);
  EXPECT_EQ(zudll_setbudget(h, e.budget), 0);
  EXPECT_EQ(zudll_setmemorylimit(h, e.memory), 0);
  EXPECT_EQ(zudll_setfileaccess(h, e.files), 0);
  if (e.strings != 0) {
    EXPECT_EQ(zudll_openstrings(h), 0);
  }
  for (const std::string &b : e.breaks) {
    std::istringstream v(b);
    std::string kw;
    int before = 0, after = 0, found = 0;
    v >> kw >> before >> after;
    zudll_setoperatorbreak(h, kw.c_str(), before, after, &found);
    EXPECT_EQ(found, 1) << kw;
  }

  std::string text = read_file(program);
  o.rc = zudll_load1(h, text.data(), static_cast<int>(text.size()), 1);
  auto note_error_place = [&] {
    int line = -1, column = -1;
    zudll_geterrorpos(h, &line, &column);
    o.error_places.push_back(line);
    o.error_places.push_back(column);
  };
  note_error_place();
  if (o.rc == 0) {
    for (int runs = 0; runs < e.max_runs; ++runs) {
      int stop = -1;
      o.rc = zudll_run(h, &stop);
      o.positions.push_back(zudll_getinputptr(h));
      char before[256] = "", current[256] = "", after[256] = "";
      zudll_loadbreakstr(h, sizeof before, before, current, after);
      o.lines.push_back(std::string(before) + "|" + current + "|" + after);
      o.operators.push_back(zudll_getcurrentoperatorname(h));
      note_error_place();
      if (o.rc != 0) break;
      o.stops.push_back(stop);
      if (stop == 1 || stop == 2 || stop == 5) break;
    }
  }
  zudll_ends(h);
  o.output = out.data();
  int deleted = 0;
  zudll_delete(h, &deleted);
  fs::current_path(old_cwd);
  fs::remove_all(scratch);
  return o;
}

expectation expectation_of(const fs::path &base) {
  fs::path expect_file = base;
  expect_file += ".expect";
  return parse(read_file(expect_file));
}

class ProgramTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ProgramTest, MatchesExpectation) {
  expectation e = expectation_of(GetParam());
  outcome o = run_program(GetParam(), e, false);
  if (e.load_error == 0) {
    EXPECT_EQ(o.rc, e.error) << "run error: " << zudll_getmessage(o.rc);
    if (!e.stops.empty() || e.error == 0) {
      EXPECT_EQ(o.stops, e.stops) << "stop codes";
    }
  } else {
    EXPECT_EQ(o.rc, e.load_error) << "load error";
    EXPECT_TRUE(o.stops.empty()) << "the load was expected to fail";
  }
  EXPECT_EQ(o.output, e.output);
}

void note_finding(void *list, int line, int column, int code, const char *message) {
  EXPECT_NE(message[0], '\0');
  static_cast<std::vector<std::string> *>(list)->push_back(
      std::to_string(line) + ":" + std::to_string(column) + " " + std::to_string(code));
}

// The checker finds exactly what the expectation lists: nothing in a
// correct program, every trap a program was written to show.
TEST_P(ProgramTest, CheckerFindings) {
  expectation e = expectation_of(GetParam());
  fs::path program = GetParam();
  program += ".bas";
  std::string text = read_file(program);
  std::vector<std::string> found;
  int errors = -1, warnings = -1;
  if (e.strings != 0) {
    // The string library on, as the run has it: checked against the instance.
    zudll_handle h = zudll_create();
    ASSERT_EQ(zudll_openstrings(h), 0);
    ASSERT_EQ(zudll_checkinstance(h, text.data(), static_cast<int>(text.size()), note_finding,
                                  &found, &errors, &warnings),
              0);
    int deleted = 0;
    zudll_delete(h, &deleted);
  } else {
    ASSERT_EQ(zudll_check(text.data(), static_cast<int>(text.size()), note_finding, &found,
                          &errors, &warnings),
              0);
  }
  EXPECT_EQ(found, e.findings);
  EXPECT_EQ(errors + warnings, static_cast<int>(found.size()));
  EXPECT_EQ(errors > 0, e.load_error != 0);
}

// The memo and the kept lookups change nothing a host can see: the program
// runs the same with them and with the reference reading.
TEST_P(ProgramTest, SameWithoutCaches) {
  expectation e = expectation_of(GetParam());
  outcome fast = run_program(GetParam(), e, false);
  outcome reference = run_program(GetParam(), e, true);
  EXPECT_EQ(fast.rc, reference.rc);
  EXPECT_EQ(fast.stops, reference.stops);
  EXPECT_EQ(fast.positions, reference.positions);
  EXPECT_EQ(fast.lines, reference.lines);
  EXPECT_EQ(fast.operators, reference.operators);
  EXPECT_EQ(fast.error_places, reference.error_places);
  EXPECT_EQ(fast.output, reference.output);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramTest, ::testing::ValuesIn(program_names()),
                         [](const ::testing::TestParamInfo<std::string> &param_info) {
                           std::string n =
                               fs::relative(
                                   param_info.param,
                                   fs::path(TARVO_PROGRAMS_DIR).parent_path().parent_path())
                                   .string();
                           for (char &c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
