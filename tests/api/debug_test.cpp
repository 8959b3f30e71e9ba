// debug_test.cpp - the calls a debugger uses: line breakpoints (with the
// other stops, read and from forms), frames, the walk over names and the
// evaluation of expressions, each with its misuse codes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"

namespace {

using apitest::Host;

// Line numbers in comments. Line 4's loop runs it five times; line 9 is a
// label alone; line 10 is blank.
const char kLoop[] =
    "S% = 0\n"                   // 1
    "FOR I% = 1 TO 5\n"          // 2
    "S% = S% + I%\n"             // 3
    "T% = S% * 2\n"              // 4
    "NEXT I%\n"                  // 5
    "GOSUB 20\n"                 // 6
    "PRINT S%\n"                 // 7
    "END\n"                      // 8
    "20\n"                       // 9
    "\n"                         // 10
    "30 PRINT \"in\" RETURN\n";  // 11

int set_break(Host &host, int line, int on = 1) {
  int found = -1;
  int rc = zudll_setlinebreak(host.h, line, on, &found);
  return rc != 0 ? -rc : found;
}

std::pair<int, int> stop_place(Host &host) {
  int line = 0, column = 0;
  zudll_getstoppos(host.h, &line, &column);
  return {line, column};
}

// A line breakpoint inside a loop stops on every pass, before the line's
// statement, the same way whether the loop runs from forms or is read.
TEST(LineBreaks, StopOnEveryPassOfALoop) {
  Host host;
  ASSERT_EQ(host.load(kLoop), 0);
  EXPECT_EQ(set_break(host, 4), 1);
  for (int pass = 1; pass <= 5; ++pass) {
    ASSERT_EQ(host.run(), ZU_LINEBREAKEND) << pass;
    EXPECT_EQ(stop_place(host).first, 4);
    EXPECT_EQ(host.i("I%"), pass);
    EXPECT_EQ(host.i("T%"), pass == 1 ? -999 : (pass - 1) * pass);  // line 4 has not run
  }
  EXPECT_EQ(set_break(host, 4, 0), 1);
  EXPECT_EQ(host.run(), ZU_ENDOPERATORDETECT);
  EXPECT_EQ(host.output(), "in\n15\n");
}

TEST(LineBreaks, LinesWithoutAStatementAndMisuse) {
  Host host;
  EXPECT_EQ(set_break(host, 1), 0);  // nothing loaded
  ASSERT_EQ(host.load(kLoop), 0);
  for (int line : {0, -3, 9, 10, 12, 1000}) EXPECT_EQ(set_break(host, line), 0) << line;
  EXPECT_EQ(set_break(host, 11), 1);  // after its label
  EXPECT_EQ(set_break(host, 1), 1);   // the first line
  EXPECT_EQ(zudll_setlinebreak(0, 1, 1, nullptr), ZU_E_READ_STREAM);
  EXPECT_EQ(zudll_clearlinebreaks(0), ZU_E_READ_STREAM);
  EXPECT_EQ(host.run(), ZU_LINEBREAKEND);
  EXPECT_EQ(stop_place(host).first, 1);
  EXPECT_EQ(host.run(), ZU_LINEBREAKEND);
  EXPECT_EQ(stop_place(host).first, 11);
  EXPECT_EQ(host.run(), ZU_ENDOPERATORDETECT);
  // A load clears them.
  ASSERT_EQ(host.load(kLoop), 0);
  EXPECT_EQ(host.run(), ZU_ENDOPERATORDETECT);
  ASSERT_EQ(host.load(kLoop), 0);
  EXPECT_EQ(set_break(host, 3), 1);
  EXPECT_EQ(zudll_clearlinebreaks(host.h), 0);
  EXPECT_EQ(host.run(), ZU_ENDOPERATORDETECT);
}

// A line stop, a keyword's break before and the budget on one statement:
// each stops once, in the order budget, line, keyword, and the statement
// then runs.
TEST(LineBreaks, WithKeywordBreaksBudgetAndStepMode) {
  Host host;
  ASSERT_EQ(host.load("A = 1\nPRINT A\nPRINT 2\n"), 0);
  int found = 0;
  zudll_setoperatorbreak(host.h, "PRINT", 1, 0, &found);
  EXPECT_EQ(set_break(host, 2), 1);
  EXPECT_EQ(host.run(), ZU_LINEBREAKEND);
  EXPECT_EQ(host.run(), ZU_BREAKBEFOREOPERATOR);
  EXPECT_EQ(host.run(), ZU_BREAKBEFOREOPERATOR);  // line 3's PRINT
  EXPECT_EQ(host.output(), "1\n");
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);

  ASSERT_EQ(host.load("A = 1\nB = 2\nC = 3\n"), 0);
  zudll_setoperatorbreak(host.h, "PRINT", 0, 0, &found);
  EXPECT_EQ(set_break(host, 2), 1);
  EXPECT_EQ(set_break(host, 3), 1);
  zudll_setstep(host.h, 1);
  EXPECT_EQ(host.run(), ZU_EOLEND);
  EXPECT_EQ(host.run(), ZU_LINEBREAKEND);  // line 2, after the line end
  EXPECT_EQ(host.run(), ZU_EOLEND);
  EXPECT_EQ(host.run(), ZU_LINEBREAKEND);  // line 3: no keyword between
  EXPECT_EQ(host.f("B"), 2.0f);
  zudll_setstep(host.h, 0);
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);

  ASSERT_EQ(host.load(kLoop), 0);
  EXPECT_EQ(set_break(host, 4), 1);
  zudll_setbudget(host.h, 2);
  EXPECT_EQ(host.run(), ZU_BUDGETEND);     // S%=0, FOR ran
  EXPECT_EQ(host.run(), ZU_LINEBREAKEND);  // S% = S% + I% ran
  EXPECT_EQ(host.run(), ZU_BUDGETEND);
  zudll_setbudget(host.h, 0);
}

// Two breakpoints in one loop: each stops on every pass (the forms ask the
// policy too, and asking must not count as the stop).
TEST(LineBreaks, TwoInOneLoop) {
  Host host;
  ASSERT_EQ(host.load(kLoop), 0);
  EXPECT_EQ(set_break(host, 3), 1);
  EXPECT_EQ(set_break(host, 5), 1);
  std::string lines;
  for (int s = host.run(); s == ZU_LINEBREAKEND; s = host.run())
    lines += std::to_string(stop_place(host).first) + " ";
  EXPECT_EQ(lines, "3 5 3 5 3 5 3 5 3 5 ");
}

// A loop run many times (so its statements run from forms) with a
// breakpoint on a line it does not pass, then one set on a line it does.
TEST(LineBreaks, FormsDoNotRunPastALine) {
  Host host;
  ASSERT_EQ(host.load("I% = 0\n10 I% = I% + 1\nIF I% < 1000 THEN GOTO 10\nPRINT I%\nEND\n"), 0);
  EXPECT_EQ(set_break(host, 5), 1);
  zudll_setbudget(host.h, 1500);
  EXPECT_EQ(host.run(), ZU_BUDGETEND);
  EXPECT_EQ(set_break(host, 2), 1);
  int before = host.i("I%");
  EXPECT_EQ(host.run(), ZU_LINEBREAKEND);
  EXPECT_EQ(host.i("I%"), before);
  EXPECT_EQ(stop_place(host).first, 2);
  EXPECT_EQ(host.run(), ZU_LINEBREAKEND);
  EXPECT_EQ(host.i("I%"), before + 1);
  EXPECT_EQ(set_break(host, 2, 0), 1);
  zudll_setbudget(host.h, 0);
  EXPECT_EQ(host.run(), ZU_LINEBREAKEND);  // line 5
  EXPECT_EQ(host.output(), "1000\n");
}

int frame(Host &host, int depth, int *line, int *kind) {
  int column = 0;
  return zudll_getframe(host.h, depth, line, &column, kind);
}

TEST(Frames, GosubStackAndHostCalls) {
  Host host;
  int count = -1, line = 0, kind = -1;
  EXPECT_EQ(zudll_getframecount(host.h, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(frame(host, 0, &line, &kind), ZU_E_BUILTIN_ARGS);
  ASSERT_EQ(host.load("GOSUB 100\nEND\n100 GOSUB 200\nRETURN\n200 @PRINT 1\nRETURN\n"), 0);
  EXPECT_EQ(host.run(), ZU_BREAKPOINTEND);
  EXPECT_EQ(zudll_getframecount(host.h, &count), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(frame(host, 0, &line, &kind), 0);
  EXPECT_EQ(line, 5);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(frame(host, 1, &line, &kind), 0);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(frame(host, 2, &line, &kind), 0);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(frame(host, 3, &line, &kind), ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(frame(host, -1, &line, &kind), ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(zudll_getframe(0, 0, nullptr, nullptr, nullptr), ZU_E_READ_STREAM);
  EXPECT_EQ(zudll_getframecount(0, &count), ZU_E_READ_STREAM);
  EXPECT_EQ(host.run(), ZU_ENDOPERATORDETECT);

  // A host's call: its return point is a frame of kind 2.
  ASSERT_EQ(host.load("\nPRINT 0\nEND\n100 @PRINT 1\nRETURN\n"), 0);
  int stop = 0;
  EXPECT_EQ(zudll_gosub(host.h, "100", &stop), 0);
  EXPECT_EQ(stop, ZU_BREAKPOINTEND);
  EXPECT_EQ(zudll_getframecount(host.h, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(frame(host, 1, &line, &kind), 0);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(host.run(), ZU_RETURNEND);
}

TEST(Names, WalkInOrderAndStop) {
  Host host;
  ASSERT_EQ(host.load("B = 1\nA$ = \"x\"\nC% = 2\nDIM M%(2, 3)\nDIM Z(4)\n"), 0);
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);
  std::vector<std::string> seen;
  auto record = [](zudll_handle, const char *name, int kind, int dims, void *data) {
    auto *v = static_cast<std::vector<std::string> *>(data);
    v->push_back(std::string(name) + ":" + std::to_string(kind) + ":" + std::to_string(dims));
    return 0;
  };
  EXPECT_EQ(zudll_walknames(host.h, 3, record, &seen), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"A$:2:0", "B:0:0", "C%:1:0", "M%:1:2", "Z:0:1"}));
  seen.clear();
  EXPECT_EQ(zudll_walknames(host.h, 2, record, &seen), 0);
  EXPECT_EQ(seen.size(), 2u);
  int calls = 0;
  auto first_only = [](zudll_handle h, const char *, int, int, void *data) {
    ++*static_cast<int *>(data);
    return zudll_clrtabl(h, 1) == 0 ? 1 : 1;  // clearing inside the walk is safe
  };
  EXPECT_EQ(zudll_walknames(host.h, 3, first_only, &calls), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(zudll_walknames(host.h, 0, record, &seen), ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(zudll_walknames(host.h, 4, record, &seen), ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(zudll_walknames(host.h, 3, nullptr, &seen), ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(zudll_walknames(0, 3, record, &seen), ZU_E_READ_STREAM);
}

int g_host_calls = 0;
int counting(ARGS) {
  UNUSED;
  (void)h;
  return ++g_host_calls;
}

struct evaluated {
  int rc;
  int kind;
  std::string text;
};
evaluated eval(Host &host, const char *text, int hostcalls = 0) {
  char buf[64] = "unchanged";
  int kind = -1, length = -1;
  int rc = zudll_evaluate(host.h, text, hostcalls, buf, sizeof buf, &kind, &length);
  return {rc, kind, rc == 0 ? std::string(buf) : std::string()};
}

TEST(Evaluate, ValuesErrorsAndNoSideEffects) {
  Host host;
  int replaced = 0;
  zudll_setfun2(host.h, "COUNT%", counting, &replaced);
  ASSERT_EQ(host.load("A% = 6\nB$ = \"abc\"\nDIM M(3)\nM(2) = 1.5\nX = RND\n"), 0);
  zudll_setbudget(host.h, 4);
  EXPECT_EQ(host.run(), ZU_BUDGETEND);
  struct row {
    const char *text;
    int rc;
    int kind;
    const char *value;
  } rows[] = {
      {"A% * 2 + LEN%(B$)", 0, 1, "15"},
      {"B$ + \"d\"", 0, 2, "abcd"},
      {"M(2) * 2", 0, 0, "3"},
      {"A% > 3", 0, 1, "1"},
      {"NEWNAME + 1", 7, -1, ""},
      {"A% +", 5, -1, ""},
      {"", 5, -1, ""},
      {"A% 1", 3, -1, ""},
      {"1 / 0", 1, -1, ""},
      {"COUNT%()", 36, -1, ""},
      {"M(9)", 59, -1, ""},
      {"B$ = 1", 53, -1, ""},
      {"B$ <> \"abc\"", 0, 1, "0"},
      {"A% >", 5, -1, ""},
  };
  for (const row &r : rows) {
    evaluated e = eval(host, r.text);
    EXPECT_EQ(e.rc, r.rc) << r.text;
    if (r.rc == 0) {
      EXPECT_EQ(e.kind, r.kind) << r.text;
      EXPECT_EQ(e.text, r.value) << r.text;
    }
  }
  EXPECT_EQ(g_host_calls, 0);
  evaluated e = eval(host, "COUNT%() + 1", 1);
  EXPECT_EQ(e.rc, 0);
  EXPECT_EQ(e.text, "2");
  EXPECT_EQ(g_host_calls, 1);
  int kind = 0;
  zudll_typevar(host.h, "NEWNAME", &kind);
  EXPECT_EQ(kind, 3);  // nothing created

  // RND as the program sees it is not moved on by an evaluation.
  EXPECT_EQ(eval(host, "RND").text, eval(host, "RND").text);

  // A short buffer: cut, the whole length told.
  char small[3];
  int length = 0;
  EXPECT_EQ(zudll_evaluate(host.h, "B$ + B$", 0, small, sizeof small, &kind, &length), 0);
  EXPECT_EQ(std::string(small), "ab");
  EXPECT_EQ(length, 6);
  EXPECT_EQ(zudll_evaluate(host.h, "B$", 0, nullptr, 0, &kind, &length), 0);
  EXPECT_EQ(zudll_evaluate(host.h, nullptr, 0, nullptr, 0, &kind, &length), 5);
  EXPECT_EQ(zudll_evaluate(0, "1", 0, nullptr, 0, &kind, &length), ZU_E_READ_STREAM);
}

}  // namespace
