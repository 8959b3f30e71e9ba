// callbacks_test.cpp - host functions that use the interface on their own
// instance while a run or a name resolution is in progress: what works, what
// is refused, and that nothing a statement still holds is destroyed.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "host_fixture.h"

namespace {

using apitest::Host;

// What the callbacks saw, checked by the tests after the run.
std::map<std::string, int> seen;

int helper(ARGS) {
  UNUSED;
  (void)h;
  return 3;
}

int times_ten(ARGS) {
  UNUSED;
  (void)h;
  return pari[0] * 10;
}

// Works like the runner's demonstration function: variables and array
// elements by name, index expressions that call back again, kinds and
// sizes, and a registration used later in the same run.
float worker(ARGS) {
  UNUSED;
  int ok = 0;
  seen["write"] = zudll_writevar1(h, "V", 3.62f, nullptr, &ok) * 100 + ok;
  float v = 0;
  zudll_readvar1(h, "V", &v, nullptr, &ok);
  seen["read"] = v == 3.62f && ok == 1;
  seen["element"] = zudll_writevar1(h, "ARR(1+1,5-2,1)", 7.0f, nullptr, &ok) * 100 + ok;
  v = 0;
  seen["element_read"] =
      zudll_readvar1(h, "ARR(HELPER()-1,3,1)", &v, nullptr, &ok) == 0 && v == 7.0f;
  int kind = -1;
  zudll_typearray(h, "ARR", &kind);
  seen["kind"] = kind;
  const unsigned *dims = nullptr;
  int count = 0;
  zudll_getarraysize(h, "ARR", &dims, &count);
  seen["dims"] = dims ? count * 100 + static_cast<int>(dims[0] * 10 + dims[1]) : -1;
  int replaced = 9;
  seen["register"] = zudll_setfun2(h, "LATE%", times_ten, &replaced) * 100 + replaced;
  const unsigned three[] = {3};
  seen["new_array"] = zudll_createarray(h, "FRESH", 1, three);
  return 1.0f;
}

TEST(Callbacks, UseVariablesAndRegisterDuringARun) {
  Host a;
  int replaced = 0;
  zudll_setfun1(a.h, "WORKER", worker, &replaced);
  zudll_setfun2(a.h, "HELPER", helper, &replaced);
  seen.clear();
  ASSERT_EQ(a.load("DIM ARR(3,3,1)\nA = WORKER(1.5, 2, \"x\")\nL% = LATE%(4)\n"
                   "FRESH(2) = ARR(2,3,1)\n"),
            0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(seen["write"], 1);
  EXPECT_EQ(seen["read"], 1);
  EXPECT_EQ(seen["element"], 1);
  EXPECT_EQ(seen["element_read"], 1);
  EXPECT_EQ(seen["kind"], 0);
  EXPECT_EQ(seen["dims"], 333);
  EXPECT_EQ(seen["register"], 0);
  EXPECT_EQ(seen["new_array"], 0);
  EXPECT_EQ(a.f("A"), 1.0f);
  EXPECT_EQ(a.f("V"), 3.62f);
  EXPECT_EQ(a.i("L%"), 40);
  EXPECT_EQ(a.f("FRESH(2)"), 7.0f);
}

// Calls that would destroy what the interrupted statement uses are refused
// with 15 and change nothing; the run then goes on normally.
float refuser(ARGS) {
  UNUSED;
  int out = 77;
  seen["delete"] = zudll_delete(h, &out) * 100 + out;
  seen["load"] = zudll_load(h, "/nonexistent-dir/x.bas", 1);
  seen["load1"] = zudll_load1(h, "REM\n", 0, 1);
  out = 77;
  seen["run"] = zudll_run(h, &out) * 100 + out;
  out = 77;
  seen["gettypenextlex"] = zudll_gettypenextlex(h, &out) * 100 + out;
  seen["restoreinputpointer"] = zudll_restoreinputpointer(h);
  seen["clrtabl0"] = zudll_clrtabl(h, 0);
  seen["clrtabl1"] = zudll_clrtabl(h, 1);
  seen["clrtablfun"] = zudll_clrtablfun(h);
  const unsigned one[] = {1};
  seen["createarray"] = zudll_createarray(h, "ARR", 1, one);
  // What stays allowed.
  char line[32];
  seen["loadbreakstr"] = zudll_loadbreakstr(h, 32, nullptr, line, nullptr);
  seen["getinputptr"] = zudll_getinputptr(h) > 0;
  seen["setstep"] = zudll_setstep(h, 0);
  return 5.0f;
}

TEST(Callbacks, DestructiveCallsAreRefusedDuringARun) {
  Host a;
  int replaced = 0;
  zudll_setfun1(a.h, "REFUSER", refuser, &replaced);
  seen.clear();
  ASSERT_EQ(a.load("DIM ARR(2)\nFOR I = 1 TO 2\nARR(I) = REFUSER() + I\nNEXT I\nX = 1\n"), 0);
  EXPECT_EQ(a.run(), 1);
  const std::map<std::string, int> expected = {
      {"delete", 1500},      {"load", 15},          {"load1", 15},
      {"run", 1500},         {"gettypenextlex", 1525}, {"restoreinputpointer", 15},
      {"clrtabl0", 15},      {"clrtabl1", 15},      {"clrtablfun", 15},
      {"createarray", 15},   {"loadbreakstr", 0},   {"getinputptr", 1},
      {"setstep", 0},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(a.f("ARR(2)"), 7.0f);
  EXPECT_EQ(a.f("X"), 1.0f);
  // Between runs the same calls work again.
  EXPECT_EQ(zudll_clrtabl(a.h, 1), 0);
  EXPECT_EQ(zudll_clrtablfun(a.h), 0);
}

// The same protection while a name is resolved between runs: its index
// expression calls a host function.
float index_refuser(ARGS) {
  UNUSED;
  const unsigned one[] = {1};
  seen["replace"] = zudll_createarray(h, "ARR", 1, one);
  seen["create"] = zudll_createarray(h, "OTHER", 1, one);
  int stop = 9;
  seen["run"] = zudll_run(h, &stop);
  seen["clrtabl"] = zudll_clrtabl(h, 1);
  return 2.0f;
}

TEST(Callbacks, DestructiveCallsAreRefusedDuringANameResolution) {
  Host a;
  int replaced = 0, ok = 0;
  zudll_setfun1(a.h, "IDX", index_refuser, &replaced);
  const unsigned three[] = {3};
  zudll_createarray(a.h, "ARR", 1, three);
  seen.clear();
  EXPECT_EQ(zudll_writevar1(a.h, "ARR(IDX())", 8.0f, nullptr, &ok), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(seen, (std::map<std::string, int>{{"replace", 15}, {"create", 0}, {"run", 15},
                                               {"clrtabl", 15}}));
  EXPECT_EQ(a.f("ARR(2)"), 8.0f);
  int kind = 0;
  zudll_typearray(a.h, "OTHER", &kind);
  EXPECT_EQ(kind, 0);
}

// A function may replace or delete itself, or a function whose call is still
// pending, while it runs; the records live until the run returns. Under the
// sanitizer build any use of a destroyed record shows.
const char *replacement(ARGS) {
  UNUSED;
  (void)h;
  return "second";
}

const char *self_replacing(ARGS) {
  UNUSED;
  int replaced = 0;
  zudll_setfun3(h, "SELF$", replacement, 0, &replaced);
  seen["self_replaced"] = replaced;
  char *p = zudll_new(6);  // freed by the old record's flag 1
  std::memcpy(p, "first", 6);
  return p;
}

float self_deleting(ARGS) {
  UNUSED;
  int deleted = 0;
  zudll_delfun(h, "GONE", &deleted);
  seen["self_deleted"] = deleted;
  return 4.0f;
}

float outer(ARGS) {
  UNUSED;
  (void)h;
  return parf[0] + 1.0f;
}

// Called inside the argument list of OUTER: deletes OUTER, which the
// evaluator is about to call.
float pull_rug(ARGS) {
  UNUSED;
  int deleted = 0;
  zudll_delfun(h, "OUTER", &deleted);
  seen["outer_deleted"] = deleted;
  return 1.5f;
}

TEST(Callbacks, ReplacingOrDeletingFunctionsInUse) {
  Host a;
  int replaced = 0;
  zudll_setfun3(a.h, "SELF$", self_replacing, 1, &replaced);
  zudll_setfun1(a.h, "GONE", self_deleting, &replaced);
  zudll_setfun1(a.h, "OUTER", outer, &replaced);
  zudll_setfun1(a.h, "RUG", pull_rug, &replaced);
  seen.clear();
  ASSERT_EQ(a.load("A$ = SELF$()\nB$ = SELF$()\nG = GONE()\nO = OUTER(RUG())\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.s("A$"), "first");
  EXPECT_EQ(a.s("B$"), "second");
  EXPECT_EQ(a.f("G"), 4.0f);
  EXPECT_EQ(a.f("O"), 2.5f);
  EXPECT_EQ(seen["self_replaced"], 1);
  EXPECT_EQ(seen["self_deleted"], 1);
  EXPECT_EQ(seen["outer_deleted"], 1);
  ASSERT_EQ(a.load("G = GONE()\n"), 0);
  EXPECT_EQ(a.run(), -7);
}

// Re-arming the output from inside a PRINT: the statement in progress keeps
// a valid stream, and the following output goes to the new buffer.
char second_buffer[64];

float switch_output(ARGS) {
  UNUSED;
  std::memset(second_buffer, 0, sizeof second_buffer);
  zudll_setout(h, second_buffer, static_cast<int>(sizeof second_buffer) - 1);
  return 1.0f;
}

TEST(Callbacks, RedirectOutputDuringAPrint) {
  Host a;
  int replaced = 0;
  zudll_setfun1(a.h, "SWITCH", switch_output, &replaced);
  ASSERT_EQ(a.load("PRINT SWITCH(); 5\nPRINT 6\n"), 0);
  EXPECT_EQ(a.run(), 1);
  zudll_ends(a.h);
  std::string text = second_buffer;
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "6\n");
}

}  // namespace
