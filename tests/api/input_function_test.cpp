// input_function_test.cpp - console input from a host function
// (zudll_setinfn): when the library asks for a line, and what it does with
// the end of the input; and the checker's interface (zudll_check).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using apitest::Host;

// Hands out its lines one per call and counts the calls; 0 after the last.
struct typist {
  std::vector<std::string> lines;
  std::size_t next = 0;
  int calls = 0;
};

int type_line(void *userdata, char *buffer, int size) {
  auto *t = static_cast<typist *>(userdata);
  ++t->calls;
  if (t->next == t->lines.size()) return 0;
  const std::string &l = t->lines[t->next++];
  int n = static_cast<int>(l.size()) < size ? static_cast<int>(l.size()) : size;
  l.copy(buffer, static_cast<std::size_t>(n));
  return n;
}

// A line is asked for only when a character must be consumed: INPUT A
// answered by one line does not ask for the next (a terminal would wait),
// INPUT A, B asks for a second line when the first held one value, and an
// INPUT that leaves part of a line unread lets the next INPUT read it.
TEST(InputFunction, AsksForALineOnlyWhenAVariableWaits) {
  Host host;
  typist t{{"5\n", "3, 4\n", "6\n", "7, \"Ada Lovelace\"\n"}};
  ASSERT_EQ(zudll_setinfn(host.h, type_line, &t), 0);
  ASSERT_EQ(host.load("INPUT A\nPRINT A\n"), 0);
  EXPECT_EQ(host.run_to_end(), ZU_ENDFILEEND);
  EXPECT_EQ(t.calls, 1);
  ASSERT_EQ(host.load("INPUT B, C\nINPUT D, E\nINPUT N$\n"), 0);
  EXPECT_EQ(host.run_to_end(), ZU_ENDFILEEND);
  EXPECT_EQ(host.f("B"), 3.0f);
  EXPECT_EQ(host.f("C"), 4.0f);
  EXPECT_EQ(host.f("D"), 6.0f);
  EXPECT_EQ(host.f("E"), 7.0f);
  EXPECT_EQ(host.s("N$"), "Ada Lovelace");
  EXPECT_EQ(t.calls, 4);
}

TEST(InputFunction, EndOfInputIsFinal) {
  Host host;
  typist t{{"1\n"}};
  ASSERT_EQ(zudll_setinfn(host.h, type_line, &t), 0);
  ASSERT_EQ(host.load("B = 9\nINPUT A, B\nINPUT C\nINPUT D\nPRINT A; B\n"), 0);
  EXPECT_EQ(host.run_to_end(), ZU_ENDFILEEND);
  EXPECT_EQ(host.output(), "19\n");
  EXPECT_EQ(t.calls, 2);  // the end was reported once and never asked again
}

TEST(InputFunction, StringsRunOnOverLinesAndFailAtTheEnd) {
  Host host;
  typist t{{"\"two\n", "lines\"\n", "\"open\n"}};
  ASSERT_EQ(zudll_setinfn(host.h, type_line, &t), 0);
  ASSERT_EQ(host.load("INPUT S$\nINPUT T$\n"), 0);
  EXPECT_EQ(host.run_to_end(), -ZU_E_NO_QUOTE);
  EXPECT_EQ(host.s("S$"), "two\nlines");
}

TEST(InputFunction, NullFunctionIsEndedInputAndUnknownHandleIsRefused) {
  Host host;
  ASSERT_EQ(zudll_setinfn(host.h, nullptr, nullptr), 0);
  ASSERT_EQ(host.load("A = 2\nINPUT A\nPRINT A\n"), 0);
  EXPECT_EQ(host.run_to_end(), ZU_ENDFILEEND);
  EXPECT_EQ(host.output(), "2\n");
  EXPECT_EQ(zudll_setinfn(0, type_line, nullptr), ZU_E_READ_STREAM);
}

void collect(void *list, int line, int column, int code, const char *message) {
  static_cast<std::vector<std::string> *>(list)->push_back(
      std::to_string(line) + ":" + std::to_string(column) + " " + std::to_string(code) + " " +
      message);
}

// Lengths, a null text, a null function and bytes no program holds.
TEST(Checker, TakesAnyTextAndCounts) {
  std::vector<std::string> found;
  int errors = -1, warnings = -1;
  EXPECT_EQ(zudll_check(nullptr, 5, collect, &found, &errors, &warnings), 0);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(errors + warnings, 0);
  const char text[] = "IF 1 > 0 THEN 20\nPRINT 1\0\"";
  EXPECT_EQ(zudll_check(text, 0, collect, &found, &errors, &warnings), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].substr(0, 9), "1:15 201 ");
  found.clear();
  // With the length the NUL is text, and the quote after it never closes.
  EXPECT_EQ(zudll_check(text, sizeof text - 1, collect, &found, &errors, &warnings), 0);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(warnings, 1);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1], "2:9 57 String do not have right quote");
  errors = warnings = -1;
  EXPECT_EQ(zudll_check("NEXT J, I\n", 0, nullptr, nullptr, &errors, &warnings), 0);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(warnings, 1);
}

// What the host provides draws no warning: a variable made on the instance,
// a function registered there, the string library once it is on. The
// program's own declaration works without an instance.
TEST(Checker, KnowsTheHostsNames) {
  const char text[] = "PRINT LIMIT%; LEFT$(\"ab\", 1)\n";
  std::vector<std::string> found;
  int errors = -1, warnings = -1;
  EXPECT_EQ(zudll_check(text, 0, collect, &found, &errors, &warnings), 0);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].substr(0, 8), "1:7 211 ");
  EXPECT_EQ(found[1].substr(0, 9), "1:15 210 ");
  Host host;
  found.clear();
  EXPECT_EQ(zudll_checkinstance(host.h, text, 0, collect, &found, &errors, &warnings), 0);
  EXPECT_EQ(found.size(), 2u);
  ASSERT_EQ(zudll_createvar(host.h, "LIMIT%"), 0);
  ASSERT_EQ(zudll_openstrings(host.h), 0);
  found.clear();
  EXPECT_EQ(zudll_checkinstance(host.h, text, 0, collect, &found, &errors, &warnings), 0);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(warnings, 0);
  const char declared[] = "REM HOST LIMIT%\nPRINT LIMIT%\n";
  EXPECT_EQ(zudll_check(declared, 0, nullptr, nullptr, &errors, &warnings), 0);
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(zudll_checkinstance(0, text, 0, nullptr, nullptr, &errors, &warnings), 9);
}

}  // namespace
