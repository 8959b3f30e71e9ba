// subroutine_test.cpp - zudll_gosub, a host's call of one subroutine of the
// program: main paths, stops and errors inside a call, and the main program
// going on afterwards exactly where it stood.
#include <gtest/gtest.h>

#include <string>

#include "host_fixture.h"

namespace {

using apitest::Host;

// The main program stops at its "@" inside its own GOSUB and in a loop;
// handlers 100..400 count, nest, fail and end.
const char kProgram[] =
    "PRINT \"main\"\n"
    "FOR I = 1 TO 2\n"
    "GOSUB 500\n"
    "NEXT I\n"
    "PRINT \"done\"; I\n"
    "GOTO 900\n"
    "100 PRINT \"event\"; N\n"
    "N = N + 1\n"
    "RETURN\n"
    "200 GOSUB 100\n"
    "GOSUB 100\n"
    "RETURN\n"
    "300 Q = 1 / 0\n"
    "RETURN\n"
    "400 END\n"
    "500 @PRINT \"sub\"; I\n"
    "RETURN\n"
    "900 REM\n";

// Loads kProgram with the handlers' counter N at 0, as a host hands a
// handler its arguments.
void load_program(Host &host) {
  ASSERT_EQ(host.load(kProgram), 0);
  int ok = 0;
  ASSERT_EQ(zudll_writevar1(host.h, "N", 0.0f, nullptr, &ok), 0);
}

// The stop code, or minus the error code.
int call(Host &host, const char *label) {
  int stop = -1;
  int rc = zudll_gosub(host.h, label, &stop);
  return rc ? -rc : stop;
}

int place(Host &host) {
  int line = -1, column = -1;
  zudll_getstoppos(host.h, &line, &column);
  return line * 100 + column;
}

TEST(Subroutine, CallsBetweenStopsLeaveTheMainProgramWhereItWas) {
  Host host;
  load_program(host);
  // Before anything ran the handler works on a fresh program.
  EXPECT_EQ(call(host, "100"), ZU_RETURNEND);
  EXPECT_EQ(host.output(), "event0\n");
  EXPECT_EQ(place(host), 101);  // the main program has not begun
  host.rearm();
  ASSERT_EQ(host.run(), ZU_BREAKPOINTEND);  // inside GOSUB 500, in the FOR loop
  int line = place(host);
  EXPECT_EQ(line / 100, 16);
  // Calls, a nested one included, while the main program is in its
  // subroutine and loop.
  EXPECT_EQ(call(host, "100"), ZU_RETURNEND);
  EXPECT_EQ(call(host, "200"), ZU_RETURNEND);
  EXPECT_EQ(host.f("N"), 4.0f);
  EXPECT_EQ(place(host), line);
  // The main program goes on from its "@": its RETURN, its NEXT.
  EXPECT_EQ(host.run(), ZU_BREAKPOINTEND);
  EXPECT_EQ(call(host, "100"), ZU_RETURNEND);
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);
  EXPECT_EQ(host.output(), "main\nevent1\nevent2\nevent3\nsub1\nevent4\nsub2\ndone3\n");
  // After the end the handlers still answer, and the end stays the end.
  EXPECT_EQ(call(host, "100"), ZU_RETURNEND);
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);
}

TEST(Subroutine, BadLabelsAndHandles) {
  Host host;
  int stop = 77;
  // Nothing loaded: the run says so.
  EXPECT_EQ(zudll_gosub(host.h, "100", &stop), 0);
  EXPECT_EQ(stop, ZU_NOLOADEND);
  load_program(host);
  struct {
    const char *label;
    int rc;
  } const cases[] = {{nullptr, 16}, {"", 16}, {"1a", 16}, {" 100", 16}, {"-1", 16},
                     {"999", 12},   {"0100", 12}, {"10", 12}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label ? c.label : "null");
    stop = 77;
    EXPECT_EQ(zudll_gosub(host.h, c.label, &stop), c.rc);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(host.output(), "");  // nothing ran
  }
  EXPECT_EQ(zudll_gosub(host.h, "100", nullptr), 0);
  stop = 77;
  EXPECT_EQ(zudll_gosub(9, "100", &stop), 9);
  EXPECT_EQ(stop, 77);
  // The program itself is untouched by the refusals.
  host.rearm();
  EXPECT_EQ(host.run(), ZU_BREAKPOINTEND);
  EXPECT_EQ(host.output(), "main\n");
}

TEST(Subroutine, StopsInsideLeaveTheCallPendingForRun) {
  Host host;
  load_program(host);
  int found = 0;
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "PRINT", 1, 0, &found), 0);
  ASSERT_EQ(host.run(), ZU_BREAKBEFOREOPERATOR);  // before PRINT "main"
  EXPECT_EQ(place(host), 101);
  EXPECT_EQ(call(host, "100"), ZU_BREAKBEFOREOPERATOR);  // before PRINT "event"
  EXPECT_EQ(place(host), 705);
  EXPECT_EQ(host.run(), ZU_RETURNEND);
  EXPECT_EQ(place(host), 101);
  // The main program's own break before its PRINT is not lost: it runs.
  EXPECT_EQ(host.run(), ZU_BREAKPOINTEND);
  EXPECT_EQ(host.output(), "event0\nmain\n");
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "PRINT", 0, 0, &found), 0);

  // The budget: each run of the call executes at most two statements.
  ASSERT_EQ(zudll_setbudget(host.h, 2), 0);
  host.rearm();
  EXPECT_EQ(call(host, "200"), ZU_BUDGETEND);  // GOSUB 100, PRINT
  EXPECT_EQ(host.run(), ZU_BUDGETEND);         // N = N + 1, RETURN
  EXPECT_EQ(host.run(), ZU_BUDGETEND);         // GOSUB 100, PRINT
  EXPECT_EQ(host.run(), ZU_BUDGETEND);         // N = N + 1, RETURN
  EXPECT_EQ(host.run(), ZU_RETURNEND);         // RETURN
  ASSERT_EQ(zudll_setbudget(host.h, 0), 0);

  // Step mode: the call stops at the line end before its label, as a
  // GOSUB does, then at each line end.
  ASSERT_EQ(zudll_setstep(host.h, 1), 0);
  int steps = 0;
  int s = call(host, "100");
  while (s == ZU_EOLEND && steps < 10) {
    ++steps;
    s = host.run();
  }
  EXPECT_EQ(s, ZU_RETURNEND);
  EXPECT_EQ(steps, 3);
  ASSERT_EQ(zudll_setstep(host.h, 0), 0);

  // A call inside a pending call returns to it; the pending one then ends.
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "GOSUB", 1, 0, &found), 0);
  EXPECT_EQ(call(host, "200"), ZU_BREAKBEFOREOPERATOR);
  EXPECT_EQ(place(host), 1005);
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "GOSUB", 0, 0, &found), 0);
  EXPECT_EQ(call(host, "100"), ZU_RETURNEND);
  EXPECT_EQ(place(host), 1005);
  EXPECT_EQ(host.run(), ZU_RETURNEND);
  EXPECT_EQ(host.f("N"), 7.0f);
  // The main program: its "@" in the subroutine, twice, then the end.
  EXPECT_EQ(host.run_to_end(), ZU_ENDFILEEND);
  EXPECT_EQ(host.output(),
            "event1\nevent2\nevent3\nevent4\nevent5\nevent6\nsub1\nsub2\ndone3\n");
}

TEST(Subroutine, ErrorsInsideEndTheCallAndLeaveTheProgramCallable) {
  Host host;
  load_program(host);
  ASSERT_EQ(host.run(), ZU_BREAKPOINTEND);
  int at = place(host);
  EXPECT_EQ(call(host, "300"), -1);  // divide by zero
  int line = 0, column = 0;
  ASSERT_EQ(zudll_geterrorpos(host.h, &line, &column), 0);
  EXPECT_EQ(line, 13);
  EXPECT_STREQ(zudll_getlastmessage(host.h), "Divide by zero");
  // Nothing to skip: the error ended the call, not the main program.
  EXPECT_EQ(zudll_skipline(host.h), 15);
  // The GOSUB stack holds the main program's own return only: its RETURN
  // works once, and the calls work again.
  EXPECT_EQ(call(host, "100"), ZU_RETURNEND);
  EXPECT_EQ(place(host), at);
  EXPECT_EQ(host.run_to_end(), ZU_ENDFILEEND);
  EXPECT_EQ(host.output(), "main\nevent0\nsub1\nsub2\ndone3\n");

  // An error at the memory limit inside a call.
  ASSERT_EQ(host.load("REM\n100 S$ = \"abc\" + \"def\"\nRETURN\n"), 0);
  ASSERT_EQ(zudll_setmemorylimit(host.h, 100), 0);  // the return point fits
  EXPECT_EQ(call(host, "100"), -83);
  ASSERT_EQ(zudll_setmemorylimit(host.h, 0), 0);
  EXPECT_EQ(call(host, "100"), ZU_RETURNEND);
  EXPECT_EQ(host.s("S$"), "abcdef");

  // A RETURN with no GOSUB of the call's left: the call returns there.
  ASSERT_EQ(host.load("REM\n100 RETURN\nRETURN\n"), 0);
  EXPECT_EQ(call(host, "100"), ZU_RETURNEND);
  EXPECT_EQ(host.run(), -17);  // the main program reaches a RETURN of its own
}

TEST(Subroutine, EndAndStopInsideForgetTheCall) {
  Host host;
  load_program(host);
  ASSERT_EQ(host.run(), ZU_BREAKPOINTEND);
  EXPECT_EQ(call(host, "400"), ZU_ENDOPERATORDETECT);
  EXPECT_EQ(host.run(), ZU_ENDOPERATORDETECT);
  EXPECT_EQ(call(host, "100"), -12);  // END took the labels with the data
  // STOP empties the GOSUB stack and the call's saved place with it: the
  // run goes on after STOP as a main program would.
  ASSERT_EQ(host.load("PRINT 1\nEND\n100 STOP\nPRINT 2\nRETURN\n"), 0);
  host.rearm();
  EXPECT_EQ(call(host, "100"), -17);
  EXPECT_EQ(host.output(), "2\n");
}

int nested_rc = -1;
int nested_stop = -1;

int call_back(ARGS) {
  UNUSED;
  nested_stop = 55;
  nested_rc = zudll_gosub(h, "100", &nested_stop);
  if (zudll_skipline(h) != ZU_E_BUSY) nested_rc = -1;
  return 1;
}

// A host function cannot call a subroutine: the statement in progress owns
// the program's place. The refusal changes nothing.
TEST(Subroutine, ReentryFromAHostFunctionIsRefused) {
  Host host;
  int replaced = 0;
  ASSERT_EQ(zudll_setfun2(host.h, "CALLBACK%", call_back, &replaced), 0);
  ASSERT_EQ(host.load("PRINT CALLBACK%()\nGOTO 200\n100 PRINT \"no\"\nRETURN\n200 PRINT 2\n"), 0);
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);
  EXPECT_EQ(nested_rc, 15);
  EXPECT_EQ(nested_stop, 0);
  EXPECT_EQ(host.output(), "1\n2\n");
  nested_rc = -1;
  host.rearm();
  EXPECT_EQ(host.load("REM\n100 X% = CALLBACK%()\nRETURN\n"), 0);
  EXPECT_EQ(call(host, "100"), ZU_RETURNEND);
  EXPECT_EQ(nested_rc, 15);
  EXPECT_EQ(host.i("X%"), 1);
}

}  // namespace
