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

// ---- Files that cannot be read ---------------------------------------------

// A directory opens like a file on some systems and then fails every read.
// It is taken as a file that cannot be opened: an empty program, an empty
// console input, a channel that reads nothing, and never error 11.
class Unreadable : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tarvo-dir-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(Unreadable, DirectoryAsProgramLoadsEmpty) {
  Instance a;
  EXPECT_EQ(zudll_load(a.h, dir.c_str(), 1), 0);
  EXPECT_EQ(zudll_getinputptr(a.h), -1);
  EXPECT_EQ(a.run(), 1);
}

TEST_F(Unreadable, DirectoryAsConsoleInputReadsNothing) {
  Instance a;
  ASSERT_EQ(zudll_setin1(a.h, dir.c_str()), 0);
  ASSERT_EQ(a.load("A = 5\nINPUT A\nPRINT A\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.output(), "5\n");
}

TEST_F(Unreadable, DirectoryAsChannel) {
  Instance a;
  std::string d = dir.string();
  ASSERT_EQ(a.load("A = 5\nOPEN \"" + d + "\" FOR INPUT AS FILE #1\nINPUT #1, A\nPRINT A\n" +
                   "OPEN \"" + d + "\" FOR OUTPUT AS FILE #2\nPRINT #2, 1\n"),
            0);
  // Reading gives nothing; writing fails as to any file that did not open.
  EXPECT_EQ(a.run(), -81);
  EXPECT_EQ(a.output(), "5\n");
}
