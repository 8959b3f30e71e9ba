// host_call_forms_test.cpp - host function calls run from their compiled
// forms: what the host receives and sees during the call, and what happens
// when it changes the tables, the breaks, step mode, the budget or asks for
// an error in the middle of a statement, each compared byte for byte with
// the reading-only way of running; and that a loop calling a host function
// runs from its forms after the first pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../api/host_fixture.h"
#include "api/registry.h"
#include "interp/zu_tarvo.h"
#include "reference_mode.h"

using apitest::Host;

namespace {

// What the host functions of one instance write down, and the pass (their
// first argument) at which the changing ones change something.
struct seen {
  std::string log;
  int trigger = 3;
};

seen &state(zudll_handle h) { return *static_cast<seen *>(zudll_getuserdata(h)); }

// The first `shown` numbers, then whether all the others up to `n` are 0.
template <class T>
void numbers(std::string &log, const char *what, const T *v, int shown, int n) {
  log += what;
  bool rest_zero = true;
  for (int i = 0; i < n; ++i) {
    if (i >= shown) {
      rest_zero = rest_zero && v[i] == 0;
      continue;
    }
    log += ' ';
    log += std::to_string(v[i]);
  }
  log += rest_zero ? " (then zeros)\n" : " (then not all zeros)\n";
}

// Everything a callback receives, whole arrays included (the slots past
// the counts are zero), and where the program's stream stands for it.
void note(const char *name, ARGS) {
  std::string &log = state(h).log;
  log += "call ";
  log += name;
  log += "\n";
  int total = descrf[0] + descri[0] + descrc[0];
  const char *p = argtext;
  for (int i = 0; i <= total; ++i) {
    std::string t(p);
    log += "  text [";
    log += t;
    log += "]\n";
    p += t.size() + 1;
  }
  numbers(log, "  descrf", descrf, descrf[0] + 1, 65);
  numbers(log, "  descri", descri, descri[0] + 1, 65);
  numbers(log, "  descrc", descrc, descrc[0] + 1, 65);
  numbers(log, "  pari", pari, descri[0], 64);
  numbers(log, "  parf", parf, descrf[0], 64);
  log += "  parc [";
  for (const char *c = parc; *c != '\0' || c[1] != '\0'; ++c) log += *c == '\0' ? '|' : *c;
  log += "]\n";
  char line[256] = "";
  zudll_loadbreakstr(h, sizeof line, nullptr, line, nullptr);
  log += "  stream ";
  log += std::to_string(zudll_getinputptr(h));
  log += " line [";
  log += line;
  log += "] keyword [";
  log += zudll_getcurrentoperatorname(h);
  log += "]\n";
}

int first_int(const int *descri, const int *pari) { return descri[0] > 0 ? pari[0] : 0; }

int see(ARGS) {
  note("SEE%", h, argtext, descrf, descri, descrc, parf, pari, parc);
  int sum = 0;
  for (int i = 0; i < descri[0]; ++i) sum += pari[i];
  return sum;
}
float seef(ARGS) {
  note("SEEF", h, argtext, descrf, descri, descrc, parf, pari, parc);
  return descrf[0] > 0 ? parf[0] * 3.0f : 0.25f;
}

// Each changes one thing when its first integer argument is the trigger.
#define CHANGER(fn, ...)                                             \
  int fn(ARGS) {                                                     \
    note(#fn, h, argtext, descrf, descri, descrc, parf, pari, parc); \
    if (first_int(descri, pari) == state(h).trigger) {               \
      __VA_ARGS__;                                                   \
    }                                                                \
    return first_int(descri, pari) * 10;                             \
  }
CHANGER(make, zudll_createvar(h, "Z%"); zudll_writevar2(h, "Z%", 5, nullptr, nullptr))
CHANGER(shadow, zudll_setfun2(h, "X%", see, nullptr))
CHANGER(drop, zudll_delfun(h, "G%", nullptr))
CHANGER(fail, zudll_seterror(h, 30))
CHANGER(failtext, zudll_raiseerror(h, 31, "the host says no"))
CHANGER(stepper, zudll_setstep(h, 1))
CHANGER(breaker, int found = 0; zudll_setoperatorbreak(h, "NEXT", 1, 1, &found))
CHANGER(budget, zudll_setbudget(h, 4))
CHANGER(unmark, zudll_clearlinebreaks(h))
CHANGER(array, unsigned dims[1] = {4}; zudll_createarray(h, "Q", 1, dims))
CHANGER(limit, zudll_setmemorylimit(h, 1))
#undef CHANGER

// Evaluates an expression nested 255 deep: it fits below a statement's call
// but not below a call inside an expression, whose primary counts one.
int deep(ARGS) {
  note("DEEP%", h, argtext, descrf, descri, descrc, parf, pari, parc);
  std::string text(255, '(');
  text += "1";
  text.append(255, ')');
  char buffer[16] = "";
  int kind = 0, length = 0;
  int rc = zudll_evaluate(h, text.c_str(), 0, buffer, sizeof buffer, &kind, &length);
  std::string &log = state(h).log;
  log += "  deep ";
  log += std::to_string(rc);
  log += " [";
  log += buffer;
  log += "]\n";
  return rc;
}

struct host_function {
  const char *name;
  zudll_userfun2 fn;
};
const host_function kFunctions[] = {
    {"SEE%", see},     {"MAKE%", make},   {"SHADOW%", shadow},  {"DROP%", drop},
    {"G%", see},       {"FAIL%", fail},   {"FAILT%", failtext}, {"STEP%", stepper},
    {"BRK%", breaker}, {"BUDG%", budget}, {"CLR%", unmark},     {"ARR%", array},
    {"LIMIT%", limit}, {"DEEP%", deep},
};

// Runs a program to its end (going on after every stop that lets a run go
// on, at most 200 runs) and writes down everything the host can see.
std::string transcript(const std::string &program, bool reference, int line_break = 0) {
  Host host;
  seen s;
  zudll_setuserdata(host.h, &s);
  if (reference) apitest::read_every_time(host.h);
  for (const host_function &f : kFunctions) zudll_setfun2(host.h, f.name, f.fn, nullptr);
  zudll_setfun1(host.h, "SEEF", seef, nullptr);
  EXPECT_EQ(host.load(program), 0);
  if (line_break != 0) zudll_setlinebreak(host.h, line_break, 1, nullptr);
  for (int runs = 0; runs < 200; ++runs) {
    int stop = host.run();
    int line = 0, column = 0, eline = 0, ecolumn = 0;
    zudll_getstoppos(host.h, &line, &column);
    zudll_geterrorpos(host.h, &eline, &ecolumn);
    char current[256] = "";
    zudll_loadbreakstr(host.h, sizeof current, nullptr, current, nullptr);
    for (const std::string &piece :
         {std::string("run "), std::to_string(stop), std::string(" at "), std::to_string(line),
          std::string(":"), std::to_string(column), std::string(" error at "),
          std::to_string(eline), std::string(":"), std::to_string(ecolumn), std::string(" ["),
          std::string(current), std::string("] "), std::string(zudll_getlastmessage(host.h)),
          std::string(" keyword ["), std::string(zudll_getcurrentoperatorname(host.h)),
          std::string("] read at "), std::to_string(zudll_getinputptr(host.h)), std::string("\n")})
      s.log += piece;
    if (stop <= 0 || stop == 1 || stop == 2 || stop == 5) break;
    if (stop == 8) zudll_setbudget(host.h, 0);
  }
  s.log += "output [";
  s.log += host.output();
  s.log += "]\nZ% ";
  s.log += std::to_string(host.i("Z%"));
  s.log += " Y% ";
  s.log += std::to_string(host.i("Y%"));
  s.log += "\n";
  return s.log;
}

// Where two transcripts part: the first line that differs in each.
std::string first_difference(const std::string &a, const std::string &b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::size_t from = a.rfind('\n', i == 0 ? 0 : i - 1);
  from = from == std::string::npos ? 0 : from + 1;
  auto line = [from](const std::string &s) { return s.substr(from, s.find('\n', from) - from); };
  return "\n  forms:     " + line(a) + "\n  reference: " + line(b);
}

zu::zu_tarvo &interp(const Host &host) { return *zu::find_instance(host.h)->interpreter; }

// A host function that changes something in the middle of a statement run
// from its form: the run goes on exactly as reading goes on.
TEST(HostCallForms, ChangesInTheMiddleOfAStatementAreHonouredAsReadingHonoursThem) {
  struct {
    const char *what;
    const char *program;
    int line_break;
  } cases[] = {
      {"arguments of every kind and spelling",
       "DIM A%(8)\nFOR I% = 1 TO 6\nSEE%(I%, I% * 2.5, A%(I%), -I%,SQR(I%) )\n"
       "Y% = SEE%( I% , 7 )\nZ = SEEF(I% / 2)\nA%(I%) = SEE%(I%)\nV = (SEE%())\n"
       "SEE%(\"ab\", I%)\nNEXT I%\nPRINT Y%; Z; A%(3); V\n",
       0},
      {"creates a variable",
       "FOR I% = 1 TO 6\nMAKE%(I%) X% = X% + 1\nW% = MAKE%(I%)\n"
       "IF I% > 3 THEN PRINT Z%\nNEXT I%\n",
       0},
      {"makes a later scalar a function, same line",
       "FOR I% = 1 TO 6\nSHADOW%(I%) X% = X% + 1\nPRINT I%\nNEXT I%\n", 0},
      {"makes a later scalar a function, next line",
       "FOR I% = 1 TO 6\nV% = SHADOW%(I%)\nPRINT X%\nNEXT I%\n", 0},
      {"deletes a function used after it", "FOR I% = 1 TO 6\nDROP%(I%)\nPRINT G%(I%)\nNEXT I%\n",
       0},
      {"creates an array a later name denotes",
       "FOR I% = 1 TO 6\nARR%(I%) PRINT I%\nIF I% > 3 THEN Q(2) = I%\nNEXT I%\nPRINT Q(2)\n", 0},
      {"asks for an error in a call statement", "FOR I% = 1 TO 6\nFAIL%(I%)\nNEXT I%\n", 0},
      {"asks for an error in an assignment", "FOR I% = 1 TO 6\n  Y% = FAIL%( I% )\nNEXT I%\n", 0},
      {"asks for an error with its words, element target",
       "DIM A%(9)\nFOR I% = 1 TO 6\nA%(I% + 1) = FAILT%(I%)\nNEXT I%\n", 0},
      {"sets step mode", "FOR I% = 1 TO 6\nSTEP%(I%) Y% = I%\nS% = S% + 1\nNEXT I%\nPRINT S%\n", 0},
      {"sets a break before and after NEXT", "FOR I% = 1 TO 6\nBRK%(I%)\nNEXT I%\nPRINT I%\n", 0},
      {"sets a budget for the next run",
       "FOR I% = 1 TO 6\nY% = BUDG%(I%)\nNEXT I%\nFOR J% = 1 TO 5\nS% = S% + J%\nNEXT J%\n", 0},
      {"clears the line breakpoints", "FOR I% = 1 TO 6\nCLR%(I%)\nS% = S% + I%\nNEXT I%\n", 3},
      {"lowers the memory limit", "FOR I% = 1 TO 6\nY% = LIMIT%(I%)\nLIMIT%(I%)\nNEXT I%\n", 0},
      {"evaluates deep below the call", "FOR I% = 1 TO 4\nDEEP%(I%)\nY% = DEEP%(I%)\nNEXT I%\n", 0},
  };
  for (const auto &c : cases) {
    std::string fast = transcript(c.program, false, c.line_break);
    std::string reference = transcript(c.program, true, c.line_break);
    EXPECT_TRUE(fast == reference) << c.what << first_difference(fast, reference);
    EXPECT_NE(fast.find("call"), std::string::npos) << c.what;
  }
}

// The call statement and the assignment of a call run from their forms from
// the second pass on: compiled once each, then run without a refusal.
TEST(HostCallForms, ALoopCallingAHostFunctionRunsFromItsFormsAfterTheFirstPass) {
  const char *program =
      "DIM A%(10)\nFOR I% = 1 TO 10\nSEE%(I%, 2.5)\nA%(I%) = SEE%(I%)\nNEXT I%\n"
      "PRINT A%(10)\n900 REM the forms stay\n";
  Host host;
  seen s;
  zudll_setuserdata(host.h, &s);
  zudll_setfun2(host.h, "SEE%", see, nullptr);
  ASSERT_EQ(host.load(program), 0);
  ASSERT_EQ(host.run(), 1);
  EXPECT_EQ(host.output(), "10\n");
  const zu::zu_form_counters &c = interp(host).forms.counters;
  // The two calls, NEXT and the line end NEXT goes back to.
  EXPECT_EQ(c.compiled, 4u);
  EXPECT_EQ(c.runs, 3u * 9u);
  for (unsigned r = 0; r < zu::kRefusalReasons; ++r) EXPECT_EQ(c.refused[r], 0u) << r;
  // The call statement's code: its argument's values (the integer scalar
  // typed by the fusing pass), the call, one text per argument, the end of
  // the list and the end every form has.
  std::uint32_t at = static_cast<std::uint32_t>(std::string(program).find("SEE%"));
  const zu::zu_form *f = interp(host).forms.find(at);
  ASSERT_NE(f, nullptr);
  std::vector<int> codes;
  for (unsigned i = 0; i < f->count; ++i) codes.push_back(f->ops()[i].code);
  EXPECT_EQ(codes,
            (std::vector<int>{zu::OP_INT_SCALAR, zu::OP_NUMBER, zu::OP_HOST_CALL, zu::OP_HOST_ARG,
                              zu::OP_HOST_ARG, zu::OP_HOST_END, zu::OP_END}));
  EXPECT_EQ(s.log, transcript(program, true).substr(0, s.log.size()));
}

// A call anywhere but the whole right side of an assignment, or a call
// whose argument calls the host, has no form: the rest of its statement
// depends on what the call leaves.
TEST(HostCallForms, ACallInsideALargerExpressionIsRead) {
  for (const char *program : {"FOR I% = 1 TO 5\nY% = SEE%(I%) + I%\nNEXT I%\n",
                              "FOR I% = 1 TO 5\nY% = 2 * SEE%(I%)\nNEXT I%\n",
                              "FOR I% = 1 TO 5\nSEE%(SEE%(I%))\nNEXT I%\n",
                              "FOR I% = 1 TO 5\nIF SEE%(I%) > 2 THEN Y% = 1\nNEXT I%\n"}) {
    Host host;
    seen s;
    zudll_setuserdata(host.h, &s);
    zudll_setfun2(host.h, "SEE%", see, nullptr);
    std::string text = program;
    text += "900 REM the forms stay\n";
    ASSERT_EQ(host.load(text), 0);
    ASSERT_EQ(host.run(), 1);
    EXPECT_EQ(s.log, transcript(program, true).substr(0, s.log.size())) << program;
    // The statement after the FOR line has no form to run.
    std::uint32_t at = static_cast<std::uint32_t>(std::string(program).find('\n') + 1);
    const zu::zu_form *f = interp(host).forms.find(at);
    EXPECT_TRUE(f == nullptr || f->state != zu::zu_form::READY) << program;
  }
}

// The argument list is read by the expression grammar both ways: its
// plain spelling has code, giving the host the texts reading gives; the
// spellings only reading takes (a leading ",", two arguments without one
// between them, no brackets, a list the line ends) are read every time.
TEST(HostCallForms, OnlyThePlainSpellingOfAnArgumentListHasCode) {
  const struct {
    const char *statement;
    bool code;
  } cases[] = {
      {"SEE%(I%, 2.5)", true},
      {"SEE%(  I% * 2 ,2.5 + I%  )", true},
      {"Y% = SEE%((I%), -I%, 3)", true},
      {"SEE%(, I%)", false},
      {"SEE%(I% 2)", false},
      {"SEE% I%, 2", false},
      {"SEE%(I%, 2", false},
  };
  for (const auto &c : cases) {
    std::string program = std::string("FOR I% = 1 TO 5\n") + c.statement + "\nNEXT I%\n";
    Host host;
    seen s;
    zudll_setuserdata(host.h, &s);
    zudll_setfun2(host.h, "SEE%", see, nullptr);
    ASSERT_EQ(host.load(program + "900 REM the forms stay\n"), 0);
    ASSERT_EQ(host.run(), 1) << c.statement;
    EXPECT_EQ(s.log, transcript(program, true).substr(0, s.log.size())) << c.statement;
    std::uint32_t at = static_cast<std::uint32_t>(program.find('\n') + 1);
    const zu::zu_form *f = interp(host).forms.find(at);
    EXPECT_EQ(f != nullptr && f->state == zu::zu_form::READY, c.code) << c.statement;
  }
}

}  // namespace
