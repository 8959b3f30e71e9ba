// untrusted_test.cpp - what a host running programs written by others relies
// on: handles that are never reused, files that cannot be read, and the
// statement budget, memory limit and file access a host sets per instance.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "zulib.h"

namespace fs = std::filesystem;

namespace {

using Instance = apitest::Host;

// ---- Handles --------------------------------------------------------------

zudll_handle seen_by_callback = 0;

int report_handle(zudll_handle h, const char *, const int *, const int *, const int *,
                  const float *, const int *, const char *) {
  seen_by_callback = h;
  return 1;
}

// Thousands of creations and deletions, some instances kept alive across
// others: the allocator hands the same addresses out again, the handles
// never repeat, and every deleted one is refused at the end.
TEST(Handles, NeverReusedAndStaleOnesRefused) {
  std::set<zudll_handle> all;
  std::vector<zudll_handle> deleted, kept;
  for (int i = 0; i < 4000; ++i) {
    zudll_handle h = zudll_create();
    ASSERT_NE(h, 0);
    EXPECT_TRUE(all.insert(h).second) << "handle handed out twice at cycle " << i;
    if (i % 7 == 0) {
      kept.push_back(h);
      continue;
    }
    int gone = 0;
    ASSERT_EQ(zudll_delete(h, &gone), 0);
    EXPECT_EQ(gone, 1);
    deleted.push_back(h);
  }
  for (zudll_handle h : kept) {
    int gone = 0;
    zudll_delete(h, &gone);
    EXPECT_EQ(gone, 1);
    deleted.push_back(h);
  }
  int accepted = 0;
  for (zudll_handle h : deleted) {
    int gone = 1;
    if (zudll_setstep(h, 1) != 9) ++accepted;
    if (zudll_delete(h, &gone) != 0 || gone != 0) ++accepted;
  }
  EXPECT_EQ(accepted, 0);
}

// A host function receives the handle the host holds, not another value
// for the same instance.
TEST(Handles, CallbackReceivesTheHostsHandle) {
  Instance a;
  int replaced = 0;
  ASSERT_EQ(zudll_setfun2(a.h, "WHO%", report_handle, &replaced), 0);
  seen_by_callback = 0;
  ASSERT_EQ(a.load("X% = WHO%()\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(seen_by_callback, a.h);
}

}  // namespace
