// host_context_test.cpp - what a host keeps per instance and hears from it:
// its own pointer, errors its functions raise in the program, and console
// output handed to a host function as it is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using apitest::Host;

// A handle that was live once and is not any more.
zudll_handle dead_handle() {
  zudll_handle h = zudll_create();
  int deleted = 0;
  zudll_delete(h, &deleted);
  return h;
}

// ---- user data ------------------------------------------------------------

struct session {
  int calls = 0;
  std::string last;
};

// Finds its session through the instance alone, as a C++ host's method would.
int count_call(ARGS) {
  UNUSED;
  auto *s = static_cast<session *>(zudll_getuserdata(h));
  if (s == nullptr) return -1;
  s->last = zudll_getstringparam(descrc, parc, 0);
  return ++s->calls;
}

TEST(UserData, EachInstanceKeepsItsOwnPointer) {
  Host a, b;
  session sa, sb;
  EXPECT_EQ(zudll_getuserdata(a.h), nullptr);  // none after creation
  EXPECT_EQ(zudll_setuserdata(a.h, &sa), 0);
  EXPECT_EQ(zudll_setuserdata(b.h, &sb), 0);
  int replaced = 0;
  zudll_setfun2(a.h, "COUNT%", count_call, &replaced);
  zudll_setfun2(b.h, "COUNT%", count_call, &replaced);
  ASSERT_EQ(a.load("X% = COUNT%(\"a1\")\nX% = COUNT%(\"a2\")\n"), 0);
  ASSERT_EQ(b.load("X% = COUNT%(\"b\")\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(b.run(), 1);
  EXPECT_EQ(sa.calls, 2);
  EXPECT_EQ(sa.last, "a2");
  EXPECT_EQ(sb.calls, 1);
  // Loads, clearing and errors leave it alone.
  ASSERT_EQ(a.load("X = 1 / 0\n"), 0);
  EXPECT_EQ(a.run(), -1);
  EXPECT_EQ(zudll_clrtabl(a.h, 1), 0);
  EXPECT_EQ(zudll_clrtablfun(a.h), 0);
  EXPECT_EQ(zudll_getuserdata(a.h), &sa);
  // A null pointer is a pointer like any other; the host may clear it.
  EXPECT_EQ(zudll_setuserdata(b.h, nullptr), 0);
  EXPECT_EQ(zudll_getuserdata(b.h), nullptr);
  ASSERT_EQ(b.load("X% = COUNT%(\"b\")\n"), 0);
  EXPECT_EQ(b.run(), 1);
  EXPECT_EQ(b.i("X%"), -1);
}

TEST(UserData, UnknownHandles) {
  int anything = 0;
  zudll_handle gone = dead_handle();
  for (zudll_handle h : {zudll_handle{0}, gone}) {
    EXPECT_EQ(zudll_setuserdata(h, &anything), 9);
    EXPECT_EQ(zudll_getuserdata(h), nullptr);
  }
}

// ---- errors from host functions ---------------------------------------------

// CHECK%(n): the argument must be one positive integer; anything else fails
// the program with 23, as a built-in does with bad arguments.
int check_positive(ARGS) {
  UNUSED;
  if (descri[0] != 1 || descrf[0] + descrc[0] != 0 || pari[0] <= 0) {
    zudll_seterror(h, ZU_E_BUILTIN_ARGS);
    return 0;
  }
  return pari[0];
}

TEST(HostErrors, AFunctionThatValidatesItsArgumentsFailsTheProgram) {
  Host a;
  int replaced = 0;
  zudll_setfun2(a.h, "CHECK%", check_positive, &replaced);
  ASSERT_EQ(a.load("PRINT \"before\"\nX% = CHECK%(5)\nY% = CHECK%(-1)\nPRINT \"after\"\n"), 0);
  int stop = 9;
  EXPECT_EQ(zudll_run(a.h, &stop), ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(stop, 0);
  EXPECT_EQ(a.output(), "before\n");  // what ran before the call stays done
  EXPECT_EQ(a.i("X%"), 5);
  // The instance runs again: on from where the error left it, and anew.
  a.rearm();
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  EXPECT_EQ(a.output(), "after\n");
  ASSERT_EQ(a.load("Z% = CHECK%(7)\n"), 0);
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  EXPECT_EQ(a.i("Z%"), 7);
}

// The same text fails the same way, at the same place, whether the built-in
// ABS raises 23 or a host function registered as ABS asks for it.
float strict_abs(ARGS) {
  UNUSED;
  if (descrc[0] > 0) zudll_seterror(h, ZU_E_BUILTIN_ARGS);
  return descrf[0] > 0 ? parf[0] : 0.0f;
}

struct failure {
  int code;
  int position;
  std::string line;
  int next_stop;
  std::string next_output;
};

failure fail_at_abs(bool host_version) {
  Host a;
  int replaced = 0;
  if (host_version) zudll_setfun1(a.h, "ABS", strict_abs, &replaced);
  a.load("PRINT 1\nX = ABS(\"s\") + 2\nPRINT 3\n");
  failure f;
  f.code = -a.run();
  f.position = zudll_getinputptr(a.h);
  char line[64] = "";
  zudll_loadbreakstr(a.h, sizeof line, nullptr, line, nullptr);
  f.line = line;
  a.rearm();
  f.next_stop = a.run();
  f.next_output = a.output();
  return f;
}

TEST(HostErrors, SurfaceExactlyAsABuiltInsError) {
  failure builtin = fail_at_abs(false);
  failure host = fail_at_abs(true);
  EXPECT_EQ(builtin.code, ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(host.code, builtin.code);
  EXPECT_EQ(host.position, builtin.position);
  EXPECT_EQ(host.line, builtin.line);
  EXPECT_EQ(host.next_stop, builtin.next_stop);
  EXPECT_EQ(host.next_output, builtin.next_output);
}

// Every kind of function can fail; the last code asked for counts; a string
// result registered for release is still freed (the sanitizer build would
// report a leak).
float fail_float(ARGS) {
  UNUSED;
  zudll_seterror(h, ZU_E_DIVIDE_BY_ZERO);
  return 1.0f;
}
int fail_twice(ARGS) {
  UNUSED;
  zudll_seterror(h, ZU_E_SYNTAX);
  zudll_seterror(h, ZU_E_FILE_NOT_OPEN);
  return 1;
}
const char *fail_text(ARGS) {
  UNUSED;
  zudll_seterror(h, ZU_E_STR_TO_INT);
  char *p = zudll_new(4);
  std::memcpy(p, "abc", 4);
  return p;
}
const char *fail_static_text(ARGS) {
  UNUSED;
  zudll_seterror(h, ZU_E_STOP_MESSAGE);
  return "static";
}

TEST(HostErrors, EveryKindAndEveryCode) {
  Host a;
  int replaced = 0;
  zudll_setfun1(a.h, "FF", fail_float, &replaced);
  zudll_setfun2(a.h, "FI%", fail_twice, &replaced);
  zudll_setfun3(a.h, "FS$", fail_text, 1, &replaced);
  zudll_setfun3(a.h, "FK$", fail_static_text, 0, &replaced);
  struct {
    const char *program;
    int code;
  } const cases[] = {
      {"X = FF()\n", ZU_E_DIVIDE_BY_ZERO},
      {"X% = FI%()\n", ZU_E_FILE_NOT_OPEN},
      {"X$ = FS$()\n", ZU_E_STR_TO_INT},
      {"X$ = FK$()\n", ZU_E_STOP_MESSAGE},
      {"FF()\n", ZU_E_DIVIDE_BY_ZERO},          // a call as a statement
      {"PRINT 1 + FI%()\n", ZU_E_FILE_NOT_OPEN}, // inside an expression
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.program);
    ASSERT_EQ(a.load(c.program), 0);
    EXPECT_EQ(a.run(), -c.code);
  }
}

// Inside an index expression that a variable function evaluates, the
// function's error is that call's return value.
TEST(HostErrors, DuringANameResolution) {
  Host a;
  int replaced = 0, ok = 9;
  zudll_setfun2(a.h, "CHECK%", check_positive, &replaced);
  const unsigned three[] = {3};
  ASSERT_EQ(zudll_createarray(a.h, "ARR", 1, three), 0);
  EXPECT_EQ(zudll_writevar1(a.h, "ARR(CHECK%(0))", 1.0f, nullptr, &ok), ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(zudll_writevar1(a.h, "ARR(CHECK%(2))", 1.0f, nullptr, &ok), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(a.f("ARR(2)"), 1.0f);
}

// OUTER's callback writes through an index that calls CHECK%, which fails:
// the inner call's error comes back to OUTER as a return code and does not
// fail OUTER's own call unless OUTER asks for it.
int inner_code = -1;

float outer_passes(ARGS) {
  UNUSED;
  int ok = 0;
  zudll_writevar1(h, "V", 1.0f, nullptr, &ok);
  inner_code = zudll_writevar1(h, "ARR(CHECK%(-5))", 1.0f, nullptr, &ok);
  return 2.0f;
}

float outer_forwards(ARGS) {
  UNUSED;
  int ok = 0;
  zudll_seterror(h, ZU_E_SYNTAX);  // replaced below by what the inner call gave
  int rc = zudll_writevar1(h, "ARR(CHECK%(-5))", 1.0f, nullptr, &ok);
  zudll_seterror(h, rc);
  return 2.0f;
}

float outer_asks_first(ARGS) {
  UNUSED;
  int ok = 0;
  zudll_seterror(h, ZU_E_SYNTAX);
  zudll_writevar1(h, "ARR(CHECK%(-5))", 1.0f, nullptr, &ok);
  return 2.0f;  // its own request survives the inner call's failure
}

TEST(HostErrors, NestedCallsFailOnlyTheirOwnCall) {
  Host a;
  int replaced = 0;
  zudll_setfun2(a.h, "CHECK%", check_positive, &replaced);
  zudll_setfun1(a.h, "PASSES", outer_passes, &replaced);
  zudll_setfun1(a.h, "FORWARDS", outer_forwards, &replaced);
  zudll_setfun1(a.h, "ASKS", outer_asks_first, &replaced);
  const unsigned three[] = {3};
  zudll_createarray(a.h, "ARR", 1, three);
  ASSERT_EQ(zudll_load1(a.h, "X = PASSES()\n", 0, 0), 0);
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  EXPECT_EQ(inner_code, ZU_E_BUILTIN_ARGS);
  EXPECT_EQ(a.f("X"), 2.0f);
  ASSERT_EQ(zudll_load1(a.h, "Y = FORWARDS()\n", 0, 0), 0);
  EXPECT_EQ(a.run(), -ZU_E_BUILTIN_ARGS);
  ASSERT_EQ(zudll_load1(a.h, "Z = ASKS()\n", 0, 0), 0);
  EXPECT_EQ(a.run(), -ZU_E_SYNTAX);
}

// Refusals: nothing is recorded, and the next call of a function that does
// not ask for an error succeeds.
std::vector<int> refusals;

int bad_codes(ARGS) {
  UNUSED;
  for (int code : {0, -1, ZU_E_FILE_ACCESS + 1, 1 << 30}) refusals.push_back(zudll_seterror(h, code));
  return 1;
}

TEST(HostErrors, Refusals) {
  Host a;
  EXPECT_EQ(zudll_seterror(a.h, ZU_E_SYNTAX), ZU_E_BUSY);  // no function is being called
  EXPECT_EQ(zudll_seterror(0, ZU_E_SYNTAX), ZU_E_READ_STREAM);
  EXPECT_EQ(zudll_seterror(dead_handle(), ZU_E_SYNTAX), ZU_E_READ_STREAM);
  int replaced = 0;
  zudll_setfun2(a.h, "BAD%", bad_codes, &replaced);
  refusals.clear();
  ASSERT_EQ(a.load("X% = BAD%()\n"), 0);
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  EXPECT_EQ(refusals, (std::vector<int>{23, 23, 23, 23}));
  EXPECT_EQ(a.i("X%"), 1);
}

// ---- output functions ---------------------------------------------------------

struct collected {
  std::string text;
  int pieces = 0;
};

void collect(void *userdata, const char *text, int length) {
  auto *c = static_cast<collected *>(userdata);
  c->text.append(text, static_cast<std::size_t>(length));
  ++c->pieces;
}

TEST(OutputFunction, ALongOutputArrivesWholeAndInOrder) {
  Host a;
  collected got;
  ASSERT_EQ(zudll_setoutfn(a.h, collect, &got), 0);
  ASSERT_EQ(a.load("FOR I% = 1 TO 20000\nPRINT \"line \"; I%\nNEXT I%\nPRINT \"end\"\n"), 0);
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  std::string expected;
  for (int i = 1; i <= 20000; ++i) expected += "line " + std::to_string(i) + "\n";
  expected += "end\n";
  EXPECT_EQ(got.text, expected);
  // Nothing went to the memory buffer the fixture had set before.
  EXPECT_EQ(a.output(), "");
}

// Output is delivered as it is written, not at the end of the run.
TEST(OutputFunction, DeliveredBeforeTheRunReturns) {
  Host a;
  collected got;
  zudll_setoutfn(a.h, collect, &got);
  int found = 0;
  zudll_setoperatorbreak(a.h, "PRINT", 0, 1, &found);
  ASSERT_EQ(a.load("PRINT \"a\"; 1\nPRINT \"b\"\n"), 0);
  EXPECT_EQ(a.run(), ZU_BREAKAFTEROPERATOR);
  EXPECT_EQ(got.text, "a1\n");
  EXPECT_EQ(a.run(), ZU_BREAKAFTEROPERATOR);
  EXPECT_EQ(got.text, "a1\nb\n");
}

// The console follows the last redirection, whichever kind it is.
TEST(OutputFunction, ReplacesAndIsReplacedByTheOtherRedirections) {
  Host a;
  collected first, second;
  ASSERT_EQ(a.load("PRINT 1\n"), 0);
  zudll_setoutfn(a.h, collect, &first);
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  a.rearm();  // back to the memory buffer
  ASSERT_EQ(a.load("PRINT 2\n"), 0);
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  EXPECT_EQ(a.output(), "2\n");
  zudll_setoutfn(a.h, collect, &first);
  zudll_setoutfn(a.h, collect, &second);  // a later function replaces the earlier
  ASSERT_EQ(a.load("PRINT 3\n"), 0);
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  EXPECT_EQ(first.text, "1\n");
  EXPECT_EQ(second.text, "3\n");
  std::string path = ::testing::TempDir() + "outfn_file.txt";
  zudll_setout1(a.h, path.c_str());
  ASSERT_EQ(a.load("PRINT 4\n"), 0);
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  EXPECT_EQ(second.text, "3\n");
  zudll_setout1(a.h, nullptr);  // closes the file
  std::remove(path.c_str());
}

// A null function discards the output; PRINT still succeeds.
TEST(OutputFunction, NullFunctionDiscards) {
  Host a;
  EXPECT_EQ(zudll_setoutfn(a.h, nullptr, nullptr), 0);
  ASSERT_EQ(a.load("FOR I% = 1 TO 100\nPRINT \"lost\"; I%\nNEXT I%\nX = 1\n"), 0);
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  EXPECT_EQ(a.f("X"), 1.0f);
  EXPECT_EQ(a.output(), "");
}

TEST(OutputFunction, UnknownHandles) {
  collected got;
  EXPECT_EQ(zudll_setoutfn(0, collect, &got), 9);
  EXPECT_EQ(zudll_setoutfn(dead_handle(), collect, &got), 9);
  EXPECT_EQ(got.pieces, 0);
}

// An output function that re-enters the interface: what a host function
// may do it may do, the destructive calls are refused with 15, and it may
// replace itself in the middle of a PRINT.
struct reentrant {
  zudll_handle h = 0;
  collected after;
  std::vector<int> codes;
  std::string text;
};

void reenter(void *userdata, const char *text, int length) {
  auto *r = static_cast<reentrant *>(userdata);
  r->text.append(text, static_cast<std::size_t>(length));
  if (!r->codes.empty()) return;
  int stop = 9, deleted = 9, ok = 0, n = 0;
  r->codes.push_back(zudll_run(r->h, &stop) * 100 + stop);
  r->codes.push_back(zudll_delete(r->h, &deleted) * 100 + deleted);
  r->codes.push_back(zudll_load1(r->h, "REM\n", 0, 1));
  r->codes.push_back(zudll_seterror(r->h, ZU_E_SYNTAX));  // no function is being called
  r->codes.push_back(zudll_readvar2(r->h, "N%", &n, nullptr, &ok) * 100 + n);
  r->codes.push_back(zudll_setoutfn(r->h, collect, &r->after));
}

TEST(OutputFunction, ReentryFollowsTheBusyRules) {
  Host a;
  reentrant r;
  r.h = a.h;
  zudll_setoutfn(a.h, reenter, &r);
  ASSERT_EQ(a.load("N% = 42\nPRINT \"x\"; N%\nPRINT \"y\"\n"), 0);
  EXPECT_EQ(a.run(), ZU_ENDFILEEND);
  EXPECT_EQ(r.codes, (std::vector<int>{1500, 1500, 15, 15, 42, 0}));
  // The PRINT in progress finished with the function it began with; the
  // next PRINT went to the replacement.
  EXPECT_EQ(r.text, "x42\n");
  EXPECT_EQ(r.after.text, "y\n");
}

}  // namespace
