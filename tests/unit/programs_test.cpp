// programs_test.cpp - runs every Tarvo program under tests/programs through
// the C interface and compares it with the expectation file beside it, and
// once more in the reference way of running (every statement read from its
// text every time), to compare the two.
//
// The .expect keys are listed in program_expectation.h.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_expectation.h"
#include "reference_mode.h"
#include "zulib.h"

namespace fs = std::filesystem;

namespace {

using programs::expectation;
using programs::read_file;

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
  programs::copy_data_files(program, scratch);

  zudll_handle h = zudll_create();
  EXPECT_NE(h, 0);
  if (reference) apitest::read_every_time(h);
  std::vector<char> out(1 << 20, '\0');
  EXPECT_TRUE(programs::set_up(h, e, out).empty()) << "the instance refused its setup";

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
  expectation e = programs::expectation_of(base);
  EXPECT_TRUE(e.unknown_keys.empty()) << "unknown expectation key " << e.unknown_keys.front();
  return e;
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
    ASSERT_EQ(zudll_check(text.data(), static_cast<int>(text.size()), note_finding, &found, &errors,
                          &warnings),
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
