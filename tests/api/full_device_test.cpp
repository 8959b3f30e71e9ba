// full_device_test.cpp - output is never lost silently: a file channel on a
// device that refuses writes (/dev/full) reports 81 where its output is
// lost, whether a statement or the host closed it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "host_fixture.h"

namespace {

// Opens channel 1 on /dev/full with output still pending (a PRINT that
// ends with ";" does not flush).
const std::string kPending =
    "\nOPEN \"/dev/full\" FOR OUTPUT AS FILE #1\nPRINT #1; \"pending\";\n";

struct full_case {
  const char *what;
  std::string program;  // after kPending unless it opens its own
  int error;            // what the run returns
  float x;              // X afterwards (-999: never assigned)
  const char *probe;    // a statement run afterwards on the same channels
  int probe_result;     // stop code, or minus the error code
};

const full_case kCases[] = {
    // The language's own rule: a PRINT whose flush failed returns no error;
    // the next value written to that channel reports 81.
    {"first PRINT whose flush failed, then the next value",
     "\nOPEN \"/dev/full\" FOR OUTPUT AS FILE #1\nPRINT #1, 5\nX = 1\nPRINT #1, 6\nX = 2\n", 81,
     1, "PRINT #1, 7", -81},
    {"CLOSE of the channel", kPending + "CLOSE #1\nX = 1\n", 81, -999, "PRINT #1, 7", -38},
    {"CLOSE of every channel", kPending + "CLOSE\nX = 1\n", 81, -999, "PRINT #1, 7", -38},
    // Both channels of the list are closed before 81 is reported.
    {"CLOSE of a list",
     kPending + "OPEN \"/dev/null\" FOR OUTPUT AS FILE #2\nCLOSE #1, #2\nX = 1\n", 81,
     -999, "PRINT #2, 7", -38},
    {"STOP", kPending + "STOP\nX = 1\n", 81, -999, "PRINT #1, 7", -38},
    {"END", kPending + "END\nX = 1\n", 81, -999, "PRINT #1, 7", -38},
    // The new file is open under the number all the same.
    {"OPEN over the channel",
     kPending + "OPEN \"/dev/null\" FOR OUTPUT AS FILE #1\nX = 1\n", 81, -999,
     "PRINT #1, 7", 1},
    {"a device that takes the output", "\nOPEN \"/dev/null\" FOR OUTPUT AS FILE #1\n"
                                       "PRINT #1; \"pending\";\nCLOSE #1\nX = 1\n",
     0, 1, "PRINT #1, 7", -38},
};

class FullDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  }
};

TEST_F(FullDevice, StatementsReportLostOutput) {
  for (const full_case &c : kCases) {
    SCOPED_TRACE(c.what);
    apitest::Host host;
    ASSERT_EQ(host.load(c.program), 0);
    EXPECT_EQ(host.run_to_end(), c.error ? -c.error : 1);
    // The statement after the one that failed has not run.
    EXPECT_EQ(host.f("X"), c.x);
    // The channels are as the statement left them: a load that keeps the
    // tables runs a probe on them.
    std::string probe = std::string("\n") + c.probe + "\n";
    ASSERT_EQ(zudll_load1(host.h, probe.c_str(), 0, 0), 0);
    EXPECT_EQ(host.run_to_end(), c.probe_result);
  }
}

// The host's calls that close channels finish their work, then return 81.
TEST_F(FullDevice, LoadThatClearsReportsLostOutputAndLoads) {
  apitest::Host host;
  ASSERT_EQ(host.load(kPending), 0);
  ASSERT_EQ(host.run_to_end(), 1);
  EXPECT_EQ(host.load("\nPRINT \"next\"\n"), 81);
  host.rearm();
  EXPECT_EQ(host.run_to_end(), 1);
  EXPECT_EQ(host.output(), "next\n");
  // Loading again finds nothing left to lose.
  EXPECT_EQ(host.load("\nPRINT 1\n"), 0);
}

TEST_F(FullDevice, ClrtablReportsLostOutputAndClears) {
  apitest::Host host;
  ASSERT_EQ(host.load(kPending + "A = 5\n"), 0);
  ASSERT_EQ(host.run_to_end(), 1);
  EXPECT_EQ(zudll_clrtabl(host.h, 0), 0);  // channels are kept
  EXPECT_EQ(zudll_clrtabl(host.h, 1), 81);
  EXPECT_EQ(host.f("A"), -999.0f);
  EXPECT_EQ(zudll_clrtabl(host.h, 1), 0);
}

TEST_F(FullDevice, DeleteReportsLostOutputAndDeletes) {
  zudll_handle h = zudll_create();
  ASSERT_NE(h, 0);
  ASSERT_EQ(zudll_load1(h, kPending.c_str(), 0, 1), 0);
  int stop = 0;
  ASSERT_EQ(zudll_run(h, &stop), 0);
  int deleted = 0;
  EXPECT_EQ(zudll_delete(h, &deleted), 81);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(zudll_run(h, &stop), 9);
}

}  // namespace

// ---- the console file (zudll_setout1) on a device that refuses writes ----

namespace {

char spare[16];
// What REDIRECT%(k) does while the run prints to the console file: the
// call that replaces it (or writes it out) reports what it lost.
int redirect(ARGS) {
  UNUSED;
  switch (pari[0]) {
    case 0: return zudll_setout(h, spare, static_cast<int>(sizeof spare));
    case 1: return zudll_setoutfn(h, nullptr, nullptr);
    case 2: return zudll_setout1(h, "/dev/null");
    default: return zudll_flushout(h);
  }
}

}  // namespace

TEST_F(FullDevice, ConsoleFileReportsLostOutputAtEachEnding) {
  // The run: what the file holds is written as the run returns.
  {
    apitest::Host host;
    ASSERT_EQ(zudll_setout1(host.h, "/dev/full"), 0);
    ASSERT_EQ(host.load("PRINT 1\nX = 1\n"), 0);
    EXPECT_EQ(host.run(), -81);
    EXPECT_EQ(host.f("X"), 1.0f);  // the program ran to its end
    EXPECT_STREQ(zudll_getlastmessage(host.h), "Error wrire to output stream");
    EXPECT_EQ(host.run(), ZU_ENDFILEEND);  // reported once
  }
  // The PRINT that could not be written: more than the file's buffer.
  {
    apitest::Host host;
    ASSERT_EQ(zudll_setout1(host.h, "/dev/full"), 0);
    ASSERT_EQ(host.load("S$ = \"\"\nFOR I% = 1 TO 4095\nS$ = S$ + \"x\"\nNEXT I%\n"
                        "FOR I% = 1 TO 100\nPRINT S$\nNEXT I%\n"),
              0);
    EXPECT_EQ(host.run(), -81);
    EXPECT_LT(host.i("I%"), 100);
    int line = 0, column = 0;
    zudll_geterrorpos(host.h, &line, &column);
    EXPECT_EQ(line, 6);
  }
  // The calls that replace the console file, or write it out, during a run.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    apitest::Host host;
    int replaced = 0;
    ASSERT_EQ(zudll_setfun2(host.h, "REDIRECT%", redirect, &replaced), 0);
    ASSERT_EQ(zudll_setout1(host.h, "/dev/full"), 0);
    ASSERT_EQ(host.load("PRINT 1\nR% = REDIRECT%(" + std::to_string(k) + ")\n"), 0);
    EXPECT_EQ(host.run(), ZU_ENDFILEEND);  // reported by the call, once
    EXPECT_EQ(host.i("R%"), 81);
  }
  // zudll_delete: an error ended the run before the file was written out.
  {
    zudll_handle h = zudll_create();
    ASSERT_EQ(zudll_setout1(h, "/dev/full"), 0);
    ASSERT_EQ(zudll_load1(h, "PRINT 1\nX = 1 / 0\n", 0, 1), 0);
    int stop = 0, deleted = 0;
    EXPECT_EQ(zudll_run(h, &stop), 1);
    EXPECT_EQ(zudll_delete(h, &deleted), 81);
    EXPECT_EQ(deleted, 1);
  }
  // zudll_setout1 between runs, after the same error.
  {
    apitest::Host host;
    ASSERT_EQ(zudll_setout1(host.h, "/dev/full"), 0);
    ASSERT_EQ(host.load("PRINT 1\nX = 1 / 0\n"), 0);
    EXPECT_EQ(host.run(), -1);
    EXPECT_EQ(zudll_setout1(host.h, "/dev/null"), 81);
    EXPECT_EQ(zudll_setout1(host.h, "/dev/null"), 0);
  }
}
