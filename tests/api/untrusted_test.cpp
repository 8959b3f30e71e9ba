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

// ---- Statement budget --------------------------------------------------------

TEST(Budget, StopsOnTheNextStatementAndGoesOnWithAFreshBudget) {
  Instance a;
  ASSERT_EQ(zudll_setbudget(a.h, 2), 0);
  ASSERT_EQ(a.load("A = 1\nB = 2\nPRINT A + B\nPRINT 4\n"), 0);
  EXPECT_EQ(a.run(), ZU_BUDGETEND);
  char before[64] = "", current[64] = "", after[64] = "";
  zudll_loadbreakstr(a.h, 64, before, current, after);
  EXPECT_STREQ(current, "PRINT A + B");
  EXPECT_EQ(a.f("B"), 2.0f);
  EXPECT_EQ(a.run(), 1);  // two statements: PRINT A + B and PRINT 4
  EXPECT_EQ(a.output(), "3\n4\n");
}

TEST(Budget, ZeroIsNoneAndNegativeIsRefused) {
  Instance a;
  ASSERT_EQ(zudll_setbudget(a.h, 1), 0);
  EXPECT_EQ(zudll_setbudget(a.h, -1), 23);  // the budget of 1 stays
  ASSERT_EQ(a.load("A = 1\nB = 2\n"), 0);
  EXPECT_EQ(a.run(), ZU_BUDGETEND);
  ASSERT_EQ(zudll_setbudget(a.h, 0), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(zudll_setbudget(0, 5), 9);
}

// Several instances on one thread, each given a slice of statements in
// turn; the endless one is stopped by the host.
TEST(Budget, TimeSlicesInstancesOnOneThread) {
  Instance counter, endless;
  ASSERT_EQ(counter.load("FOR I% = 1 TO 10\nN% = N% + I%\nNEXT I%\nPRINT N%\n"), 0);
  ASSERT_EQ(endless.load("\n10 GOTO 10\n"), 0);
  zudll_setbudget(counter.h, 3);
  zudll_setbudget(endless.h, 3);
  int slices = 0;
  int last = 0;
  for (; slices < 100; ++slices) {
    EXPECT_EQ(endless.run(), ZU_BUDGETEND);
    last = counter.run();
    if (last != ZU_BUDGETEND) break;
  }
  EXPECT_EQ(last, 1);
  EXPECT_EQ(counter.output(), "55\n");
  EXPECT_GT(slices, 5);
}

// ---- Memory limit ------------------------------------------------------------

// Loads and runs a program in a fresh instance under a limit; the run's
// stop code, or minus its error code.
int run_with_limit(const std::string &program, long long limit) {
  Instance a;
  zudll_setmemorylimit(a.h, limit);
  if (a.load(program) != 0) return -1000;
  return a.run();
}

// V0, V1, ... (built by appending: GCC 12 warns wrongly about "V" + ...).
std::string variable_name(int i) {
  std::string name = "V";
  name += std::to_string(i);
  return name;
}

// The smallest limit under which the program runs to its end.
long long least_limit(const std::string &program) {
  long long low = 1, high = 1 << 26;
  while (low < high) {
    long long mid = low + (high - low) / 2;
    if (run_with_limit(program, mid) == 1) high = mid;
    else low = mid + 1;
  }
  return low;
}

// At the limit the program runs; one byte less and it fails with 83. The
// per-element figure the header gives holds on a 64-bit system.
TEST(MemoryLimit, AtTheLimitAndOnePast) {
  for (const char *program : {"DIM A(1000)\n", "DIM A$(1000)\n", "A$ = \"abcdefghij\"\n",
                              "GOSUB 10\n10 GOSUB 20\n20 A = 1\n", "FOR I = 1 TO 1\n"}) {
    long long least = least_limit(program);
    EXPECT_EQ(run_with_limit(program, least), 1) << program;
    EXPECT_EQ(run_with_limit(program, least - 1), -ZU_E_MEMORY_LIMIT) << program;
  }
  if (sizeof(void *) == 8) {
    EXPECT_EQ(least_limit("DIM A(1001)\n") - least_limit("DIM A(1000)\n"), 4);
    EXPECT_EQ(least_limit("DIM A$(1001)\n") - least_limit("DIM A$(1000)\n"), 16);
    // An element's text counts with its block, as a string value's does;
    // the literal's value and the element's copy are held at once.
    EXPECT_EQ(least_limit("DIM A$(10)\nA$(1) = \"abcdefghij\"\n") -
                  least_limit("DIM A$(10)\n"),
              2 * (11 + 16));
  }
}

// A refused statement leaves what the program holds as it was, and the
// instance goes on: freeing makes room again, and nothing drifts.
TEST(MemoryLimit, InstanceStaysUsable) {
  Instance a;
  ASSERT_EQ(zudll_setmemorylimit(a.h, 1 << 20), 0);
  ASSERT_EQ(a.load("A = 5\nDIM B(100000)\nDIM C(200000)\n"), 0);
  EXPECT_EQ(a.run(), -ZU_E_MEMORY_LIMIT);
  EXPECT_EQ(a.f("A"), 5.0f);
  const unsigned *dims = nullptr;
  int count = 0;
  zudll_getarraysize(a.h, "B", &dims, &count);
  EXPECT_NE(dims, nullptr);
  zudll_getarraysize(a.h, "C", &dims, &count);
  EXPECT_EQ(dims, nullptr);
  // Each run fills 60% of the limit; a load with clearall gives it back.
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(a.load("DIM B(150000)\nS$ = \"abc\"\nGOSUB 10\n10 FOR I = 1 TO 1\n"), 0) << i;
    ASSERT_EQ(a.run(), 1) << i;
  }
  // A long string, then a short one in its place: the room comes back.
  ASSERT_EQ(a.load("DIM B(150000)\n"), 0);
  ASSERT_EQ(a.run(), 1);
  std::string big(500000, 'x');
  int ok = 0;
  EXPECT_EQ(zudll_writevar3(a.h, "S$", big.c_str(), nullptr, &ok), ZU_E_MEMORY_LIMIT);
  EXPECT_EQ(zudll_writevar3(a.h, "S$", big.c_str() + 400000, nullptr, &ok), 0);
  EXPECT_EQ(zudll_writevar3(a.h, "S$", "", nullptr, &ok), 0);
  EXPECT_EQ(zudll_writevar3(a.h, "S$", big.c_str() + 400000, nullptr, &ok), 0);
  EXPECT_EQ(zudll_setmemorylimit(a.h, -1), 23);
  EXPECT_EQ(zudll_setmemorylimit(0, 1), 9);
}

// The host's own calls count: createarray of 2^24 elements is refused
// before anything is allocated, and the array of that name stays.
TEST(MemoryLimit, HostCallsCount) {
  Instance a;
  ASSERT_EQ(zudll_setmemorylimit(a.h, 64 << 20), 0);
  unsigned small[] = {3};
  ASSERT_EQ(zudll_createarray(a.h, "A", 1, small), 0);
  unsigned huge[] = {1u << 12, 1u << 12};
  EXPECT_EQ(zudll_createarray(a.h, "A", 2, huge), ZU_E_MEMORY_LIMIT);
  const unsigned *dims = nullptr;
  int count = 0;
  zudll_getarraysize(a.h, "A", &dims, &count);
  ASSERT_NE(dims, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(dims[0], 3u);
  // Many variables made through the interface.
  ASSERT_EQ(zudll_setmemorylimit(a.h, 100000), 0);
  int made = 0;
  for (; made < 10000; ++made)
    if (zudll_createvar(a.h, variable_name(made).c_str()) != 0) break;
  EXPECT_LT(made, 10000);
  EXPECT_EQ(zudll_createvar(a.h, "W"), ZU_E_MEMORY_LIMIT);
  ASSERT_EQ(zudll_clrtabl(a.h, 1), 0);
  EXPECT_EQ(zudll_createvar(a.h, "W"), 0);
}

// Many variables named in the program text.
TEST(MemoryLimit, ManyVariables) {
  std::string program;
  for (int i = 0; i < 5000; ++i) program += variable_name(i) + " = 1\n";
  EXPECT_EQ(run_with_limit(program, 1 << 20), 1);
  EXPECT_EQ(run_with_limit(program, 100000), -ZU_E_MEMORY_LIMIT);
}

// The values of a host call count against the instance they are for, also
// when another instance's run makes the call.
zudll_handle other_instance = 0;

int write_other(zudll_handle, const char *, const int *, const int *, const int *,
                const float *, const int *, const char *) {
  std::string big(50000, 'y');
  int ok = 0;
  return zudll_writevar3(other_instance, "T$", big.c_str(), nullptr, &ok);
}

TEST(MemoryLimit, EachInstanceHasItsOwnAccount) {
  Instance a, b;
  other_instance = b.h;
  int replaced = 0;
  zudll_setfun2(a.h, "WRITE%", write_other, &replaced);
  zudll_setmemorylimit(a.h, 1 << 20);
  zudll_setmemorylimit(b.h, 10000);
  ASSERT_EQ(a.load("R% = WRITE%()\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.i("R%"), ZU_E_MEMORY_LIMIT);
  zudll_setmemorylimit(b.h, 0);
  EXPECT_EQ(a.run(), 1);
  ASSERT_EQ(a.load("R% = WRITE%()\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.i("R%"), 0);
  // b's string was counted by b: deleting a first leaves b sound.
  EXPECT_EQ(b.s("T$").size(), 50000u);
}

// ---- File access -------------------------------------------------------------

class FileAccess : public Unreadable {};

TEST_F(FileAccess, RefusedOpenLeavesTheChannelAndKillDeletesNothing) {
  fs::path old = fs::current_path();
  fs::current_path(dir);
  { std::ofstream("in.dat") << "7,8\n"; }
  {
    Instance a;
    ASSERT_EQ(a.load("OPEN \"in.dat\" FOR INPUT AS FILE #1\nINPUT #1, A\n"
                     "OPEN \"out.txt\" FOR OUTPUT AS FILE #1\nINPUT #1, B\nPRINT A; B\n"
                     "KILL \"in.dat\"\n"),
              0);
    ASSERT_EQ(zudll_setbudget(a.h, 2), 0);
    EXPECT_EQ(a.run(), ZU_BUDGETEND);
    ASSERT_EQ(zudll_setfileaccess(a.h, ZU_FILES_READONLY), 0);
    EXPECT_EQ(a.run(), -ZU_E_FILE_ACCESS);  // the second OPEN
    EXPECT_FALSE(fs::exists("out.txt"));
    ASSERT_EQ(zudll_setbudget(a.h, 0), 0);
    // The run goes on after the refused OPEN: channel 1 still reads in.dat.
    EXPECT_EQ(a.run(), -ZU_E_FILE_ACCESS);  // KILL
    EXPECT_EQ(a.output(), "78\n");
    EXPECT_TRUE(fs::exists("in.dat"));
    EXPECT_EQ(zudll_setfileaccess(a.h, 3), 23);
    EXPECT_EQ(zudll_setfileaccess(a.h, -1), 23);
    EXPECT_EQ(zudll_setfileaccess(0, ZU_FILES_ALL), 9);
    ASSERT_EQ(zudll_setfileaccess(a.h, ZU_FILES_ALL), 0);
    ASSERT_EQ(a.load("KILL \"in.dat\"\n"), 0);
    EXPECT_EQ(a.run(), 1);
    EXPECT_FALSE(fs::exists("in.dat"));
  }
  fs::current_path(old);
}

}  // namespace
