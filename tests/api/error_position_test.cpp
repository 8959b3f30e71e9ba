// error_position_test.cpp - where a failed load or run says the error is:
// zudll_geterrorpos and the lines zudll_loadbreakstr shows after an error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_fixture.h"
#include "zulib.h"

namespace {

struct place_case {
  const char *name;
  const char *program;
  bool at_load;  // the load fails; otherwise the run does
  int error;
  int line;
  int column;
  const char *before;
  const char *current;
  const char *after;
};

void PrintTo(const place_case &c, std::ostream *os) { *os << c.name; }

const place_case kCases[] = {
    // Load errors: the lexical ones anywhere in the text, comments included.
    {"UnterminatedString", "PRINT 1\nPRINT \"abc\nPRINT 2\n", true, 57, 2, 7, "PRINT 1",
     "PRINT \"abc", "PRINT 2"},
    {"ApostropheInComment", "REM it's late\nPRINT 1\n", true, 57, 1, 7, "", "REM it's late",
     "PRINT 1"},
    {"RangeInComment", "PRINT 1\nREM from 0..1\n", true, 54, 2, 10, "PRINT 1", "REM from 0..1", ""},
    {"DuplicateLabel", "PRINT 1\n10 PRINT 2\n  10 PRINT 3\n", true, 10, 3, 3, "10 PRINT 2",
     "  10 PRINT 3", ""},
    // The first error in the text wins, a duplicate label or a lexical one;
    // labels and DATA lines are scanned like any other line.
    {"DuplicateLabelBeforeLexicalError", "PRINT 1\n10 X = 1\n10 Y = 2\nPRINT \"abc\n", true, 10, 3,
     1, "10 X = 1", "10 Y = 2", "PRINT \"abc"},
    {"LexicalErrorBeforeDuplicateLabel", "PRINT 0\n10 PRINT 1..2\n10 PRINT 3\n", true, 54, 2, 10,
     "PRINT 0", "10 PRINT 1..2", "10 PRINT 3"},
    {"DuplicateLabelAfterDataAndRem", "PRINT 1\n10 DATA 1, 2\nREM 10\n 10 REM\n", true, 10, 4, 2,
     "REM 10", " 10 REM", ""},
    {"HexFormatInData", "PRINT 1\nDATA 1, 0x1x\n", true, 55, 2, 9, "PRINT 1", "DATA 1, 0x1x", ""},
    {"PointInHexAfterLabel", "PRINT 1\n20 X = 0x1.5\n", true, 56, 2, 8, "PRINT 1", "20 X = 0x1.5",
     ""},
    {"LabelAtTheEndOfText", "PRINT 1\n10 PRINT 2\n10", true, 10, 3, 1, "10 PRINT 2", "10", ""},
    // DATA items are joined as written: "1." and ".5" make a bad number,
    // met as the first item is read, when the whole text has been scanned.
    {"DataItemsJoinedIntoBadNumber", "PRINT 1\nDATA 1. .5\nPRINT 2\n", true, 54, 4, 1, "PRINT 2",
     "", ""},
    // Run errors at the start, in the middle and at the end of a line.
    {"StartOfLine", "PRINT 1\n)\nPRINT 2\n", false, 3, 2, 1, "PRINT 1", ")", "PRINT 2"},
    {"DivideInTheMiddle", "A = 1\nC = A / 0 + 5\nPRINT C\n", false, 1, 2, 7, "A = 1",
     "C = A / 0 + 5", "PRINT C"},
    {"DivideAtTheEnd", "A = 1\nC = A / 0\nPRINT C\n", false, 1, 2, 7, "A = 1", "C = A / 0",
     "PRINT C"},
    {"StringArithmetic", "X = 2 * 3 + \"a\"\n", false, 52, 1, 11, "", "X = 2 * 3 + \"a\"", ""},
    {"PowerOfString", "X = 2 ^ \"a\"\n", false, 52, 1, 7, "", "X = 2 ^ \"a\"", ""},
    {"StoreNumberInString", "S$ = 5\n", false, 52, 1, 4, "", "S$ = 5", ""},
    {"IndexZero", "DIM A(3)\nA(2 - 2) = 1\n", false, 29, 2, 3, "DIM A(3)", "A(2 - 2) = 1", ""},
    {"StringSize", "DIM A(2, \"x\")\n", false, 76, 1, 10, "", "DIM A(2, \"x\")", ""},
    {"MinusString", "X$ = -\"a\"\n", false, 50, 1, 6, "", "X$ = -\"a\"", ""},
    {"CutShortAtLineEnd", "PRINT 1 +\nPRINT 2\n", false, 5, 1, 10, "", "PRINT 1 +", "PRINT 2"},
    {"MissingParenthesis", "PRINT 1\nX = (1 + 2\n", false, 4, 2, 11, "PRINT 1", "X = (1 + 2", ""},
    {"LastLineWithoutLineEnd", "PRINT 1\nPRINT 2 +", false, 5, 2, 10, "PRINT 1", "PRINT 2 +", ""},
    {"UndefinedOnFirstLine", "PRINT Z\nPRINT 2\n", false, 7, 1, 7, "", "PRINT Z", "PRINT 2"},
    {"InsideGosub", "GOSUB 100\nEND\n100 X = 1\nPRINT Y\nRETURN\n", false, 7, 4, 7, "100 X = 1",
     "PRINT Y", "RETURN"},
    {"MissingLabel", "PRINT 1\nGOTO 500\n", false, 12, 2, 6, "PRINT 1", "GOTO 500", ""},
    // Line ends as the lexer reads them; a TAB is one column.
    {"CrLf", "PRINT 1\r\nPRINT 2\r\n\r\nPRINT Z\r\n", false, 7, 4, 7, "", "PRINT Z", ""},
    {"LoneCr", "PRINT 1\rPRINT Z\r", false, 7, 2, 7, "PRINT 1", "PRINT Z", ""},
    {"LfCr", "PRINT 1\n\rPRINT Z", false, 7, 2, 7, "PRINT 1", "PRINT Z", ""},
    {"Tabs", "\tPRINT\tZ\n", false, 7, 1, 8, "", "\tPRINT\tZ", ""},
    // Errors found after reading on: at the statement that started the search.
    {"IfWithoutEndif", "PRINT 1\nIF 1 > 2 THEN\nPRINT 2\n", false, 70, 2, 14, "PRINT 1",
     "IF 1 > 2 THEN", "PRINT 2"},
    {"ForWithoutNext", "FOR I = 3 TO 1\nPRINT I\n", false, 66, 1, 15, "", "FOR I = 3 TO 1",
     "PRINT I"},
    // A failure at the lexeme that caused it, not where the reading stood.
    {"StringComparedWithNumber", "S$ = \"a\"\nIF S$ = 3 THEN PRINT \"x\"\n", false, 53, 2, 7,
     "S$ = \"a\"", "IF S$ = 3 THEN PRINT \"x\"", ""},
    {"StringComparedLessOrEqual", "IF 3 <= \"a\" THEN\nENDIF\n", false, 53, 1, 6, "",
     "IF 3 <= \"a\" THEN", "ENDIF"},
    {"BuiltinWithWrongArgument", "X = 1 + LEN%(5)\n", false, 23, 1, 9, "", "X = 1 + LEN%(5)", ""},
    {"ReadPastTheItems", "DATA 1\nREAD A, B\nPRINT A\n", false, 9, 2, 1, "DATA 1", "READ A, B",
     "PRINT A"},
};

class ErrorPosition : public ::testing::TestWithParam<place_case> {};

TEST_P(ErrorPosition, NamesTheLineAndColumn) {
  const place_case &c = GetParam();
  apitest::Host host;
  int rc = host.load(c.program);
  if (!c.at_load) {
    ASSERT_EQ(rc, 0);
    rc = -host.run_to_end();
  }
  ASSERT_EQ(rc, c.error);
  int line = -1, column = -1;
  ASSERT_EQ(zudll_geterrorpos(host.h, &line, &column), 0);
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(column, c.column);
  char before[64], current[64], after[64];
  ASSERT_EQ(zudll_loadbreakstr(host.h, 64, before, current, after), 0);
  EXPECT_STREQ(before, c.before);
  EXPECT_STREQ(current, c.current);
  EXPECT_STREQ(after, c.after);
  // Each buffer gets its own line, also when the others are not given.
  ASSERT_EQ(zudll_loadbreakstr(host.h, 64, nullptr, current, nullptr), 0);
  EXPECT_STREQ(current, c.current);
  ASSERT_EQ(zudll_loadbreakstr(host.h, 64, nullptr, nullptr, after), 0);
  EXPECT_STREQ(after, c.after);
  ASSERT_EQ(zudll_loadbreakstr(host.h, 64, before, nullptr, nullptr), 0);
  EXPECT_STREQ(before, c.before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorPosition, ::testing::ValuesIn(kCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A lexeme one past the lexer's buffer fails the load where it begins, in
// a comment, a DATA line or a statement alike; one that fits loads.
TEST(ErrorPositionLongLexeme, FailsTheLoadWhereItBegins) {
  for (char c : {'7', 'N'})
    for (const char *head : {"REM ", "DATA ", "X = "}) {
      const std::string fits(4095, c);  // the lexer's buffer holds 4095 and the zero
      const std::string past(4096, c);
      apitest::Host ok;
      EXPECT_EQ(ok.load(std::string("PRINT 1\n") + head + fits + "\n"), 0) << head;
      apitest::Host host;
      ASSERT_EQ(host.load(std::string("PRINT 1\n") + head + past + "\n"), 6) << head;
      int line = -1, column = -1;
      ASSERT_EQ(zudll_geterrorpos(host.h, &line, &column), 0);
      EXPECT_EQ(line, 2) << head;
      EXPECT_EQ(column, static_cast<int>(std::strlen(head)) + 1) << head;
    }
}

// The place lasts until the next load or run, and only a failure sets it.
TEST(ErrorPositionLifetime, ClearedByTheNextLoadOrRun) {
  apitest::Host host;
  int line = -1, column = -1;
  ASSERT_EQ(zudll_geterrorpos(host.h, &line, &column), 0);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(column, 0);

  ASSERT_EQ(host.load("PRINT 1\nPRINT Z\nPRINT 3\n"), 0);
  EXPECT_EQ(host.run_to_end(), -7);
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 2);
  // Reading the lines leaves it alone.
  char current[32];
  zudll_loadbreakstr(host.h, 32, nullptr, current, nullptr);
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 7);

  // The next run goes on where the failure left the program and succeeds.
  EXPECT_EQ(host.run_to_end(), 1);
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(column, 0);

  ASSERT_EQ(host.load("PRINT \"x\n"), 57);
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 1);
  ASSERT_EQ(host.load("PRINT 1\n"), 0);
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(column, 0);
}

TEST(ErrorPositionLifetime, UnknownHandleWritesNothing) {
  int line = 5, column = 6;
  EXPECT_EQ(zudll_geterrorpos(0, &line, &column), 9);
  EXPECT_EQ(line, 5);
  EXPECT_EQ(column, 6);
  apitest::Host host;
  EXPECT_EQ(zudll_geterrorpos(host.h, nullptr, nullptr), 0);
}

int refuse(zudll_handle h, const char *, const int *, const int *, const int *, const float *,
           const int *, const char *) {
  zudll_seterror(h, ZU_E_BUILTIN_ARGS);
  return 0;
}

// A host function that fails its call is the place, not the ")" after it.
TEST(ErrorPositionLifetime, FailedHostFunctionNamesItself) {
  apitest::Host host;
  int replaced = 0;
  ASSERT_EQ(zudll_setfun2(host.h, "BAD%", refuse, &replaced), 0);
  ASSERT_EQ(host.load("X = 1\nY = 2 + BAD%(1, \"a\")\n"), 0);
  EXPECT_EQ(host.run_to_end(), -ZU_E_BUILTIN_ARGS);
  int line = 0, column = 0;
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 9);
}

// A refused OPEN or KILL is placed at its keyword, not past the line.
TEST(ErrorPositionLifetime, RefusedFileAccessNamesItsStatement) {
  apitest::Host host;
  ASSERT_EQ(zudll_setfileaccess(host.h, ZU_FILES_NONE), 0);
  int line = 0, column = 0;
  ASSERT_EQ(host.load("PRINT 1\n  OPEN \"f.txt\" FOR INPUT AS FILE #1\n"), 0);
  EXPECT_EQ(host.run_to_end(), -ZU_E_FILE_ACCESS);
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 3);
  ASSERT_EQ(host.load("X = 1 KILL \"f.txt\", \"g.txt\"\n"), 0);
  EXPECT_EQ(host.run_to_end(), -ZU_E_FILE_ACCESS);
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 7);
}

// Errors in the values INPUT and READ take are placed at the statement.
TEST(ErrorPositionLifetime, InputAndReadErrorsNameTheirStatement) {
  apitest::Host host;
  zudll_setin(host.h, "1,)", 0);
  ASSERT_EQ(host.load("PRINT 1\nINPUT A, B\n"), 0);
  EXPECT_EQ(host.run_to_end(), -5);
  int line = 0, column = 0;
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 2);
  ASSERT_EQ(host.load("READ A\nREAD S$\nDATA 1, 2\n"), 0);
  EXPECT_EQ(host.run_to_end(), -52);
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 2);
}

}  // namespace
