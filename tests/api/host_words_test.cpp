// host_words_test.cpp - what a host shows its user: errors in the host's own
// words, output in whole lines, the place of every stop, and going on after
// an error without a reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using apitest::Host;

// ---- errors with the host's words ----

std::string words;  // what FAIL% raises with
int raise_rc = -1;

int fail(ARGS) {
  UNUSED;
  raise_rc = zudll_raiseerror(h, ZU_E_BUILTIN_ARGS, words.empty() ? nullptr : words.c_str());
  return 0;
}

int fail_twice(ARGS) {
  UNUSED;
  zudll_raiseerror(h, ZU_E_BUILTIN_ARGS, "first");
  zudll_seterror(h, ZU_E_DIVIDE_BY_ZERO);  // replaces code and text
  return 0;
}

TEST(HostWords, RaiseErrorCarriesTheHostsText) {
  Host host;
  int replaced = 0;
  ASSERT_EQ(zudll_setfun2(host.h, "FAIL%", fail, &replaced), 0);
  ASSERT_EQ(zudll_setfun2(host.h, "TWICE%", fail_twice, &replaced), 0);
  EXPECT_STREQ(zudll_getlastmessage(host.h), "");
  const std::string longest(1023, 'x');
  struct {
    std::string text;
    const char *shown;  // null: the text itself
  } const cases[] = {
      {"ISQRT%: argument 1 must not be negative", nullptr},
      {"", "Error in parameters built-in function"},  // null text
      {"first line\nsecond", "first line"},
      {"cr\r\nlf", "cr"},
      {longest, nullptr},
      {longest + "y", longest.c_str()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    words = c.text;
    ASSERT_EQ(host.load("X = 1\nY = FAIL%(2)\n"), 0);
    EXPECT_EQ(host.run(), -ZU_E_BUILTIN_ARGS);
    EXPECT_EQ(raise_rc, 0);
    EXPECT_EQ(std::string(zudll_getlastmessage(host.h)), c.shown ? c.shown : c.text);
    int line = 0, column = 0;
    zudll_geterrorpos(host.h, &line, &column);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(host.f("X"), 1.0f);
  }
  // The next run that succeeds forgets the error.
  ASSERT_EQ(host.load("X = 2\n"), 0);
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);
  EXPECT_STREQ(zudll_getlastmessage(host.h), "");
  ASSERT_EQ(host.load("X = TWICE%()\n"), 0);
  EXPECT_EQ(host.run(), -ZU_E_DIVIDE_BY_ZERO);
  EXPECT_STREQ(zudll_getlastmessage(host.h), "Divide by zero");
  // A load's own error is the last error too.
  EXPECT_EQ(host.load("X = \"open\n"), ZU_E_NO_QUOTE);
  EXPECT_STREQ(zudll_getlastmessage(host.h), "String do not have right quote");
  // Bad input: outside a host function, a code that is none, no instance.
  EXPECT_EQ(zudll_raiseerror(host.h, 23, "x"), ZU_E_BUSY);
  EXPECT_EQ(zudll_raiseerror(host.h, 0, "x"), ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(zudll_raiseerror(host.h, 85, "x"), ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(zudll_raiseerror(9, 23, "x"), ZU_E_READ_STREAM);
  EXPECT_STREQ(zudll_getlastmessage(9), "");
}

// ---- output in whole lines ----

std::vector<std::string> lines;

void collect(void *userdata, const char *text, int length) {
  (void)userdata;
  lines.emplace_back(text, static_cast<std::size_t>(length));
}

TEST(HostWords, LinesArriveWholeOnce) {
  Host host;
  lines.clear();
  ASSERT_EQ(zudll_setoutlines(host.h, collect, nullptr), 0);
  ASSERT_EQ(host.load("F = 1.5\nPRINT \"factor is \"; F\nPRINT \"a\";\nPRINT \"b\", 2,\n"
                      "PRINT \"c\"\nPRINT \"open\";\n"),
            0);
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);
  // The end of the program hands over the line begun.
  EXPECT_EQ(lines, (std::vector<std::string>{"factor is 1.5\n", "ab\t2\tc\n", "open"}));

  // A stop the program goes on from holds the line; zudll_flushout hands
  // it over when the host asks.
  lines.clear();
  int found = 0;
  ASSERT_EQ(host.load("PRINT \"x\";\nPRINT \"y\";\nPRINT \"z\"\n"), 0);
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "PRINT", 0, 1, &found), 0);
  EXPECT_EQ(host.run(), ZU_BREAKAFTEROPERATOR);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(host.run(), ZU_BREAKAFTEROPERATOR);
  EXPECT_EQ(zudll_flushout(host.h), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"xy"}));
  EXPECT_EQ(zudll_flushout(host.h), 0);  // nothing more
  EXPECT_EQ(host.run(), ZU_BREAKAFTEROPERATOR);
  EXPECT_EQ(lines, (std::vector<std::string>{"xy", "z\n"}));
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "PRINT", 0, 0, &found), 0);

  // An error hands over the line begun; so does a redirection.
  lines.clear();
  ASSERT_EQ(host.load("PRINT \"err\";\nX = 1 / 0\n"), 0);
  EXPECT_EQ(host.run(), -ZU_E_DIVIDE_BY_ZERO);
  EXPECT_EQ(lines, (std::vector<std::string>{"err"}));
  lines.clear();
  ASSERT_EQ(host.load("PRINT \"left\";\n@\n"), 0);
  EXPECT_EQ(host.run(), ZU_BREAKPOINTEND);
  EXPECT_TRUE(lines.empty());
  host.rearm();
  EXPECT_EQ(lines, (std::vector<std::string>{"left"}));
  EXPECT_EQ(zudll_setoutlines(9, collect, nullptr), ZU_E_READ_STREAM);
  EXPECT_EQ(zudll_flushout(9), ZU_E_READ_STREAM);
}

TEST(HostWords, LongLinesComeInPiecesOfTheLimit) {
  lines.clear();
  zudll_handle h = zudll_create();
  ASSERT_EQ(zudll_setoutlines(h, collect, nullptr), 0);
  // 16 strings of 4095 characters and one of 15: 65535 characters; then
  // one more character makes 65536.
  const char program[] =
      "S$ = \"\"\nFOR I% = 1 TO 4095\nS$ = S$ + \"x\"\nNEXT I%\n"
      "FOR I% = 1 TO 16\nPRINT S$;\nNEXT I%\nPRINT \"123456789012345\"\n"
      "FOR I% = 1 TO 16\nPRINT S$;\nNEXT I%\nPRINT \"1234567890123456\"\n";
  ASSERT_EQ(zudll_load1(h, program, 0, 1), 0);
  int stop = 0;
  EXPECT_EQ(zudll_run(h, &stop), 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 65536u);  // 65535 characters and the "\n"
  EXPECT_EQ(lines[0].back(), '\n');
  EXPECT_EQ(lines[1].size(), 65536u);  // the limit without its "\n"
  EXPECT_EQ(lines[1].back(), '6');
  EXPECT_EQ(lines[2], "\n");
  // zudll_delete hands over what is held.
  lines.clear();
  ASSERT_EQ(zudll_load1(h, "PRINT \"bye\";\n@\n", 0, 1), 0);
  EXPECT_EQ(zudll_run(h, &stop), 0);
  EXPECT_TRUE(lines.empty());
  int deleted = 0;
  EXPECT_EQ(zudll_delete(h, &deleted), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"bye"}));
}

// ---- the place of every stop ----

TEST(HostWords, EveryStopHasAPlace) {
  Host host;
  int line = -1, column = -1;
  EXPECT_EQ(zudll_getstoppos(host.h, &line, &column), 0);
  EXPECT_EQ(line * 100 + column, 0);  // nothing loaded
  const char program[] =
      "  X = 1\n"             // 1
      "PRINT X\n"             // 2
      "@ Y = 2\n"             // 3
      "FOR I = 1 TO 2\n"      // 4
      "NEXT I\n"              // 5
      "10 Z = 1\n"            // 6
      "IF X = 1 THEN END\n";  // 7
  ASSERT_EQ(host.load(program), 0);
  auto place = [&] {
    zudll_getstoppos(host.h, &line, &column);
    return line * 100 + column;
  };
  EXPECT_EQ(place(), 103);  // the first lexeme, past its blanks
  int found = 0;
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "PRINT", 1, 1, &found), 0);
  EXPECT_EQ(host.run(), ZU_BREAKBEFOREOPERATOR);
  EXPECT_EQ(place(), 201);
  EXPECT_EQ(host.run(), ZU_BREAKAFTEROPERATOR);
  EXPECT_EQ(place(), 208);  // the line end after PRINT X
  EXPECT_EQ(host.run(), ZU_BREAKPOINTEND);
  EXPECT_EQ(place(), 303);  // what follows the mark
  ASSERT_EQ(zudll_setstep(host.h, 1), 0);
  EXPECT_EQ(host.run(), ZU_EOLEND);
  EXPECT_EQ(place(), 401);  // the next line
  ASSERT_EQ(zudll_setstep(host.h, 0), 0);
  ASSERT_EQ(zudll_setbudget(host.h, 3), 0);  // FOR, NEXT, NEXT
  EXPECT_EQ(host.run(), ZU_BUDGETEND);
  EXPECT_EQ(place(), 604);  // the statement after the label, not run yet
  ASSERT_EQ(zudll_setbudget(host.h, 0), 0);
  EXPECT_EQ(host.run(), ZU_ENDOPERATORDETECT);
  EXPECT_EQ(place(), 718);  // after END
  ASSERT_EQ(host.load("PRINT 1\n"), 0);
  ASSERT_EQ(zudll_setoperatorbreak(host.h, "PRINT", 0, 0, &found), 0);
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);
  EXPECT_EQ(place(), 201);  // the end of the text
  // An error: its place, as zudll_geterrorpos gives it.
  ASSERT_EQ(host.load("X = 1\nY = X +\n"), 0);
  EXPECT_EQ(host.run(), -ZU_E_MISSING_PRIMARY);
  EXPECT_EQ(place(), 208);
  EXPECT_EQ(zudll_getstoppos(9, &line, &column), ZU_E_READ_STREAM);
  EXPECT_EQ(zudll_getstoppos(host.h, nullptr, nullptr), 0);
}

// ---- going on after an error ----

TEST(HostWords, SkipLineGoesOnWithTheNextLine) {
  Host host;
  ASSERT_EQ(host.load("A = 1\nB = 1 / 0 C = 3\nPRINT \"on\"; A\nD = E\nPRINT \"end\"\n"), 0);
  EXPECT_EQ(zudll_skipline(host.h), ZU_E_BUSY);  // no error yet
  EXPECT_EQ(host.run(), -ZU_E_DIVIDE_BY_ZERO);
  EXPECT_EQ(zudll_skipline(host.h), 0);
  EXPECT_EQ(zudll_skipline(host.h), ZU_E_BUSY);  // once
  int line = -1, column = -1;
  zudll_geterrorpos(host.h, &line, &column);
  EXPECT_EQ(line, 0);
  zudll_getstoppos(host.h, &line, &column);
  EXPECT_EQ(line * 100 + column, 216);  // the end of the failed line
  EXPECT_EQ(host.run(), -ZU_E_UNDEFINED);  // PRINT ran; D = E fails
  EXPECT_EQ(zudll_skipline(host.h), 0);
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);
  EXPECT_EQ(host.output(), "on1\nend\n");
  EXPECT_EQ(host.f("C"), -999.0f);  // the rest of the failed line never ran
  // An error at a line's end (an expression cut short) moves to the next.
  ASSERT_EQ(host.load("X = \nPRINT 7\n"), 0);
  host.rearm();
  EXPECT_EQ(host.run(), -ZU_E_MISSING_PRIMARY);
  EXPECT_EQ(zudll_skipline(host.h), 0);
  EXPECT_EQ(host.run(), ZU_ENDFILEEND);
  EXPECT_EQ(host.output(), "7\n");
  // A failed load leaves nothing to go on with.
  EXPECT_EQ(host.load("X = \"open\n"), ZU_E_NO_QUOTE);
  EXPECT_EQ(zudll_skipline(host.h), ZU_E_BUSY);
  EXPECT_EQ(zudll_skipline(9), ZU_E_READ_STREAM);
}

}  // namespace
