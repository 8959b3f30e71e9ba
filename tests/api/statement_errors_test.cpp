// statement_errors_test.cpp - the error codes the statements raise, one short
// program per case, through the C interface: code, and output written before it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "zulib.h"

namespace fs = std::filesystem;

namespace {

struct error_case {
  const char *name;
  const char *program;
  int error;
  const char *output = "";
  const char *input = "";
};

// Shown by the test runner in place of the raw bytes of a case.
void PrintTo(const error_case &c, std::ostream *os) { *os << c.name; }

// Builds a 3000-character A$ for the file-name limit.
#define LONG_A "FOR I% = 1 TO 300\nA$ = A$ + \"xxxxxxxxxx\"\nNEXT I%\n"

const error_case kCases[] = {
    // Assignment and DIM.
    {"NameAloneMissesEquals", "Q\n", 8},
    {"NumberIntoString", "S$ = 5\n", 52},
    {"StringIntoNumber", "X = \"a\"\n", 52},
    {"DimOfScalarName", "X = 1\nDIM X(2)\n", 24},
    {"DimOfNumber", "DIM 5\n", 24},
    {"DimEmptyList", "DIM A()\n", 31},
    {"DimZeroSize", "DIM A(0)\n", 29},
    {"DimSecondArrayFails", "DIM A(2), B(-1)\n", 29},
    // READ, DATA, RESTORE: running out of values is error 9, and so is any
    // READ or RESTORE once STOP has dropped the DATA text.
    {"ReadRunsOutOfData", "READ A\nPRINT A\nREAD B\nDATA 1\n", 9, "1\n"},
    {"ReadWithoutData", "READ A\n", 9},
    {"ReadAfterStop", "STOP\nREAD A\nDATA 1\n", 9},
    {"RestoreAfterStop", "STOP\nRESTORE\nDATA 1\n", 9},
    {"ReadStringIntoNumber", "READ A\nDATA \"x\"\n", 52},
    // Control flow.
    {"GotoMissingLabel", "GOTO 100\n", 12},
    {"GotoAfterStop", "\nSTOP\nGOTO 100\n100 PRINT 1\n", 12},
    {"GotoFirstLine", "10 PRINT 1\nGOTO 10\n", 12, "1\n"},
    {"GotoName", "GOTO X\n", 16},
    {"GosubNothing", "GOSUB\n", 16},
    {"ReturnWithoutGosub", "RETURN\n", 17},
    {"IfWithoutCompare", "IF 1 THEN PRINT 1\n", 13},
    {"IfWithoutThen", "IF 1 = 1 PRINT 1\n", 14},
    {"IfEqualsGreater", "IF 1 => 1 THEN PRINT 1\n", 5},
    {"IfStringAndNumber", "IF \"a\" < 1 THEN PRINT 1\n", 53},
    {"IfBlockWithoutEnd", "IF 1 > 2 THEN\nPRINT 1\n", 70},
    {"ElseWithoutEndif", "IF 1 < 2 THEN\nPRINT 1\nELSE\nPRINT 2\n", 70, "1\n"},
    {"ForNumberCounter", "FOR 5 = 1 TO 2\n", 18},
    {"ForWithoutEquals", "FOR I 1 TO 2\n", 8},
    {"ForWithoutTo", "FOR I = 1 2\n", 19},
    {"ForSkipFindsNoNext", "FOR I = 1 TO 0\nPRINT I\n", 66},
    {"ForSkipMeetsBareNext", "FOR I = 1 TO 0\nNEXT\n", 69},
    {"ForStringCounter", "FOR S$ = 1 TO 2\n", 52},
    {"NextAlone", "NEXT\n", 69},
    {"NextNumber", "NEXT 5\n", 69},
    {"NextNewName", "NEXT Q\n", 69},
    {"NextWithoutFor", "J = 1\nNEXT J\n", 71},
    {"NextOtherElement", "DIM A(3)\nFOR A(2) = 1 TO 2\nNEXT A(3)\n", 71},
    {"StopDropsVariables", "X = 1\nSTOP\nPRINT X\n", 7},
    // Input, output and files.
    {"PrintToClosedChannel", "PRINT #2, 1\n", 38},
    {"InputFromClosedChannel", "INPUT #2, A\n", 38},
    {"PrintToFailedOpen", "OPEN \"missing.txt\" FOR INPUT AS FILE #1\nPRINT #1, 1\n", 81},
    {"OpenEmptyName", "OPEN \"\" FOR OUTPUT AS FILE #1\n", 80},
    {"OpenNameInVariable", "N$ = \"a.txt\"\nOPEN N$ FOR OUTPUT AS FILE #1\n", 80},
    {"OpenLowerCaseFor", "OPEN \"f.txt\" for OUTPUT AS FILE #1\n", 33},
    {"OpenAppend", "OPEN \"f.txt\" FOR APPEND AS FILE #1\n", 34},
    {"OpenWithoutAs", "OPEN \"f.txt\" FOR OUTPUT FILE #1\n", 35},
    {"OpenWithoutFile", "OPEN \"f.txt\" FOR OUTPUT AS #1\n", 35},
    {"OpenWithoutHash", "OPEN \"f.txt\" FOR OUTPUT AS FILE 1\n", 35},
    {"OpenStringChannel", "OPEN \"f.txt\" FOR OUTPUT AS FILE #\"a\"\n", 76},
    {"PrintStringChannel", "PRINT #\"a\", 1\n", 76},
    // A name beyond 4095 characters is refused like a file that cannot be
    // opened: the channel exists, failed, and the first value written fails.
    {"OpenTooLongName", LONG_A "OPEN \"b\" + A$ + A$ FOR OUTPUT AS FILE #1\nPRINT #1; \"x\"\n", 81},
    {"KillInteger", "KILL 5\n", 74},
    {"KillFloat", "KILL 2.5\n", 73},
    {"CloseBeforeKeyword", "CLOSE PRINT 1\n", 5},
    {"CloseAtEndOfText", "CLOSE", 5},
    {"InputStringIsNoPrompt", "INPUT \"value\", A\n", 3, "", "5"},
};

class StatementError : public ::testing::TestWithParam<error_case> {};

// Each case runs in a scratch directory of its own, since OPEN may create files.
TEST_P(StatementError, RaisesItsCode) {
  const error_case &c = GetParam();
  fs::path scratch = fs::temp_directory_path() /
                     ("tarvo-err-" + std::to_string(::getpid()) + "-" + c.name);
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fs::path old_cwd = fs::current_path();
  fs::current_path(scratch);

  zudll_handle h = zudll_create();
  ASSERT_NE(h, 0);
  std::vector<char> out(1 << 16, '\0');
  zudll_setout(h, out.data(), static_cast<int>(out.size()) - 1);
  std::string input = c.input;
  zudll_setin(h, input.c_str(), static_cast<int>(input.size()));
  std::string text = c.program;
  int rc = zudll_load1(h, text.data(), static_cast<int>(text.size()), 1);
  ASSERT_EQ(rc, 0);
  for (int runs = 0; runs < 100 && rc == 0; ++runs) {
    int stop = 0;
    rc = zudll_run(h, &stop);
    if (stop == 1 || stop == 2 || stop == 5) break;
  }
  zudll_ends(h);
  std::string got(out.data());
  int deleted = 0;
  zudll_delete(h, &deleted);
  fs::current_path(old_cwd);
  fs::remove_all(scratch);

  EXPECT_EQ(rc, c.error) << zudll_getmessage(rc);
  EXPECT_EQ(got, c.output);
}

INSTANTIATE_TEST_SUITE_P(Statements, StatementError, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<error_case> &c) {
                           return std::string(c.param.name);
                         });

}  // namespace
