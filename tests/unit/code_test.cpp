// code_test.cpp - what code the statements of a loop make once they have
// run twice, as a form listing (one line per operation run), and that the
// fast paths the machine relies on are there: losing one fails here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../api/host_fixture.h"
#include "api/registry.h"
#include "interp/form_listing.h"
#include "interp/zu_tarvo.h"
#include "reference_mode.h"

using apitest::Host;

namespace {

zu::zu_tarvo &interp(const Host &host) { return *zu::find_instance(host.h)->interpreter; }

// The listing of the form of `statement`, the body of a loop run a few
// times; the run stops on its budget, so the forms are still there.
std::string code_of(const std::string &setup, const std::string &statement) {
  Host host;
  std::string program =
      "Y% = 5\nZ% = 2\nS = 0\nK = 1.5\n" + setup + "FOR K% = 1 TO 50\n" + statement + "\nNEXT K%\n";
  EXPECT_EQ(host.load(program), 0);
  EXPECT_EQ(zudll_setbudget(host.h, 20), 0);
  EXPECT_EQ(host.run(), 8) << statement;  // the budget's stop, some passes on
  std::size_t at = program.find(statement);
  const zu::zu_form *f = interp(host).forms.find(static_cast<std::uint32_t>(at));
  if (f == nullptr || f->state != zu::zu_form::READY) return "no code";
  return zu::list_form(*f);
}

struct code_case {
  const char *setup;
  const char *statement;
  const char *code;
};

// Each shape a loop is made of, and what it must become. A listing that
// grows an operation here is a fast path lost.
TEST(Code, StatementsMakeTheirFusedOperations) {
  const code_case cases[] = {
      {"", "X% = X% + 1", "INT_SET_SK X% = X% + 1\nEND\n"},
      {"", "X% = Y% - 3", "INT_SET_SK X% = Y% - 3\nEND\n"},
      {"", "X% = Y% * Z%", "INT_SET_SS X% = Y% * Z%\nEND\n"},
      {"", "LET X% = X% + 1", "END\n"},  // LET only leads to the assignment's own code
      {"DIM A%(9)\n", "A%(K%) = A%(K%) + 1",
       "SELECT_S A%(K%)\nELEMENT_S A%(K%)\nINT_ADD_K 1\nSTORE_ELEMENT A%\nEND\n"},
      {"DIM C%(9)\n", "C%(K%) = 1", "ELEMENT_SET_SK C%(K%) = 1\nEND\n"},
      {"", "S% = S% + K% * 3 - K% / 7 * 7",
       "INT_SCALAR S%\nINT_PUSH_SK K% * 3\nINT_ADD\nINT_PUSH_SK K% / 7\nINT_MUL_K 7\n"
       "INT_SUB\nINT_STORE S%\nEND\n"},
      {"", "S = S + K * 0.5 - K / 4",
       "FLOAT_SCALAR S\nFLOAT_PUSH_SK K * 0.5\nFLOAT_ADD\nFLOAT_PUSH_SK K / 4\nFLOAT_SUB\n"
       "FLOAT_STORE S\nEND\n"},
      {"", "S = (K + 2.5) / (S - 1)",
       "FLOAT_PUSH_SK K + 2.5\nFLOAT_PUSH_SK S - 1\nFLOAT_DIV\nFLOAT_STORE S\nEND\n"},
      {"", "S = 2 * S - K",
       "NUMBER 2\nFLOAT_ARITH_S * S\nFLOAT_ARITH_S - K\nSTORE_SCALAR S\nEND\n"},
      // A power stays with the general operations.
      {"", "X% = Y% ^ 2", "INT_SCALAR Y%\nARITH_NUMBER ^ 2\nSTORE_SCALAR X%\nEND\n"},
  };
  for (const code_case &c : cases) EXPECT_EQ(code_of(c.setup, c.statement), c.code) << c.statement;
}

// The strings a statement runs in one step: the operands of IF and the
// items of PRINT (a literal, a string scalar or element, D2STR$ of a
// number), the pieces of S$ = S$ + piece + ... and the literal name of
// OPEN and KILL, read by the expression grammar like any other expression.
// Every other spelling of a string, however close (brackets, a sign, an
// operator after it, the target not first), has no code and is read.
TEST(Code, StringOperandsAndPiecesComeFromTheExpressionGrammar) {
  const char *strings = "A$ = \"ab\"\nB$ = \"x\"\nDIM C$(60)\n";
  const code_case cases[] = {
      {strings, "A$ = A$ + \"ab\" + D2STR$(K%)",
       "PIECE_LITERAL @86 2\nINT_SCALAR K%\nPIECE_TEXT\nAPPEND A$\nEND\n"},
      {strings, "A$ = A$ + B$ + A$ + D2STR$(K% * 2 + Y%)",
       "PIECE_SCALAR B$\nPIECE_SCALAR A$\nINT_PUSH_SK K% * 2\nINT_ARITH_S + Y%\nPIECE_TEXT\nAPPEND "
       "A$\nEND\n"},
      {strings, "A$ = A$ + D2STR$(LEN%(D2STR$(K%)))",
       "INT_SCALAR K%\nTEXT\nLENGTH\nPIECE_TEXT\nAPPEND A$\nEND\n"},
      {strings, "A$ = A$", "no code"},
      {strings, "A$ = \"a\" + A$", "no code"},
      {strings, "A$ = B$ + A$", "no code"},
      {strings, "A$ = (A$) + \"a\"", "no code"},
      {strings, "A$ = A$ + (\"a\")", "no code"},
      {strings, "A$ = A$ + \"a\" + (D2STR$(1))", "no code"},
      {strings, "A$ = A$ + C$(K%)", "no code"},
      {strings, "IF A$ = \"ab\" THEN X% = 1", "?\nEND\n"},
      {strings, "IF C$(K%) < A$ THEN X% = 1", "INT_SCALAR K%\n?\nEND\n"},
      {strings, "IF D2STR$(K% + 1) <> B$ THEN X% = 1", "INT_PUSH_SK K% + 1\n?\nEND\n"},
      {strings, "IF LEN%(D2STR$(K%)) = 1 THEN X% = 1",
       "INT_SCALAR K%\nTEXT\nLENGTH\nINT_IF_K 1 2 @103 @110\nEND\n"},
      {strings, "IF (A$) = \"ab\" THEN X% = 1", "no code"},
      {strings, "IF A$ + \"b\" = \"ab\" THEN X% = 1", "no code"},
      {strings, "IF A$ = B$ + \"b\" THEN X% = 1", "no code"},
      {strings, "PRINT \"k\"; K%; A$; C$(K%); D2STR$(K% * 2),",
       "PRINT_TO console\nINT_SCALAR K%\nINT_SCALAR K%\nINT_PUSH_SK K% * 2\n?\nPRINT_TEXT @82 "
       "1\nPRINT_NUMBER 0\n?\n?\n?\nPRINT_TAB\nEND\n"},
      {strings, "PRINT \"a\" \"b\";", "no code"},
      {strings, "PRINT A$ + \"b\";", "no code"},
      {strings, "PRINT (\"a\");", "no code"},
      {strings, "KILL \"no-such-file.txt\" + \"\"", "no code"},
      {strings, "KILL (\"no-such-file.txt\")", "no code"},
      {strings, "PRINT LEN%(D2STR$(K%)); -K%;",
       "PRINT_TO console\nINT_SCALAR K%\nTEXT\nLENGTH\nINT_SCALAR K%\nNEGATE\nPRINT_NUMBER "
       "0\nPRINT_NUMBER 1\nEND\n"},
  };
  for (const code_case &c : cases) EXPECT_EQ(code_of(c.setup, c.statement), c.code) << c.statement;
}

// The statements on the program's state are one operation each; DATA is
// passed over by its form's end alone, and the channels of CLOSE and OPEN
// are numbers computed before the one operation that closes or opens.
TEST(Code, ProgramStateStatementsMakeOneOperation) {
  const code_case cases[] = {
      {"DATA 1, 2\n", "RESTORE", "RESTORE\nEND\n"},
      {"", "RANDOMIZE", "RANDOMIZE\nEND\n"},
      {"", "DATA 7, \"x\"", "END\n"},
      {"", "CLOSE", "CLOSE all\nEND\n"},
      {"", "CLOSE #K%", "INT_SCALAR K%\nCLOSE 1\nEND\n"},
      {"", "CLOSE #K% + 10, 3, #Y%",
       "INT_PUSH_SK K% + 10\nNUMBER 3\nINT_SCALAR Y%\nCLOSE 3\nEND\n"},
      // A channel a function without a direct form gives is read: no
      // operation follows a call in code.
      {"", "CLOSE #K%, RND", "no code"},
      // OPEN: the channel's number, then the mode and the name's length.
      {"", "OPEN \"/dev/null\" FOR OUTPUT AS FILE #K% + 1",
       "INT_PUSH_SK K% + 1\nOPEN OUTPUT 9\nEND\n"},
      {"", "OPEN \"/dev/null\" FOR INPUT AS FILE #3", "NUMBER 3\nOPEN INPUT 9\nEND\n"},
      // KILL of one literal name: the name's length; a list is read.
      {"", "KILL \"no-such-file.txt\"", "KILL 16\nEND\n"},
      {"", "KILL \"no-such-file.txt\", \"no-such-file.txt\"", "no code"},
      // A name that is a string expression is read.
      {"", "OPEN \"/dev/\" + \"null\" FOR INPUT AS FILE #3", "no code"},
  };
  for (const code_case &c : cases) EXPECT_EQ(code_of(c.setup, c.statement), c.code) << c.statement;
}

// STOP and END run again only where a run stopped before them (here the
// budget of one statement a run): the second time they run from code, with
// the stops, the places after them, the keyword and the output of reading.
TEST(Code, StopAndEndRunFromCodeAsReadingRunsThem) {
  const std::string program = "X% = 1\nSTOP\nPRINT 5\nEND PRINT 6\nPRINT 7\n";
  struct runs {
    std::string stops, output;
    std::uint64_t from_code = 0;
    std::string stop_code;  // STOP's code after the run that ran it
  } fast, slow;
  for (runs *r : {&fast, &slow}) {
    Host host;
    if (r == &slow) apitest::read_every_time(host.h);
    ASSERT_EQ(host.load(program), 0);
    ASSERT_EQ(zudll_setbudget(host.h, 1), 0);
    for (int i = 0; i < 6; ++i) {
      int stop = host.run();
      int line = 0, column = 0;
      zudll_getstoppos(host.h, &line, &column);
      r->stops +=
          std::to_string(stop) + "@" + std::to_string(line) + ":" + std::to_string(column) + " ";
      if (i == 1) {
        const zu::zu_form *f =
            interp(host).forms.find(static_cast<std::uint32_t>(program.find("STOP")));
        r->stop_code = f != nullptr ? zu::list_form(*f) : "no code";
      }
      if (stop != 8) break;
    }
    r->output = host.output();
    r->from_code = interp(host).forms.counters.runs;
  }
  EXPECT_EQ(fast.stops, slow.stops);
  EXPECT_EQ(fast.output, slow.output);
  EXPECT_EQ(fast.output, "5\n");
  EXPECT_EQ(fast.stop_code, "STOP\nEND\n");
  EXPECT_EQ(fast.from_code, 3u);  // STOP, the PRINT after it and END
}

// The listing of the form at `statement` in `program`, after a budget of
// `budget` statements.
std::string code_at(const std::string &program, const std::string &statement, int budget) {
  Host host;
  EXPECT_EQ(host.load(program), 0);
  EXPECT_EQ(zudll_setbudget(host.h, budget), 0);
  EXPECT_EQ(host.run(), 8) << statement;
  std::size_t at = program.find(statement);
  const zu::zu_form *f = interp(host).forms.find(static_cast<std::uint32_t>(at));
  if (f == nullptr || f->state != zu::zu_form::READY) return "no code";
  return zu::list_form(*f);
}

// Compare and jump on integers: the relation's code, then where the IF goes
// when it holds and when not.
TEST(Code, IntegerComparisonsJumpInOneOperation) {
  const std::string loop = "I% = 0\nN% = 90\n10 I% = I% + 1\n";
  struct {
    const char *statement;
    const char *code;
  } cases[] = {
      {"IF I% - I% / 3 * 3 = 0 THEN GOTO 10",
       "INT_SCALAR I%\nINT_PUSH_SK I% / 3\nINT_MUL_K 3\nINT_SUB\nINT_IF_K 0 2 @"},
      {"IF I% > N% / I% THEN GOTO 10", "INT_SCALAR I%\nINT_PUSH_SS N% / I%\nINT_IF 1 @"},
  };
  for (const auto &c : cases) {
    std::string program = loop + c.statement + "\nIF I% < 80 THEN GOTO 10\n";
    std::string code = code_at(program, c.statement, 40);
    EXPECT_EQ(code.substr(0, std::strlen(c.code)), c.code) << c.statement;
  }
  // A float on either side keeps the general comparison.
  std::string program = loop + "IF I% < 80.5 THEN GOTO 10\n";
  EXPECT_EQ(code_at(program, "IF I%", 40).find("INT_IF"), std::string::npos);
}

TEST(Code, NextOfAnIntegerCounterIsOneOperation) {
  Host host;
  std::string program = "FOR K% = 1 TO 5\nS% = S% + K%\nNEXT K%\n";
  ASSERT_EQ(host.load(program), 0);
  ASSERT_EQ(zudll_setbudget(host.h, 8), 0);
  ASSERT_EQ(host.run(), 8);
  const zu::zu_form *f = interp(host).forms.find(static_cast<std::uint32_t>(program.find("NEXT")));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(zu::list_form(*f), "NEXT K%\nEND\n");
}

// The fused operations give what reading gives, at the edges of their
// rules: wrapping integers, conversions to the target's kind, an integer
// counter passing its limit, and the errors of the statements they stand
// for, raised by reading in the pass that meets them.
TEST(Code, FusedOperationsAgreeWithReading) {
  const char *programs[] = {
      "X% = 2147483000\nFOR K% = 1 TO 5\nX% = X% + 300\nF = K% * 3\nG% = F * 2.5\n"
      "NEXT K%\nPRINT X%; F; G%\n",
      "DIM A%(3)\nFOR K% = 1 TO 6\nA%(K%) = A%(K%) + K%\nPRINT A%(K%)\nNEXT K%\n",
      "DIM C(3)\nFOR K% = 1 TO 6\nC(K%) = 1\nPRINT K%\nNEXT K%\n",
      "Z% = 3\nFOR K% = 1 TO 6\nZ% = Z% - 1\nX% = K% / Z%\nPRINT X%\nNEXT K%\n",
      "S = 1000000.5\nFOR K = 1 TO 8\nS = S * 40000 - K / 4\nPRINT S\nNEXT K\n",
      "FOR K% = 10 TO 1 STEP -3\nPRINT K%\nNEXT K%\n",
      "FOR K = 1 TO 2 STEP 0.25\nPRINT K\nNEXT K\n",
      // A float scalar and a number, each operator; a float counter with an
      // integer step and limit, up, down, near the last exact integer, and
      // moved by the program.
      "S = 7.5\nFOR K = 1 TO 6\nA = S + 0.5\nB = S - 0.25\nC = S * 1.5\nD = S / 4\n"
      "S = A + B - C * D\nPRINT S; A; B; C; D\nNEXT K\n",
      "FOR K = 5 TO -2 STEP -2\nPRINT K\nNEXT K\nPRINT K\n",
      "FOR K = 16777210 TO 16777214\nPRINT K\nNEXT K\nPRINT K\n",
      "FOR K = 0.5 TO 4\nK = K + 0.25\nPRINT K\nNEXT K\nPRINT K\n",
      "N% = 3\nFOR K = 1 TO N% STEP 1\nN% = 5\nPRINT K\nNEXT K\n",
      // Integer compare and jump at the ends of the range, and a kind
      // changed under it by the program: refused there, read alike.
      "I% = 2147483640\n10 I% = I% + 1\nIF I% > 2147483645 THEN PRINT I%\n"
      "IF I% < 2147483647 THEN GOTO 10\nPRINT I%\n",
      "I% = -5\nN% = 3\n10 I% = I% + 1\nIF I% - I% / 3 * 3 = 0 THEN PRINT I%\n"
      "IF I% <> N% THEN GOTO 10\nPRINT I%\n",
      "I% = 0\nN% = 6\n10 I% = I% + 1\nIF I% >= N% / I% THEN PRINT I%\n"
      "IF I% <= N% THEN GOTO 10\n",
      "DIM C%(9)\nI% = 0\n10 I% = I% + 1\nC%(I%) = I% / 2\nIF C%(I%) = 2 THEN PRINT I%\n"
      "IF I% < 9 THEN GOTO 10\nIF C%(0) = 1 THEN PRINT 1\n",
      "I% = 0\nN% = 1\n10 I% = I% + 1\nIF I% = 4 THEN N% = 0\nIF I% < 6 / N% THEN GOTO 10\n",
  };
  for (const char *program : programs) {
    Host fast;
    Host reference;
    apitest::read_every_time(reference.h);
    ASSERT_EQ(fast.load(program), 0) << program;
    ASSERT_EQ(reference.load(program), 0) << program;
    int stop = fast.run();
    EXPECT_EQ(reference.run(), stop) << program;
    EXPECT_EQ(fast.output(), reference.output()) << program;
    int fast_line = 0, fast_column = 0, line = 0, column = 0;
    zudll_geterrorpos(fast.h, &fast_line, &fast_column);
    zudll_geterrorpos(reference.h, &line, &column);
    EXPECT_EQ(fast_line, line) << program;
    EXPECT_EQ(fast_column, column) << program;
    EXPECT_GT(interp(fast).forms.counters.runs, 0u) << program;
  }
}

}  // namespace
