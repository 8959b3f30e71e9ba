// reread_test.cpp - a program's text read again after the host changed what
// its names and labels denote, as usual and in the reference way of
// running; and the
// text of zudll_load1, which is the library's own copy.
#include <gtest/gtest.h>

#include <string>

#include "../api/host_fixture.h"
#include "reference_mode.h"

namespace {

using apitest::Host;

float one_and_half(zudll_handle, const char *, const int *, const int *, const int *, const float *,
                   const int *, const char *) {
  return 1.5f;
}

// The host's changes between runs, and the line that is read again after
// each: G is first a host function, then (functions cleared) an array.
std::string host_changes_between_runs(bool reference) {
  Host host;
  if (reference) apitest::read_every_time(host.h);
  EXPECT_EQ(zudll_setfun1(host.h, "G", one_and_half, nullptr), 0);
  EXPECT_EQ(host.load("\n10 PRINT G(2)\nGOTO 10\n"), 0);
  int found = 0;
  zudll_setoperatorbreak(host.h, "PRINT", 1, 0, &found);
  EXPECT_EQ(host.run(), 6);
  EXPECT_EQ(host.run(), 6);  // G(2) called
  EXPECT_EQ(zudll_clrtablfun(host.h), 0);
  unsigned dims[1] = {3};
  EXPECT_EQ(zudll_createarray(host.h, "G", 1, dims), 0);
  unsigned two[1] = {2};
  EXPECT_EQ(zudll_writevar1(host.h, "G", 7.0f, two, nullptr), 0);
  EXPECT_EQ(host.run(), 6);  // the element
  EXPECT_EQ(zudll_createarray(host.h, "G", 1, dims), 0);
  EXPECT_EQ(host.run(), 6);  // the new array's element
  EXPECT_EQ(zudll_clrtabl(host.h, 1), 0);
  std::string seen = host.output();
  seen += '|';
  seen += std::to_string(host.run());  // G is no name at all now
  return seen;
}

TEST(Reread, SeesTheHostsChangesBetweenRuns) {
  std::string fast = host_changes_between_runs(false);
  std::string reference = host_changes_between_runs(true);
  EXPECT_EQ(fast, "1.5\n7\n0\n|-7");
  EXPECT_EQ(reference, fast);
}

// A built-in computed directly inside a kept line is the host's function
// once the host has put its own under that name, and the built-in again
// when the host's goes.
std::string builtin_replaced_between_runs(bool reference) {
  Host host;
  if (reference) apitest::read_every_time(host.h);
  EXPECT_EQ(host.load("\n10 X = SQR(4) + LEN%(D2STR$(X))\nPRINT X\nGOTO 10\n"), 0);
  int found = 0;
  zudll_setoperatorbreak(host.h, "PRINT", 1, 0, &found);
  EXPECT_EQ(host.run(), 6);  // 2 + 1
  EXPECT_EQ(host.run(), 6);  // 2 + 1 again
  EXPECT_EQ(zudll_setfun1(host.h, "SQR", one_and_half, nullptr), 0);
  EXPECT_EQ(host.run(), 6);  // 1.5 + 1
  EXPECT_EQ(host.run(), 6);  // 1.5 + 3
  EXPECT_EQ(zudll_clrtablfun(host.h), 0);
  return host.output() + '|' + std::to_string(host.run());  // no SQR at all now
}

TEST(Reread, SeesABuiltinReplacedBetweenRuns) {
  std::string fast = builtin_replaced_between_runs(false);
  std::string reference = builtin_replaced_between_runs(true);
  EXPECT_EQ(fast, "3\n3\n2.5\n4.5\n|-7");
  EXPECT_EQ(reference, fast);
}

// The host may change or free its text once the load has returned.
TEST(Reread, Load1KeepsItsOwnCopy) {
  Host host;
  std::string text = "\n10 N% = N% + 1\nIF N% < 3 THEN GOTO 10\nPRINT N%\n";
  ASSERT_EQ(zudll_load1(host.h, text.data(), static_cast<int>(text.size()), 1), 0);
  text.assign(text.size(), '!');
  text.clear();
  text.shrink_to_fit();
  EXPECT_EQ(host.run_to_end(), 1);
  EXPECT_EQ(host.output(), "3\n");
}

}  // namespace
