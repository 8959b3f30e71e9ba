// meter_test.cpp - the memory account of an instance balances: whatever a
// program made, also when a statement failed half-way (83 included), is
// given back when the program's data is cleared, so no run drifts the count.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/zu_err.h"
#include "interp/zu_tarvo.h"

using namespace zu;

namespace {

// Runs `program` in an instance under `limit`, then clears everything the
// program holds; returns the error of the run (0 if none) and leaves the
// count of bytes still held in `left`.
int run_and_clear(const std::string &program, std::uint64_t limit, std::uint64_t &left,
                  std::uint64_t *peak = nullptr) {
  std::ostringstream out;
  std::istringstream in;
  zu_tarvo t(nullptr, &out, &in);
  t.meter.limit = limit;
  zu_meter_scope metering(t.meter);
  std::istringstream text(program);
  int code = 0;
  try {
    t.load(&text, true);
    t.run();
  } catch (const zu_err &e) {
    code = e.code();
  }
  if (peak) *peak = t.meter.used;
  EXPECT_TRUE(t.clear_program_state(true));
  left = t.meter.used;
  t.program_lexer.attach(nullptr);
  return code;
}

TEST(Meter, EverythingIsGivenBack) {
  const char *programs[] = {
      "A = 1\nB$ = \"abc\" + \"def\"\nDIM C(10, 10)\nDIM D$(5)\nD$(2) = B$ + B$\n",
      "DIM A(3)\nDIM A(30)\nDIM A(3)\nS$ = \"x\"\nS$ = S$ + S$ + S$\nS$ = \"\"\n",
      "GOSUB 10\nGOTO 30\n10 GOSUB 20\n20 FOR I = 1 TO 3\nFOR J = 1 TO 2\nNEXT J\nNEXT I\n"
      "N% = LEN%(\"abcdef\" + D2STR$(12))\nRETURN\n30 X = 1\n",
      "FOR A$ = \"a\" TO \"b\"\nX = 1\n",
      "DIM A$(100)\nFOR I = 1 TO 100\nA$(I) = \"0123456789\" + D2STR$(I)\nNEXT I\n",
  };
  for (const char *p : programs) {
    std::uint64_t left = 1, peak = 0;
    EXPECT_EQ(run_and_clear(p, 0, left, &peak), 0) << p;
    EXPECT_GT(peak, 0u) << p;
    EXPECT_EQ(left, 0u) << p;
  }
}

// Refused half-way: the string being built, the array not made, the return
// point not pushed are all given back or never counted.
TEST(Meter, RefusalsLeaveNothingCounted) {
  const char *programs[] = {
      "DIM A$(1000)\nFOR I = 1 TO 1000\nA$(I) = \"0123456789012345678901234567890\"\nNEXT I\n",
      "A = 1\nDIM B(100000)\n",
      "\n10 GOSUB 10\n",
      "S$ = \"0123456789\"\n10 S$ = S$ + S$\nT$ = T$ + S$\nGOTO 10\n",
  };
  for (const char *p : programs) {
    std::uint64_t left = 1;
    EXPECT_EQ(run_and_clear(p, 20000, left), E_MEMORY_LIMIT) << p;
    EXPECT_EQ(left, 0u) << p;
  }
}

}  // namespace
