// data_reload_test.cpp - DATA items across loads that keep the tables: READ
// goes on with the item it was about to read, then with the appended ones.
#include <gtest/gtest.h>

#include "host_fixture.h"

namespace {

using apitest::Host;

// Each case: a first program (loaded clearing everything, then run), a
// second one loaded keeping the tables, and what its run leaves.
TEST(DataReload, ReadGoesOnIntoAppendedItems) {
  struct Case {
    const char *first;
    const char *second;
    int stop;  // minus the error code when the run fails
    float a, b, c;
  } cases[] = {
      // Nothing read yet: the first item is not skipped.
      {"DATA 1,2\n", "READ A, B, C\nDATA 3\n", 1, 1, 2, 3},
      // Part read: the rest, then the new item.
      {"DATA 1,2\nREAD A\n", "READ B, C\nDATA 3\n", 1, 1, 2, 3},
      // All read: the new item only, then the end of the DATA text.
      {"DATA 1,2\nREAD A, B\n", "READ C\nREAD D\nDATA 3\n", -9, 1, 2, 3},
      // No DATA before: the new items alone.
      {"A = 1\nB = 2\n", "READ C\nDATA 3\n", 1, 1, 2, 3},
  };
  for (const Case &c : cases) {
    Host h;
    ASSERT_EQ(h.load(c.first), 0);
    ASSERT_EQ(h.run(), 1) << c.first;
    ASSERT_EQ(zudll_load1(h.h, c.second, 0, 0), 0);
    EXPECT_EQ(h.run(), c.stop) << c.first << "then " << c.second;
    EXPECT_EQ(h.f("A"), c.a) << c.first;
    EXPECT_EQ(h.f("B"), c.b) << c.first;
    EXPECT_EQ(h.f("C"), c.c) << c.first;
  }
}

// A load that fails appends nothing: its DATA items before the error are
// not kept, and READ goes on where it was with the next load's items.
TEST(DataReload, FailedLoadAppendsNothing) {
  struct Case {
    const char *failing;
    int error;
  } cases[] = {
      {"DATA 3\nPRINT \"x\n", 57},               // a lexical error after the DATA line
      {"PRINT 0\n10 DATA 3\n10 PRINT 1\n", 10},  // a duplicate label after it
      {"DATA 3, 1..2\n", 54},                    // in the DATA line itself
  };
  for (const Case &c : cases) {
    Host h;
    ASSERT_EQ(h.load("DATA 1,2\nREAD A\n"), 0);
    ASSERT_EQ(h.run(), 1);
    EXPECT_EQ(zudll_load1(h.h, c.failing, 0, 0), c.error) << c.failing;
    ASSERT_EQ(zudll_load1(h.h, "READ B, C\nDATA 4\n", 0, 0), 0);
    EXPECT_EQ(h.run(), 1) << c.failing;
    EXPECT_EQ(h.f("A"), 1) << c.failing;
    EXPECT_EQ(h.f("B"), 2) << c.failing;
    EXPECT_EQ(h.f("C"), 4) << c.failing;
  }
}

}  // namespace
