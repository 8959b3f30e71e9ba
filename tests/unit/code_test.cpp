// code_test.cpp - what code the statements of a loop make once they have
// run twice, as a form listing (one line per operation run), and that the
// fast paths the machine relies on are there: losing one fails here.
#include <gtest/gtest.h>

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
      {"", "S = 2 * S - K",
       "NUMBER 2\nFLOAT_ARITH_S * S\nFLOAT_ARITH_S - K\nSTORE_SCALAR S\nEND\n"},
      // A power stays with the general operations.
      {"", "X% = Y% ^ 2", "INT_SCALAR Y%\nARITH_NUMBER ^ 2\nSTORE_SCALAR X%\nEND\n"},
  };
  for (const code_case &c : cases) EXPECT_EQ(code_of(c.setup, c.statement), c.code) << c.statement;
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
