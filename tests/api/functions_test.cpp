// functions_test.cpp - registering, replacing and deleting host functions,
// the release rule of string results, string blocks, and stale handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using apitest::Host;

// Drives the host-function interface from both sides: small callbacks are registered on an
// instance, a short program that calls them is loaded and run, and its variables are then read
// back. Callbacks return fixed, distinct values, so a variable shows which registration was in
// force. Strings add a question of ownership, settled by the flag given at registration and tested
// with heap blocks and a literal. The callbacks have no state of their own, so two namespace-level
// variables carry the kept block and the collected parameters between callback and test.
#define UNUSED_ARGS zudll_handle, const char *, const int *, const int *, const int *, \
                    const float *, const int *, const char *

float one(UNUSED_ARGS) { return 1.0f; }
float two(UNUSED_ARGS) { return 2.0f; }
int seven(UNUSED_ARGS) { return 7; }

TEST(Functions, ReplacedFlags) {
  Host a;
  // Starts at 9 so that the 0 expected next proves the call wrote the flag.
  int replaced = 9;
  EXPECT_EQ(zudll_setfun1(a.h, "USER_FUN1", one, &replaced), 0);
  EXPECT_EQ(replaced, 0);
  ASSERT_EQ(a.load("X = USER_FUN1()\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.f("X"), 1.0f);
  EXPECT_EQ(zudll_setfun1(a.h, "USER_FUN1", two, &replaced), 0);
  EXPECT_EQ(replaced, 1);
  ASSERT_EQ(a.load("X = USER_FUN1()\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.f("X"), 2.0f);
  // Another kind under the same name replaces it too.
  EXPECT_EQ(zudll_setfun2(a.h, "USER_FUN1", seven, &replaced), 0);
  EXPECT_EQ(replaced, 1);
  ASSERT_EQ(a.load("X% = USER_FUN1()\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.i("X%"), 7);
  // The name's last character does not set the kind.
  EXPECT_EQ(zudll_setfun1(a.h, "F$", two, &replaced), 0);
  // The result is read as a float: the registering call, not the $ in the name, decides what F$
  // returns.
  ASSERT_EQ(a.load("X = F$()\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.f("X"), 2.0f);
}

TEST(Functions, ReplaceAndDeleteABuiltIn) {
  Host a;
  int replaced = 0, deleted = 0;
  EXPECT_EQ(zudll_setfun1(a.h, "RND", two, &replaced), 0);
  // A built-in counts as an existing function, so registering over it reports a replacement.
  EXPECT_EQ(replaced, 1);
  ASSERT_EQ(a.load("X = RND(1)\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.f("X"), 2.0f);
  EXPECT_EQ(zudll_delfun(a.h, "RND", &deleted), 0);
  EXPECT_EQ(deleted, 1);
  ASSERT_EQ(a.load("X = RND(1)\n"), 0);
  // Deleting the replacement does not bring the built-in back. The text still loads; error 7
  // appears when the call is run, and run() returns it negated.
  EXPECT_EQ(a.run(), -7);
  EXPECT_EQ(zudll_delfun(a.h, "RND", &deleted), 0);
  // Deleting a missing name still returns 0; the flag alone tells the two cases apart, going from
  // 1 back to 0 here.
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(zudll_delfun(a.h, "NEVER", &deleted), 0);
  EXPECT_EQ(deleted, 0);
  // Built-ins are per instance.
  Host b;
  ASSERT_EQ(b.load("X = ABS(-3)\n"), 0);
  EXPECT_EQ(b.run(), 1);
  EXPECT_EQ(b.f("X"), 3.0f);
}

TEST(Functions, NamesProgramsCannotCall) {
  Host a;
  int replaced = 9, deleted = 0;
  // Registration accepts a keyword, but the statement keeps its meaning: the program below prints
  // 1 and does not call two.
  EXPECT_EQ(zudll_setfun1(a.h, "PRINT", two, &replaced), 0);
  EXPECT_EQ(replaced, 0);
  ASSERT_EQ(a.load("PRINT 1\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.output(), "1\n");
  // A null name is the empty name.
  EXPECT_EQ(zudll_setfun1(a.h, nullptr, one, &replaced), 0);
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(zudll_setfun2(a.h, "", seven, &replaced), 0);
  // The flag is 1 because the null name before it made the same entry, although that one was of
  // another kind.
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(zudll_delfun(a.h, nullptr, &deleted), 0);
  EXPECT_EQ(deleted, 1);
}

// A name of 4096 or more characters is stored cut to 4095; the cut name is
// what programs call and what later registrations and deletions find.
TEST(Functions, LongNamesAreCut) {
  Host a;
  std::string longest(5000, 'F');
  std::string cut(4095, 'F');
  int replaced = 9, deleted = 0;
  EXPECT_EQ(zudll_setfun1(a.h, longest.c_str(), two, &replaced), 0);
  EXPECT_EQ(replaced, 0);
  // 4095 F's and a G make 4096 characters. The cut drops the G, leaving the name that the 5000 F's
  // were cut to, hence a replacement.
  EXPECT_EQ(zudll_setfun1(a.h, (cut + "G").c_str(), two, &replaced), 0);
  EXPECT_EQ(replaced, 1);
  ASSERT_EQ(a.load("X = " + cut + "()\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.f("X"), 2.0f);
  EXPECT_EQ(zudll_delfun(a.h, longest.c_str(), &deleted), 0);
  EXPECT_EQ(deleted, 1);
}

TEST(Functions, NullCallbacksAndResults) {
  Host a;
  int replaced = 0;
  EXPECT_EQ(zudll_setfun1(a.h, "NF", nullptr, &replaced), 0);
  EXPECT_EQ(zudll_setfun2(a.h, "NI%", nullptr, &replaced), 0);
  EXPECT_EQ(zudll_setfun3(a.h, "NS$", nullptr, 1, &replaced), 0);
  EXPECT_EQ(zudll_setfun3(
                a.h, "NULLTEXT$",
                [](UNUSED_ARGS) -> const char * { return nullptr; }, 1, &replaced),
            0);
  // Both variables start as "x", so an empty string after the run proves that the assignments took
  // place.
  zudll_writevar3(a.h, "S$", "x", nullptr, nullptr);
  zudll_writevar3(a.h, "T$", "x", nullptr, nullptr);
  // The last argument is 0, unlike in Host::load, so the variables written above survive the load.
  ASSERT_EQ(zudll_load1(a.h, "X = NF(1)\nI% = NI%(2)\nS$ = NS$()\nT$ = NULLTEXT$()\n", 0, 0), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.f("X"), 0.0f);
  EXPECT_EQ(a.i("I%"), 0);
  EXPECT_EQ(a.s("S$"), "");
  EXPECT_EQ(a.s("T$"), "");
}

// The release rule. Under the sanitizer build a flag-1 result that is not
// freed shows as a leak, one freed twice or a flag-0 result freed by the
// library as a memory error.
char *kept = nullptr;

const char *fresh_text(UNUSED_ARGS) {
  // Six bytes hold five letters and the terminator. Each call makes a new block, which the library
  // must free under flag 1.
  char *p = zudll_new(6);
  std::memcpy(p, "fresh", 6);
  return p;
}
const char *kept_text(UNUSED_ARGS) { return kept; }
const char *static_text(UNUSED_ARGS) { return "static"; }

TEST(Functions, ReleaseRule) {
  EXPECT_EQ(zudll_new(0), nullptr);
  EXPECT_EQ(zudll_new(-5), nullptr);
  kept = zudll_new(5);
  ASSERT_NE(kept, nullptr);
  std::memcpy(kept, "kept", 5);

  Host a;
  int replaced = 0;
  zudll_setfun3(a.h, "FRESH$", fresh_text, 1, &replaced);
  zudll_setfun3(a.h, "KEPT$", kept_text, 0, &replaced);
  // Flag 2 must act like 0: this result is a literal, and freeing it would be a memory error.
  zudll_setfun3(a.h, "STATIC$", static_text, 2, &replaced);
  // FRESH$ runs four times: one plain assignment, two operands of a concatenation and one
  // statement whose result is dropped. Each block has to be freed. The second KEPT$ call would
  // read freed memory if the first had released the block.
  ASSERT_EQ(a.load("A$ = FRESH$()\nA$ = FRESH$() + FRESH$()\nB$ = KEPT$()\nB$ = KEPT$()\n"
                   "C$ = STATIC$()\nFRESH$()\n"),
            0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.s("A$"), "freshfresh");
  EXPECT_EQ(a.s("B$"), "kept");
  EXPECT_EQ(a.s("C$"), "static");
  EXPECT_STREQ(kept, "kept");  // never touched by the library

  // Handing the block back through a flag-1 function frees it, once.
  zudll_setfun3(a.h, "KEPT$", kept_text, 1, &replaced);
  EXPECT_EQ(replaced, 1);
  // One call only, since a second would return the block already freed by the first.
  ASSERT_EQ(a.load("B$ = KEPT$()\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.s("B$"), "kept");
  // The pointer dangles after the release, so it is cleared.
  kept = nullptr;
}

std::vector<std::string> params;

float collect_params(zudll_handle, const char *argtext, const int *descrf, const int *descri,
                     const int *descrc, const float *, const int *, const char *parc) {
  params.clear();
  // Runs one past the last string on purpose. With two strings, k = 2 records the empty text that
  // follows them.
  for (int k = 0; k <= descrc[0]; ++k) params.push_back(zudll_getstringparam(descrc, parc, k));
  // A negative index gives the first string.
  params.push_back(zudll_getstringparam(descrc, parc, -1));
  // A descriptor that counts every argument walks the argument texts.
  int all[1] = {descrf[0] + descri[0] + descrc[0]};
  for (int k = 0; k < all[0]; ++k) params.push_back(zudll_getstringparam(all, argtext, k));
  return 0.0f;
}

TEST(Functions, StringParameters) {
  Host a;
  int replaced = 0;
  zudll_setfun1(a.h, "F", collect_params, &replaced);
  ASSERT_EQ(a.load("F(\"ab\", 1, \"cd\")\n"), 0);
  EXPECT_EQ(a.run(), 1);
  // Two strings, the empty one past them, the first again for -1, then three argument texts, which
  // keep their quotes and leading spaces.
  EXPECT_EQ(params, (std::vector<std::string>{"ab", "cd", "", "ab", "\"ab\"", " 1", " \"cd\""}));

  const int descr[1] = {1};
  // A null descriptor or null text gives an empty string rather than null, so callers can use the
  // result directly.
  EXPECT_STREQ(zudll_getstringparam(nullptr, "ab\0", 0), "");
  EXPECT_STREQ(zudll_getstringparam(descr, nullptr, 0), "");
  // An index beyond the count is treated as the count: 5 becomes 1, which reaches the text after
  // the one counted string.
  EXPECT_STREQ(zudll_getstringparam(descr, "ab\0cd\0", 5), "cd");
}

// Every function refuses a handle that is not live and touches nothing.
TEST(Functions, StaleHandlesEverywhere) {
  zudll_handle gone = zudll_create();
  int deleted = 0;
  zudll_delete(gone, &deleted);
  // Three ways not to be live: deleted, zero, and a number not handed out here.
  for (zudll_handle h : {gone, zudll_handle{0}, zudll_handle{4242}}) {
    int out = 77, out2 = 77;
    float fv = 7.0f;
    char buf[8] = "same";
    // Serves as a recognisable address for the final comparison and is not read through.
    const unsigned *dims = reinterpret_cast<const unsigned *>(buf);
    const unsigned sizes[] = {1};
    // The calls run while the array is being filled, all sharing the same output variables, so a
    // write by any one of them shows in the checks after the loop.
    struct Call {
      const char *name;
      int result;
    } calls[] = {
        {"setout", zudll_setout(h, buf, 8)},
        {"setin", zudll_setin(h, "1", 0)},
        {"setout1", zudll_setout1(h, "/nonexistent-dir/x")},
        {"setin1", zudll_setin1(h, "/nonexistent-dir/x")},
        {"ends", zudll_ends(h)},
        {"gettypenextlex", zudll_gettypenextlex(h, &out)},
        {"restoreinputpointer", zudll_restoreinputpointer(h)},
        {"loadbreakstr", zudll_loadbreakstr(h, 8, buf, buf, buf)},
        {"typevar", zudll_typevar(h, "X", &out)},
        {"typearray", zudll_typearray(h, "X", &out)},
        {"strlenvar", zudll_strlenvar(h, "X", &out, nullptr, &out2)},
        {"createvar", zudll_createvar(h, "X")},
        {"createarray", zudll_createarray(h, "X", 1, sizes)},
        {"writevar1", zudll_writevar1(h, "X", 1.0f, nullptr, &out)},
        {"writevar2", zudll_writevar2(h, "X", 1, nullptr, &out)},
        {"writevar3", zudll_writevar3(h, "X$", "x", nullptr, &out)},
        {"readvar1", zudll_readvar1(h, "X", &fv, nullptr, &out)},
        {"readvar2", zudll_readvar2(h, "X", &out2, nullptr, &out)},
        {"readvar3", zudll_readvar3(h, "X$", buf, nullptr, &out)},
        {"readvar3n", zudll_readvar3n(h, "X$", buf, 8, nullptr, &out)},
        {"getarraysize", zudll_getarraysize(h, "X", &dims, &out)},
        {"clrtabl", zudll_clrtabl(h, 1)},
        {"clrtablfun", zudll_clrtablfun(h)},
        {"setfun1", zudll_setfun1(h, "F", one, &out)},
        {"setfun2", zudll_setfun2(h, "F", nullptr, &out)},
        {"setfun3", zudll_setfun3(h, "F", nullptr, 1, &out)},
        {"delfun", zudll_delfun(h, "F", &out)},
    };
    for (const Call &c : calls) EXPECT_EQ(c.result, 9) << c.name;
    // This call returns a position, not an error code, so it signals refusal with -1 and stays out
    // of the table.
    EXPECT_EQ(zudll_getinputptr(h), -1);
    EXPECT_EQ(out, 77);
    EXPECT_EQ(out2, 77);
    EXPECT_EQ(fv, 7.0f);
    EXPECT_STREQ(buf, "same");
    EXPECT_EQ(dims, reinterpret_cast<const unsigned *>(buf));
  }
}

}  // namespace
