// host_names_test.cpp - names a host passes again and again: a plain name is
// found without reading it as program text, and what the instance keeps of
// a name (by the address of the host's text) never outlives a change of the
// tables, nor a change of the text at that address.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_fixture.h"

namespace {

using apitest::Host;

int read_int(zudll_handle h, const char *name, int *ok, const unsigned *indices = nullptr) {
  int v = -999;
  *ok = 5;
  int rc = zudll_readvar2(h, name, &v, indices, ok);
  EXPECT_EQ(rc, 0) << name;
  return v;
}

// Texts that begin with a name: only the first name counts, as in a
// program, and a keyword or a function's name denotes nothing.
TEST(HostNames, TextsThatBeginWithAName) {
  Host a;
  ASSERT_EQ(a.load("\nA% = 5\nB = 2.5\n"), 0);
  ASSERT_EQ(a.run(), 1);
  struct Case {
    const char *text;
    int ok;     // found by a read
    int value;  // when found
  } cases[] = {
      {"A%", 1, 5}, {"  A%", 1, 5}, {"\tA% + 1", 1, 5}, {"A%(", 1, 5},      {"A% B", 1, 5},
      {"B", 1, 2},  {"A", 0, 0},    {"PRINT", 0, 0},    {"RND", 0, 0},      {"A%x", 0, 0},
      {"", 0, 0},   {"  ", 0, 0},   {"a%", 0, 0},       {"A%:B = 1", 1, 5},
  };
  for (const Case &c : cases) {
    int ok = 0;
    int v = read_int(a.h, c.text, &ok);
    EXPECT_EQ(ok, c.ok) << "'" << c.text << "'";
    if (c.ok == 1) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // Writing a keyword or a function's name creates nothing; a new name
  // followed by more text creates the name alone.
  int ok = 5;
  EXPECT_EQ(zudll_writevar2(a.h, "PRINT", 1, nullptr, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(zudll_writevar1(a.h, "RND", 1.0f, nullptr, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(zudll_writevar2(a.h, " NEW%(7) junk", 9, nullptr, &ok), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(a.i("NEW%"), 9);
  int kind = -1;
  EXPECT_EQ(zudll_typevar(a.h, "PRINT", &kind), 0);
  EXPECT_EQ(kind, 3);
  // A read across kinds is refused whether the name was kept or not.
  for (int pass = 0; pass < 2; ++pass) {
    char buf[16];
    ok = 5;
    EXPECT_EQ(zudll_readvar3(a.h, "A%", buf, nullptr, &ok), 52);
    EXPECT_EQ(ok, 0);
  }
}

// The same address read again after the tables changed, or holding
// another text.
TEST(HostNames, KeptNamesFollowTheTablesAndTheText) {
  Host a;
  ASSERT_EQ(a.load("\nA% = 1\nB% = 2\nDIM C%(3)\nC%(2) = 7\n"), 0);
  ASSERT_EQ(a.run(), 1);
  char name[8];
  std::strcpy(name, "A%");
  int ok = 0;
  EXPECT_EQ(read_int(a.h, name, &ok), 1);
  EXPECT_EQ(read_int(a.h, name, &ok), 1);
  std::strcpy(name, "B%");  // the host reuses its buffer
  EXPECT_EQ(read_int(a.h, name, &ok), 2);
  std::strcpy(name, "B%(1");  // a scalar: what follows its name is ignored
  EXPECT_EQ(read_int(a.h, name, &ok), 2);
  std::strcpy(name, "PRINT");
  read_int(a.h, name, &ok);
  EXPECT_EQ(ok, 0);

  // A variable cleared away is not found through what was kept.
  std::strcpy(name, "A%");
  EXPECT_EQ(read_int(a.h, name, &ok), 1);
  EXPECT_EQ(zudll_clrtabl(a.h, 1), 0);
  read_int(a.h, name, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(zudll_writevar2(a.h, name, 4, nullptr, &ok), 0);
  EXPECT_EQ(read_int(a.h, name, &ok), 4);

  // A function registered under a kept variable's name hides it, as in
  // program text.
  ASSERT_EQ(zudll_load1(a.h, "\nX = 3\n", 0, 1), 0);
  ASSERT_EQ(a.run(), 1);
  float f = 0;
  EXPECT_EQ(zudll_readvar1(a.h, "X", &f, nullptr, &ok), 0);
  EXPECT_EQ(ok, 1);
  int replaced = 0;
  ASSERT_EQ(zudll_setfun1(
                a.h, "X",
                [](zudll_handle, const char *, const int *, const int *, const int *, const float *,
                   const int *, const char *) -> float { return 0; },
                &replaced),
            0);
  ok = 5;
  EXPECT_EQ(zudll_readvar1(a.h, "X", &f, nullptr, &ok), 0);
  EXPECT_EQ(ok, 0);
}

// An array kept by its exact name: replaced, cleared or indexed badly.
TEST(HostNames, KeptArrays) {
  Host a;
  ASSERT_EQ(a.load("\nDIM C%(3)\nC%(2) = 7\n"), 0);
  ASSERT_EQ(a.run(), 1);
  const unsigned two[1] = {2};
  int ok = 0;
  EXPECT_EQ(read_int(a.h, "C%", &ok, two), 7);
  EXPECT_EQ(read_int(a.h, "C%", &ok, two), 7);
  const unsigned sizes[2] = {2, 2};
  ASSERT_EQ(zudll_createarray(a.h, "C%", 2, sizes), 0);  // replaced: 2 x 2 of 0
  const unsigned at[2] = {2, 1};
  EXPECT_EQ(read_int(a.h, "C%", &ok, at), 0);
  EXPECT_EQ(ok, 1);
  int v = 0;
  ok = 5;
  const unsigned beyond[2] = {3, 1};  // within the old array, beyond the new
  EXPECT_EQ(zudll_readvar2(a.h, "C%", &v, beyond, &ok), 59);
  const unsigned zero[2] = {0, 1};
  EXPECT_EQ(zudll_readvar2(a.h, "C%", &v, zero, &ok), 77);
  EXPECT_EQ(zudll_writevar2(a.h, "C%", 1, zero, &ok), 77);
  EXPECT_EQ(zudll_clrtabl(a.h, 1), 0);
  ok = 5;
  EXPECT_EQ(zudll_readvar2(a.h, "C%", &v, at, &ok), 0);
  EXPECT_EQ(ok, 0);
}

// A handler's label kept by its text's address: another program, a label
// gone, and the buffer reused.
TEST(HostNames, KeptLabels) {
  Host a;
  ASSERT_EQ(a.load("\nGOTO 900\n100 N% = N% + 1\nRETURN\n200 N% = N% + 10\nRETURN\n900 REM\n"), 0);
  ASSERT_EQ(a.run(), 1);
  char label[8];
  std::strcpy(label, "100");
  int stop = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(zudll_gosub(a.h, label, &stop), 0);
    EXPECT_EQ(stop, 9);
  }
  std::strcpy(label, "200");
  EXPECT_EQ(zudll_gosub(a.h, label, &stop), 0);
  EXPECT_EQ(a.i("N%"), 13);
  std::strcpy(label, "2x0");
  EXPECT_EQ(zudll_gosub(a.h, label, &stop), 16);
  // The label's line is another one in the next program, or gone.
  std::strcpy(label, "100");
  ASSERT_EQ(zudll_load1(a.h, "\nGOTO 900\n100 N% = N% * 2\nRETURN\n900 REM\n", 0, 0), 0);
  ASSERT_EQ(a.run(), 1);
  EXPECT_EQ(zudll_gosub(a.h, label, &stop), 0);
  EXPECT_EQ(a.i("N%"), 26);
  ASSERT_EQ(zudll_load1(a.h, "\nREM no labels\n", 0, 0), 0);
  ASSERT_EQ(a.run(), 1);
  stop = 5;
  EXPECT_EQ(zudll_gosub(a.h, label, &stop), 12);
  EXPECT_EQ(stop, 0);
}

}  // namespace
