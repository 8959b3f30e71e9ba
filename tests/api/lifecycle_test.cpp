// lifecycle_test.cpp - instances, loading, running and the stop codes, step
// mode and keyword breaks, messages, versions and times, through the C
// interface only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "zulib.h"

namespace {

// Runs n times and collects the stop codes (minus the error code on failure).
std::vector<int> runs(apitest::Host &a, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(a.run());
  return v;
}

using Instance = apitest::Host;

TEST(Lifecycle, RunBeforeLoadIsNoLoadEnd) {
  Instance a;
  ASSERT_NE(a.h, 0);
  EXPECT_EQ(a.run(), 5);
  EXPECT_STREQ(zudll_getcurrentoperatorname(a.h), "");
}

TEST(Lifecycle, DeleteZeroStaleAndTwice) {
  int deleted = 7;
  EXPECT_EQ(zudll_delete(0, &deleted), 0);
  EXPECT_EQ(deleted, 0);
  zudll_handle a = zudll_create();
  zudll_handle b = zudll_create();
  EXPECT_EQ(zudll_delete(a, &deleted), 0);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(zudll_delete(a, &deleted), 0);
  EXPECT_EQ(deleted, 0);
  int stop = 0;
  EXPECT_EQ(zudll_load1(b, "REM b\n", 0, 1), 0);
  EXPECT_EQ(zudll_run(b, &stop), 0);
  EXPECT_EQ(stop, 1);
  EXPECT_EQ(zudll_delete(b, &deleted), 0);
  EXPECT_EQ(deleted, 1);
}

// A handle that is not live never reaches an instance.
TEST(Lifecycle, StaleHandleEverywhere) {
  zudll_handle h = zudll_create();
  int deleted = 0;
  zudll_delete(h, &deleted);
  const zudll_handle stale[] = {h, 0, 12345};
  for (zudll_handle s : stale) {
    int out = 77;
    EXPECT_EQ(zudll_load(s, "nothing.bas", 1), 9);
    EXPECT_EQ(zudll_load1(s, "REM\n", 0, 1), 9);
    EXPECT_EQ(zudll_run(s, &out), 9);
    EXPECT_EQ(out, 77);
    EXPECT_EQ(zudll_setstep(s, 1), 9);
    EXPECT_EQ(zudll_getstep(s, &out), 9);
    EXPECT_EQ(zudll_setoperatorbreak(s, "PRINT", 1, 1, &out), 9);
    EXPECT_EQ(out, 77);
    EXPECT_STREQ(zudll_getcurrentoperatorname(s), "");
    EXPECT_EQ(zudll_getstarttime(s), 0);
    EXPECT_EQ(zudll_getstoptime(s), 0);
  }
}

// Thousands of instances, every third deleted in an order unlike that of
// creation, more created after: each live handle still reaches its own
// instance, each deleted one is refused, and no handle comes back.
TEST(Lifecycle, ManyInstancesEachFoundByItsHandle) {
  const int n = 3000;
  std::vector<zudll_handle> hs;
  for (int i = 0; i < n; ++i) {
    zudll_handle h = zudll_create();
    ASSERT_NE(h, 0);
    std::string text = "X% = " + std::to_string(i) + "\n";
    ASSERT_EQ(zudll_load1(h, text.c_str(), 0, 1), 0);
    hs.push_back(h);
  }
  std::vector<bool> gone(n, false);
  for (int i = n - 1; i >= 0; i -= 3) {
    int deleted = 0;
    EXPECT_EQ(zudll_delete(hs[static_cast<std::size_t>(i)], &deleted), 0);
    EXPECT_EQ(deleted, 1);
    gone[static_cast<std::size_t>(i)] = true;
  }
  zudll_handle newest = zudll_create();
  for (zudll_handle h : hs) EXPECT_NE(newest, h);
  for (int i = 0; i < n; ++i) {
    zudll_handle h = hs[static_cast<std::size_t>(i)];
    int stop = 0;
    if (gone[static_cast<std::size_t>(i)]) {
      EXPECT_EQ(zudll_run(h, &stop), 9) << i;
      continue;
    }
    ASSERT_EQ(zudll_run(h, &stop), 0) << i;
    int x = -1, ok = 0;
    EXPECT_EQ(zudll_readvar2(h, "X%", &x, nullptr, &ok), 0);
    EXPECT_EQ(x, i);
  }
  hs.push_back(newest);
  for (zudll_handle h : hs) {
    int deleted = 0;
    zudll_delete(h, &deleted);
  }
}

TEST(Lifecycle, InstancesAreIndependent) {
  Instance a, b;
  zudll_setstep(a.h, 1);
  int mode = 5;
  EXPECT_EQ(zudll_getstep(b.h, &mode), 0);
  EXPECT_EQ(mode, 0);
  ASSERT_EQ(a.load("REM 1\nREM 2\n"), 0);
  ASSERT_EQ(b.load("REM 1\nREM 2\n"), 0);
  EXPECT_EQ(runs(a, 3), (std::vector<int>{3, 3, 1}));
  EXPECT_EQ(runs(b, 1), (std::vector<int>{1}));
}

TEST(Lifecycle, StepModeValues) {
  Instance a;
  int mode = -1;
  zudll_setstep(a.h, 1);
  zudll_getstep(a.h, &mode);
  EXPECT_EQ(mode, 1);
  zudll_setstep(a.h, 2);
  zudll_getstep(a.h, &mode);
  EXPECT_EQ(mode, 0);
}

TEST(Lifecycle, StepModeAndBreakpoints) {
  Instance a;
  zudll_setstep(a.h, 1);
  ASSERT_EQ(a.load("REM a\nREM b\nREM c\n"), 0);
  EXPECT_EQ(runs(a, 4), (std::vector<int>{3, 3, 3, 1}));
  zudll_setstep(a.h, 0);
  ASSERT_EQ(a.load("REM a\n@\nREM c\n@"), 0);
  EXPECT_EQ(runs(a, 4), (std::vector<int>{4, 4, 1, 1}));
}

TEST(Lifecycle, BreakOnEndThenEndedUntilReload) {
  Instance a;
  int found = 0;
  EXPECT_EQ(zudll_setoperatorbreak(a.h, "END", 1, 0, &found), 0);
  EXPECT_EQ(found, 1);
  ASSERT_EQ(a.load("END\n"), 0);
  EXPECT_EQ(runs(a, 3), (std::vector<int>{6, 2, 2}));
  EXPECT_STREQ(zudll_getcurrentoperatorname(a.h), "END");
  ASSERT_EQ(a.load("END\n"), 0);
  EXPECT_EQ(runs(a, 2), (std::vector<int>{6, 2}));
}

TEST(Lifecycle, BreakAfterKeyword) {
  Instance a;
  int found = 0;
  zudll_setoperatorbreak(a.h, "REM", 0, 1, &found);
  ASSERT_EQ(a.load("REM a\nREM b"), 0);
  EXPECT_EQ(runs(a, 3), (std::vector<int>{7, 7, 1}));
  zudll_setoperatorbreak(a.h, "rem", 1, 1, &found);
  EXPECT_EQ(found, 0);
  zudll_setoperatorbreak(a.h, nullptr, 1, 1, &found);
  EXPECT_EQ(found, 0);
}

TEST(Lifecycle, LoadErrors) {
  struct {
    const char *text;
    int code;
  } cases[] = {
      {"REM\n10 REM\n10 REM\n", 10}, {"X = 1.2.3\n", 54}, {"X = 0x1x\n", 55},
      {"X = 0x.5\n", 56},            {"REM it's\n", 57},  {"REM \"open\n", 57},
  };
  for (auto &c : cases) {
    Instance a;
    EXPECT_EQ(a.load(c.text), c.code) << c.text;
    // A failed load leaves nothing to run, and the next load works.
    EXPECT_EQ(a.run(), 5) << c.text;
    EXPECT_EQ(a.load("REM fine\n"), 0);
    EXPECT_EQ(a.run(), 1);
  }
  Instance b;
  EXPECT_EQ(b.load(std::string(5000, 'N') + "\n"), 6);
}

TEST(Lifecycle, LabelOnFirstLineIsNoLabel) {
  Instance a;
  EXPECT_EQ(a.load("10 REM\n20 REM\n10 REM\n"), 0);  // the first 10 is no label
}

TEST(Lifecycle, LoadFromFile) {
  Instance a;
  EXPECT_EQ(zudll_load(a.h, "/nonexistent/dir/none.bas", 1), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(zudll_getinputptr(a.h), -1);  // the file's stream failed, even after a run
  const char *path = "tarvo_lifecycle_test.bas";
  {
    std::ofstream f(path, std::ios::binary);
    f << "REM one\r\nREM two\r\n";
  }
  zudll_setstep(a.h, 1);
  EXPECT_EQ(zudll_load(a.h, path, 1), 0);
  EXPECT_EQ(zudll_getinputptr(a.h), 0);
  EXPECT_EQ(runs(a, 3), (std::vector<int>{3, 3, 1}));
  std::remove(path);
}

TEST(Lifecycle, Load1LengthZeroReadsToNul) {
  Instance a;
  zudll_setstep(a.h, 1);
  const char text[] = "REM 1\nREM 2\n\0REM 3\n";
  EXPECT_EQ(zudll_load1(a.h, text, 0, 1), 0);
  EXPECT_EQ(runs(a, 3), (std::vector<int>{3, 3, 1}));
  EXPECT_EQ(zudll_load1(a.h, nullptr, 0, 1), 0);
  EXPECT_EQ(a.run(), 1);
}

TEST(Lifecycle, Messages) {
  EXPECT_STREQ(zudll_getmessage(0), "End programm OK");
  EXPECT_STREQ(zudll_getmessage(3), "Sintax error");
  EXPECT_STREQ(zudll_getmessage(11), "System error. Please contact your dealer");
  EXPECT_STREQ(zudll_getmessage(81), "Error wrire to output stream");
  EXPECT_STREQ(zudll_getmessage(82), "stop message");
  EXPECT_STREQ(zudll_getmessage(83), "Memory limit exceeded");
  EXPECT_STREQ(zudll_getmessage(84), "File access is disabled");
  for (int code : {-1, 85, 1 << 30}) EXPECT_STREQ(zudll_getmessage(code), "Unknown error code");
  for (int code = 0; code <= 84; ++code) EXPECT_GT(std::strlen(zudll_getmessage(code)), 0u);
}

TEST(Lifecycle, VersionsAndAbout) {
  EXPECT_EQ(zudll_version(), 150);
  EXPECT_EQ(zudll_versiondll(), 100);
  EXPECT_NE(std::strstr(zudll_about(), "v1.50"), nullptr);
  EXPECT_NE(std::strstr(zudll_aboutdll(), "v1.00"), nullptr);
}

// The compile-time version a host tests with #if is the version of the
// library it runs with, and of the package it was found as.
TEST(Lifecycle, VersionMacrosAgreeWithTheLibrary) {
  EXPECT_EQ(zudll_version(), ZULIB_VERSION_NUM / 100);
  EXPECT_EQ(zudll_versiondll(), ZULIB_INTERFACE_VERSION);
  EXPECT_EQ(ZULIB_VERSION_NUM,
            ZULIB_VERSION_MAJOR * 10000 + ZULIB_VERSION_MINOR * 100 + ZULIB_VERSION_PATCH);
  EXPECT_EQ(std::to_string(ZULIB_VERSION_MAJOR) + "." + std::to_string(ZULIB_VERSION_MINOR) +
                "." + std::to_string(ZULIB_VERSION_PATCH),
            ZULIB_VERSION_STRING);
  EXPECT_STREQ(ZULIB_VERSION_STRING, TARVO_PACKAGE_VERSION);
}

TEST(Lifecycle, Times) {
  Instance a;
  ASSERT_EQ(a.load("REM\n"), 0);
  a.run();
  EXPECT_GT(zudll_getstarttime(a.h), 0);
  EXPECT_GE(zudll_getstoptime(a.h), zudll_getstarttime(a.h));
  ASSERT_EQ(a.load("1.5\n"), 0);
  EXPECT_EQ(a.run(), -3);  // the times are recorded after an error too
  EXPECT_GE(zudll_getstoptime(a.h), zudll_getstarttime(a.h));
}

// Any bytes load and run to a stop code or an error code, never a crash or
// a hang; the sanitizer build checks the memory side.
TEST(Lifecycle, ArbitraryBytesNeverCrash) {
  std::mt19937 rng(12345);
  const char alphabet[] = "PRINTIFTHENGOTOFORNEXTDIMA$%0123456789.x\"'()+-*/^=<>#@,;\n\r\t REM";
  for (int round = 0; round < 400; ++round) {
    Instance a;
    zudll_setstep(a.h, 1);  // every line end returns, so loops cannot hang the test
    std::string text;
    std::size_t n = rng() % 200;
    for (std::size_t i = 0; i < n; ++i) {
      auto r = static_cast<unsigned>(rng());
      text += (r & 7) == 0 ? static_cast<char>(r >> 8) : alphabet[(r >> 8) % (sizeof alphabet - 1)];
    }
    // Every result is a documented one: a load gives 0 or an error code, a
    // run a stop code (1..8, never 0 with success) or minus an error code.
    int loaded = a.load(text);
    ASSERT_TRUE(loaded >= 0 && loaded <= ZU_E_FILE_ACCESS) << "load gave " << loaded;
    if (loaded != 0) continue;
    for (int i = 0; i < 50; ++i) {
      int s = a.run();
      ASSERT_TRUE((s >= ZU_ENDFILEEND && s <= ZU_BUDGETEND) || (s < 0 && -s <= ZU_E_FILE_ACCESS))
          << "run gave " << s << " for program:\n" << text;
      if (s <= 0 || s == 1 || s == 2) break;
    }
  }
}

}  // namespace
