// forms_test.cpp - which statements run from their compiled forms, read
// through the form cache's counters: the fast path is checked like the
// code a compiler makes, so that losing it fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "../api/host_fixture.h"
#include "api/registry.h"
#include "interp/builtins.h"
#include "interp/zu_tarvo.h"
#include "reference_mode.h"

using apitest::Host;
using zu::zu_form_counters;

namespace {

zu::zu_tarvo &interp(const Host &host) { return *zu::find_instance(host.h)->interpreter; }
const zu_form_counters &counters(const Host &host) { return interp(host).forms.counters; }

float half(ARGS) {
  UNUSED;
  (void)h;
  return 0.5f;
}

// A FOR loop of 100 passes: the first reads its body, the second compiles
// each of its statements and runs it, every later one runs from the forms
// alone.
TEST(Forms, LoopRunsFromItsFormsAfterTheFirstPass) {
  Host host;
  ASSERT_EQ(host.load("S% = 0\nFOR I% = 1 TO 100\nS% = S% + I%\nNEXT I%\nPRINT S%\n"), 0);
  ASSERT_EQ(host.run(), 1);
  EXPECT_EQ(host.output(), "5050\n");
  const zu_form_counters &c = counters(host);
  // The assignment, NEXT, and the line end NEXT goes back to; the line end
  // after the assignment is passed by its form.
  EXPECT_EQ(c.compiled, 3u);
  EXPECT_EQ(c.runs, 2u * 99u);
  for (unsigned r = 0; r < zu::kRefusalReasons; ++r) EXPECT_EQ(c.refused[r], 0u) << r;
  // The program is over: its forms cannot run again and are given back.
  EXPECT_EQ(interp(host).forms.bytes(), 0u);
}

// Every statement family with a form, in a loop: IF both ways, GOTO, GOSUB
// and RETURN, an element store and load, built-ins, ELSE, ENDIF, REM, LET.
TEST(Forms, EveryFamilyRunsFromItsForm) {
  const char *program =
      "DIM A%(10)\nI% = 0\n"
      "10 I% = I% + 1\n"
      "REM counting\n"
      "LET A%(I% - I% / 10 * 10 + 1) = A%(1) + INT%(SQR(I%)) + LEN%(D2STR$(I%))\n"
      "IF I% / 2 * 2 = I% THEN\nGOSUB 100\nELSE\nX = -ABS(I%) ^ 2\nENDIF\n"
      "IF I% < 50 THEN GOTO 10\n"
      "PRINT A%(1); X\nEND\n"
      "100 RETURN\n";
  Host host;
  ASSERT_EQ(host.load(program), 0);
  ASSERT_EQ(host.run(), 2);
  std::string fast = host.output();
  const zu_form_counters &c = counters(host);
  EXPECT_GE(c.runs, 48u * 9u);
  EXPECT_EQ(c.refused[zu::REFUSED_STEP], 0u);
  EXPECT_EQ(c.refused[zu::REFUSED_STAMP], 0u);

  Host reference;
  apitest::read_every_time(reference.h);
  ASSERT_EQ(reference.load(program), 0);
  ASSERT_EQ(reference.run(), 2);
  EXPECT_EQ(reference.output(), fast);
  EXPECT_EQ(counters(reference).compiled, 0u);  // the reference compiles nothing
  EXPECT_EQ(counters(reference).runs, 0u);
}

// The host makes A a function between runs: the forms compiled while A(2)
// was an element no longer hold, the next pass refuses them and reads the
// call, as the reference mode does.
std::string host_makes_a_function(bool reference) {
  Host host;
  if (reference) apitest::read_every_time(host.h);
  EXPECT_EQ(host.load("DIM A(3)\nA(2) = 7\n10 X = A(2) + 1\nPRINT X\nGOTO 10\n"), 0);
  int found = 0;
  EXPECT_EQ(zudll_setoperatorbreak(host.h, "PRINT", 1, 0, &found), 0);
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(host.run(), 6);
  std::uint64_t runs = counters(host).runs;
  EXPECT_EQ(host.run(), 6);
  // The assignment, PRINT (run from its form once its break is served) and GOTO.
  EXPECT_EQ(counters(host).runs, reference ? 0u : runs + 3);
  EXPECT_EQ(counters(host).refused[zu::REFUSED_STAMP], 0u);
  EXPECT_EQ(zudll_setfun1(host.h, "A", half, nullptr), 0);
  EXPECT_EQ(host.run(), 6);
  // Each form met once since: PRINT, GOTO, the line end at the label and
  // the assignment (PRINT's form passed the line end after it).
  EXPECT_EQ(counters(host).refused[zu::REFUSED_STAMP], reference ? 0u : 4u);
  EXPECT_EQ(host.run(), 6);
  return host.output();
}

TEST(Forms, HostChangingANamesClassMakesTheNextPassRead) {
  std::string fast = host_makes_a_function(false);
  EXPECT_EQ(fast, "8\n8\n8\n8\n1.5\n");
  EXPECT_EQ(host_makes_a_function(true), fast);
}

// A break before NEXT stops the run there although the loop's statements
// run from their forms; so does the budget, and step mode at a line end.
TEST(Forms, BreaksBudgetAndStepModeAreHonouredFromForms) {
  Host host;
  ASSERT_EQ(host.load("FOR I% = 1 TO 5\nS% = S% + I%\nNEXT I%\nPRINT S%\n"), 0);
  int found = 0;
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "NEXT", 1, 0, &found), 0);
  for (int pass = 0; pass < 5; ++pass) {
    ASSERT_EQ(host.run(), 6) << pass;
    EXPECT_EQ(std::string(zudll_getcurrentoperatorname(host.h)), "NEXT");
  }
  EXPECT_GT(counters(host).runs, 0u);
  EXPECT_GE(counters(host).refused[zu::REFUSED_STOP], 3u);
  ASSERT_EQ(host.run(), 1);
  EXPECT_EQ(host.output(), "15\n");

  Host budgeted;
  ASSERT_EQ(budgeted.load("FOR I% = 1 TO 50\nS% = S% + I%\nNEXT I%\nPRINT S%\n"), 0);
  ASSERT_EQ(zudll_setbudget(budgeted.h, 7), 0);
  int stops = 0;
  while (budgeted.run() == 8) ++stops;
  EXPECT_EQ(stops, (1 + 2 * 50 + 1) / 7);
  EXPECT_EQ(budgeted.output(), "1275\n");
  EXPECT_GT(counters(budgeted).runs, 0u);
}

// Under a memory limit the code has an allowance of its own, a share of
// the limit, beside the program's data; past it the code is dropped and
// statements are read until they are compiled again.
TEST(Forms, AllowanceBoundsTheFormsUnderAMemoryLimit) {
  std::string program = "FOR I% = 1 TO 3\n";
  for (int i = 0; i < 400; ++i) program += "X% = X% + " + std::to_string(i) + "\n";
  program += "NEXT I%\nPRINT X%\n";
  Host host;
  ASSERT_EQ(zudll_setmemorylimit(host.h, 20000), 0);
  ASSERT_EQ(host.load(program), 0);
  int found = 0;
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "PRINT", 1, 0, &found), 0);
  ASSERT_EQ(host.run(), 6);
  EXPECT_LE(interp(host).forms.bytes(), 20000u);
  EXPECT_GT(counters(host).runs, 0u);
  EXPECT_GT(counters(host).refused[zu::REFUSED_ROOM], 0u);
  ASSERT_EQ(host.run(), 1);
  EXPECT_EQ(host.output(), std::to_string(3 * (399 * 400 / 2)) + "\n");
}

// A loop whose every pass moves the stamp (DIM) stops compiling its
// statements after two wasted compiles, and reads them from then on.
TEST(Forms, AStampMovingEveryPassStopsTheCompiling) {
  Host host;
  ASSERT_EQ(host.load("FOR I% = 1 TO 200\nDIM A(2)\nX% = X% + 1\nNEXT I%\nPRINT X%\n"), 0);
  ASSERT_EQ(host.run(), 1);
  EXPECT_EQ(host.output(), "200\n");
  EXPECT_LE(counters(host).compiled, 12u);
}

// An outer loop that moves the stamp on each pass (DIM, as a sieve does)
// around an inner loop: the inner loop's statements and the line end its
// NEXT goes back to run many times between two moves, so they are compiled
// again each pass and never taken for wasted compiles.
TEST(Forms, AnInnerLoopRunsFromItsFormsWhileTheOuterMovesTheStamp) {
  const std::string program =
      "FOR R% = 1 TO 20\nDIM C%(50)\nFOR I% = 1 TO 50\nC%(I%) = I%\n"
      "NEXT I%\nS% = S% + C%(50)\nNEXT R%\nPRINT S%\n";
  Host host;
  ASSERT_EQ(host.load(program.c_str()), 0);
  int found = 0;
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "PRINT", 1, 0, &found), 0);
  ASSERT_EQ(host.run(), 6);  // before PRINT, the forms still there
  // Of 20 * 49 * 2 inner statements after each pass's first, nearly all
  // from forms: only each pass's second, when they are compiled, is read.
  EXPECT_GE(counters(host).runs, 20u * 47u * 2u);
  const zu::zu_form *line_end =
      interp(host).forms.find(static_cast<std::uint32_t>(program.find("\nC%(I%)")));
  ASSERT_NE(line_end, nullptr);
  EXPECT_EQ(line_end->kind, zu::zu_form::LINE_END);
  EXPECT_LT(static_cast<int>(line_end->wasted), 2);
  ASSERT_EQ(host.run(), 1);
  EXPECT_EQ(host.output(), "1000\n");
}

// A string built by concatenation onto itself, S$ = S$ + pieces: the
// statement runs from its form, with the same text as reading makes; under
// a memory limit it is read, so that 83 comes where reading raises it.
struct appended {
  std::string output;
  int stop = 0;
  int line = 0;
  std::uint64_t runs = 0;
};
appended append_in_a_loop(bool reference, long long limit) {
  Host host;
  if (reference) apitest::read_every_time(host.h);
  EXPECT_EQ(host.load("B$ = \"-\"\nA$ = \"\"\nFOR I% = 1 TO 300\n"
                      "A$ = A$ + \"ab\" + D2STR$(I% * 2) + B$ + ''\nNEXT I%\n"
                      "PRINT LEN%(A$)\nPRINT A$\n"),
            0);
  if (limit != 0) {
    EXPECT_EQ(zudll_setmemorylimit(host.h, limit), 0);
  }
  appended a;
  a.stop = host.run();
  int column = 0;
  zudll_getstoppos(host.h, &a.line, &column);
  a.output = host.output();
  a.runs = counters(host).runs;
  return a;
}

TEST(Forms, ConcatenationOntoItselfRunsFromItsForm) {
  appended fast = append_in_a_loop(false, 0);
  appended slow = append_in_a_loop(true, 0);
  EXPECT_EQ(fast.stop, 1);
  EXPECT_EQ(fast.output.substr(0, 17), "1747\nab2-ab4-ab6-");
  EXPECT_EQ(fast.output, slow.output);
  EXPECT_GE(fast.runs, 2u * 298u);  // the concatenation and NEXT
  // A limit that the growing string passes: the same error at the same
  // place, whether forms are kept or not.
  appended limited = append_in_a_loop(false, 4000);
  appended limited_slow = append_in_a_loop(true, 4000);
  EXPECT_EQ(limited.stop, -83);
  EXPECT_EQ(limited.stop, limited_slow.stop);
  EXPECT_EQ(limited.line, limited_slow.line);
  EXPECT_EQ(limited.output, limited_slow.output);
}

// PRINT runs from its form: numbers, literals, tabs and the line end as
// reading writes them; a write to a failed stream raises 81 where reading
// does (/dev/full fails the write of a full buffer, lines left open here).
struct printed {
  std::string output;
  int stop = 0;
  int line = 0;
  int column = 0;
  std::uint64_t runs = 0;
};
printed print_in_a_loop(bool reference, const char *program) {
  Host host;
  if (reference) apitest::read_every_time(host.h);
  EXPECT_EQ(host.load(program), 0);
  printed p;
  p.stop = host.run();
  zudll_getstoppos(host.h, &p.line, &p.column);
  p.output = host.output();
  p.runs = counters(host).runs;
  return p;
}

TEST(Forms, PrintRunsFromItsFormAndFailsWhereReadingFails) {
  const char *to_console =
      "FOR I% = 1 TO 4\nPRINT I%, I% / 2; \"x\"; -I% * 1.5;\nPRINT \" \"; 2\nNEXT I%\n";
  printed fast = print_in_a_loop(false, to_console);
  printed slow = print_in_a_loop(true, to_console);
  EXPECT_EQ(fast.output, "1\t0x-1.5 2\n2\t1x-3 2\n3\t1x-4.5 2\n4\t2x-6 2\n");
  EXPECT_EQ(fast.output, slow.output);
  EXPECT_GE(fast.runs, 3u * 3u);

  const char *to_full =
      "OPEN \"/dev/full\" FOR OUTPUT AS FILE #1\n"
      "FOR I% = 1 TO 100000\nPRINT #1; I%, \"x\"; I% * 2;\nNEXT I%\n";
  printed full = print_in_a_loop(false, to_full);
  printed full_slow = print_in_a_loop(true, to_full);
  EXPECT_EQ(full.stop, -81);
  EXPECT_EQ(full.stop, full_slow.stop);
  EXPECT_EQ(full.line, full_slow.line);
  EXPECT_EQ(full.column, full_slow.column);
  EXPECT_GT(full.runs, 0u);
}

// CLOSE runs from its code and, where a file's final write fails (the
// channel's line left open on /dev/full), raises 81 where reading does:
// after the list, or on CLOSE alone's line end, with every channel closed.
TEST(Forms, CloseRunsFromItsCodeAndFailsWhereReadingFails) {
  const char *programs[] = {
      "FOR I% = 1 TO 3\nIF I% < 3 THEN OPEN \"/dev/null\" FOR OUTPUT AS FILE #1\n"
      "IF I% = 3 THEN OPEN \"/dev/full\" FOR OUTPUT AS FILE #1\n"
      "PRINT #1; I%;\nCLOSE 2, #1, #I% + 4\nPRINT I%\nNEXT I%\n",
      "FOR I% = 1 TO 3\nIF I% < 3 THEN OPEN \"/dev/null\" FOR OUTPUT AS FILE #7\n"
      "IF I% = 3 THEN OPEN \"/dev/full\" FOR OUTPUT AS FILE #7\n"
      "PRINT #7; I%;\nCLOSE\nPRINT I%\nNEXT I%\n",
  };
  for (const char *program : programs) {
    printed fast = print_in_a_loop(false, program);
    printed slow = print_in_a_loop(true, program);
    EXPECT_EQ(fast.output, "1\n2\n") << program;
    EXPECT_EQ(fast.stop, -81) << program;
    EXPECT_EQ(fast.stop, slow.stop) << program;
    EXPECT_EQ(fast.line, slow.line) << program;
    EXPECT_EQ(fast.column, slow.column) << program;
    EXPECT_GT(fast.runs, 0u) << program;
  }
}

// OPEN and KILL run from their code; where the host then takes file
// access away or sets a memory limit the channel's record or the name's
// value does not fit, their code refuses and reading raises 84 on the
// keyword, or 83, as it always did.
TEST(Forms, OpenAndKillRunFromTheirCodeAndRefuseWhereReadingRaises) {
  const char *programs[] = {
      "FOR I% = 1 TO 6\nOPEN \"/dev/null\" FOR OUTPUT AS FILE #I% / 2\nPRINT #I% / 2; I%\n"
      "NEXT I%\nPRINT I%\n",
      "FOR I% = 1 TO 6\nKILL \"no-such-file.txt\"\nPRINT I%;\nNEXT I%\nPRINT I%\n",
  };
  for (const char *program : programs) {
    for (int change = 0; change < 2; ++change) {
      std::string stops[2];
      std::uint64_t runs = 0;
      for (int reference = 0; reference < 2; ++reference) {
        Host host;
        if (reference != 0) apitest::read_every_time(host.h);
        ASSERT_EQ(host.load(program), 0);
        ASSERT_EQ(zudll_setbudget(host.h, 8), 0);
        for (int run = 0; run < 4; ++run) {
          int stop = host.run();
          int line = 0, column = 0;
          zudll_getstoppos(host.h, &line, &column);
          stops[reference] += std::to_string(stop) + "@" + std::to_string(line) + ":" +
                              std::to_string(column) + " ";
          if (stop != 8) break;
          if (change == 0) ASSERT_EQ(zudll_setfileaccess(host.h, ZU_FILES_NONE), 0);
          else ASSERT_EQ(zudll_setmemorylimit(host.h, 1), 0);
        }
        if (reference == 0) runs = counters(host).runs;
      }
      EXPECT_EQ(stops[0], stops[1]) << program << change;
      EXPECT_GT(runs, 0u) << program << change;
      if (change == 0) {
        EXPECT_NE(stops[0].find("-84@2:1 "), std::string::npos) << stops[0];
      }
    }
  }
}

// RANDOMIZE run from its code seeds RND from the clock, as reading does.
TEST(Forms, RandomizeFromItsCodeSeedsFromTheClock) {
  Host host;
  ASSERT_EQ(host.load("FOR I% = 1 TO 5\nRANDOMIZE\nNEXT I%\n"), 0);
  std::time_t before = std::time(nullptr);
  ASSERT_EQ(host.run(), 1);
  std::time_t after = std::time(nullptr);
  const std::uint32_t state = zu::random_state();
  EXPECT_GE(counters(host).runs, 4u);
  bool seeded = false;
  for (std::time_t t = before; t <= after; ++t) {
    zu::random_seed(static_cast<std::uint32_t>(t));
    seeded = seeded || zu::random_state() == state;
  }
  EXPECT_TRUE(seeded);
}

// Reading copies a string scalar's value up to a zero and at most 4095
// characters: a concatenation onto a target or of a piece holding a zero,
// or onto a target past that length, gives what reading gives.
TEST(Forms, ConcatenationCopiesAsReadingCopies) {
  const std::string programs[] = {
      std::string("A$ = \"\"\nFOR I% = 1 TO 30\nA$ = A$ + \"ab") + '\0' +
          "cd\" + D2STR$(I%)\nNEXT I%\nPRINT LEN%(A$); A$\n",
      "B$ = \"xyz\"\nA$ = \"\"\nFOR I% = 1 TO 1500\nA$ = A$ + \"abc\" + B$\nNEXT I%\n"
      "PRINT LEN%(A$)\n",
  };
  for (const std::string &program : programs) {
    std::string outputs[2];
    for (int reference = 0; reference < 2; ++reference) {
      Host host;
      if (reference) apitest::read_every_time(host.h);
      ASSERT_EQ(host.load(program), 0);
      EXPECT_EQ(host.run(), 1);
      outputs[reference] = host.output();
    }
    EXPECT_EQ(outputs[0], outputs[1]);
  }
}

// Strings compared by IF and written by PRINT run from their forms after
// the first pass: no statement of the loop is read again.
TEST(Forms, StringsInIfAndPrintRunFromTheirForms) {
  const char *program =
      "DIM S$(3)\nS$(1) = \"a\"\nS$(2) = \"bc\"\nA$ = \"bc\"\nB$ = \"x\"\n"
      "FOR I% = 1 TO 60\n"
      "IF A$ = \"bc\" THEN N% = N% + 1\n"
      "IF A$ < B$ THEN N% = N% + 1\n"
      "IF S$(I% - I% / 3 * 3 + 1) >= D2STR$(I%) THEN N% = N% + 1\n"
      "PRINT A$; S$(2), D2STR$(I% * 0.5);\n"
      "PRINT \"|\"; B$,\n"
      "NEXT I%\nPRINT N%\n";
  std::string outputs[2];
  for (int reference = 0; reference < 2; ++reference) {
    Host host;
    if (reference) apitest::read_every_time(host.h);
    ASSERT_EQ(host.load(program), 0);
    ASSERT_EQ(host.run(), 1);
    outputs[reference] = host.output();
    if (reference) break;
    const zu::zu_tarvo &t = interp(host);
    EXPECT_EQ(t.reads.statements, t.reads.first);  // nothing read after its first run
    EXPECT_GE(counters(host).runs, 59u * 6u);
    for (unsigned r = 0; r < zu::kRefusalReasons; ++r) EXPECT_EQ(counters(host).refused[r], 0u);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

// IF I% < N% THEN GOTO 10 compares its scalars in one operation that
// reads them in place.
TEST(Forms, CompareAndJumpIsOneOperation) {
  Host host;
  const std::string program = "N% = 100\nI% = 0\n10 I% = I% + 1\nIF I% < N% THEN GOTO 10\n";
  ASSERT_EQ(host.load(program), 0);
  ASSERT_EQ(host.run(), 1);  // the label keeps the forms
  const zu::zu_form *f = interp(host).forms.find(static_cast<std::uint32_t>(program.find("IF")));
  ASSERT_NE(f, nullptr);
  // The compare and its two data slots, then the end every form has; the
  // fusing pass leaves the right operand's slot as the compare reads it.
  ASSERT_EQ(f->count, 4u);
  EXPECT_EQ(f->ops()[0].code, zu::OP_IF_SCALAR);
  EXPECT_EQ(f->ops()[1].code, zu::OP_SCALAR);
  EXPECT_EQ(f->ops()[2].code, zu::OP_IF);
  EXPECT_EQ(f->ops()[3].code, zu::OP_END);
  EXPECT_GE(counters(host).runs, 98u * 3u);
}

// A string scalar is copied up to a zero and at most 4095 characters, a
// literal whole: IF and PRINT from their forms see what reading sees.
TEST(Forms, StringsCompareAndPrintAsReadingCopies) {
  const std::string program =
      std::string("A$ = \"ab") + '\0' +
      "cd\"\nB$ = \"\"\nC$ = \"\"\n"
      "FOR I% = 1 TO 1100\nB$ = B$ + \"wxyz\"\nC$ = C$ + \"wxyz\"\nNEXT I%\n"
      "C$ = C$ + \"!\"\n"
      "FOR I% = 1 TO 5\n"
      "IF A$ = \"ab\" THEN PRINT \"cut\";\n"
      "IF A$ = \"ab" +
      '\0' +
      "cd\" THEN PRINT \"whole\";\n"
      "IF B$ = C$ THEN PRINT \"long\";\n"
      "PRINT A$; LEN%(B$); B$\n"
      "NEXT I%\n";
  std::string outputs[2];
  for (int reference = 0; reference < 2; ++reference) {
    Host host;
    if (reference) apitest::read_every_time(host.h);
    ASSERT_EQ(host.load(program), 0);
    EXPECT_EQ(host.run(), 1);
    outputs[reference] = host.output();
  }
  EXPECT_EQ(outputs[0].substr(0, 15), "cutlongab4095wx");
  EXPECT_EQ(outputs[0], outputs[1]);
}

// A FOR entered again renews its record from its form: an inner loop
// with a limit that changes runs from its forms, the FOR included.
TEST(Forms, AForEnteredAgainRunsFromItsForm) {
  const char *program =
      "S% = 0\nT = 0\nFOR R% = 1 TO 50\nFOR I% = R% TO R% * 2 STEP 2\nS% = S% + I%\nNEXT I%\n"
      "FOR X = 0.5 TO R% / 10.0\nT = T + X\nNEXT X\nNEXT R%\nPRINT S%; T\n";
  std::string outputs[2];
  for (int reference = 0; reference < 2; ++reference) {
    Host host;
    if (reference) apitest::read_every_time(host.h);
    ASSERT_EQ(host.load(program), 0);
    ASSERT_EQ(host.run(), 1);
    outputs[reference] = host.output();
    if (reference) break;
    const zu::zu_tarvo &t = interp(host);
    // The X loop does not run while R% / 10 is below 0.5: its form
    // refuses and reading skips it (R% 2 to 4; R% 1 is its first run).
    EXPECT_EQ(t.reads.statements - t.reads.first, 3u);
    EXPECT_EQ(t.reads.again[3], 3u);  // FOR
    EXPECT_EQ(counters(host).refused[zu::REFUSED_STEP], 3u);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

}  // namespace
