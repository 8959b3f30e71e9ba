// variables_test.cpp - host access to variables and arrays by exact name and
// by program text, the kind conversions, array creation, and table clearing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_fixture.h"

namespace {

using apitest::Host;

// Counts the calls made to user_fun2. A test sets it to 0 just before the access it checks, so the
// count belongs to that access alone.
int fun2_calls = 0;
// Host function with a fixed result of 3, so that an index such as USER_FUN2()-1 comes to a known
// value, here 2.
int user_fun2(zudll_handle, const char *, const int *, const int *, const int *, const float *,
              const int *, const char *) {
  ++fun2_calls;
  return 3;
}

// Kind code of the scalar with exactly this name: 0 float, 1 integer, 2 string, 3 when there is
// none. The start value of -1 is none of these, so a call that leaves it unset cannot pass for a
// float. EXPECT is used because ASSERT cannot appear in a function that returns a value.
int kind_of_var(zudll_handle h, const char *name) {
  int kind = -1;
  EXPECT_EQ(zudll_typevar(h, name, &kind), 0);
  return kind;
}

// The array counterpart of kind_of_var, with the same codes; 3 means that no array has this name.
int kind_of_array(zudll_handle h, const char *name) {
  int kind = -1;
  EXPECT_EQ(zudll_typearray(h, name, &kind), 0);
  return kind;
}

// Copies the dimensions out, so the result does not depend on the instance's own array afterwards.
// An unknown array gives an empty vector. The pointer starts as a non-null dummy because null is
// the "not found" answer: it has to be written by the call, not left over from here.
std::vector<unsigned> array_size(zudll_handle h, const char *name) {
  const unsigned *dims = reinterpret_cast<const unsigned *>(1);
  int count = -1;
  EXPECT_EQ(zudll_getarraysize(h, name, &dims, &count), 0);
  if (dims == nullptr) return {};
  return std::vector<unsigned>(dims, dims + count);
}

TEST(Variables, ScalarsOnAFreshInstance) {
  Host a;
  int ok = 0;
  EXPECT_EQ(zudll_writevar1(a.h, "VARFORUSERFUN1", 3.62f, nullptr, &ok), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(a.f("VARFORUSERFUN1"), 3.62f);
  EXPECT_EQ(kind_of_var(a.h, "VARFORUSERFUN1"), 0);

  EXPECT_EQ(zudll_writevar3(a.h, "jjj$", "this is string for print syscall", nullptr, &ok), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(kind_of_var(a.h, "jjj$"), 2);
  EXPECT_EQ(a.s("jjj$"), "this is string for print syscall");

  // Reading never creates; writing does.
  float v = 7.5f;
  // 5 is neither answer the flag can give, so the 0 expected below must have been written by the
  // call. The 7.5 in v likewise shows that a failed lookup leaves the caller's value alone.
  ok = 5;
  EXPECT_EQ(zudll_readvar1(a.h, "NOSUCH", &v, nullptr, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(v, 7.5f);
  EXPECT_EQ(kind_of_var(a.h, "NOSUCH"), 3);
  EXPECT_EQ(zudll_writevar1(a.h, "NOSUCH", 1.0f, nullptr, &ok), 0);
  EXPECT_EQ(kind_of_var(a.h, "NOSUCH"), 0);

  // The program sees what the host made, and the host what the program did.
  ASSERT_EQ(zudll_load1(a.h, "PRINT jjj$\nK% = 41 + 1\n", 0, 0), 0);
  // The load above passes 0 as its last argument, which keeps the variables, so jjj$ is still
  // there for PRINT. A run that reaches the end of the text gives 1.
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.output(), "this is string for print syscall\n");
  EXPECT_EQ(a.i("K%"), 42);
}

TEST(Variables, ArrayElementsByTextAndByIndices) {
  Host a;
  int replaced = 0;
  zudll_setfun2(a.h, "USER_FUN2", user_fun2, &replaced);
  ASSERT_EQ(a.load("DIM ARRAYFORUSERFUN1(3,3,1)\n"), 0);
  ASSERT_EQ(a.run(), 1);
  int ok = 0;
  // Without an index array the name is evaluated as program text: 1+1 and 5-2 make this element
  // (2,3,1), the same one the index array below names.
  EXPECT_EQ(zudll_writevar1(a.h, "ARRAYFORUSERFUN1(1+1,5-2,1)", 2.5f, nullptr, &ok), 0);
  EXPECT_EQ(ok, 1);
  const unsigned at[] = {2, 3, 1};
  float v = 0;
  EXPECT_EQ(zudll_readvar1(a.h, "ARRAYFORUSERFUN1", &v, at, &ok), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(v, 2.5f);
  // The index expression calls the host function while it is evaluated.
  fun2_calls = 0;
  v = 0;
  // USER_FUN2() gives 3, so the first index is 2 and the read finds the 2.5 written above. The
  // counter shows that the expression was evaluated once, not twice.
  EXPECT_EQ(zudll_readvar1(a.h, "ARRAYFORUSERFUN1(USER_FUN2()-1,3,1)", &v, nullptr, &ok), 0);
  EXPECT_EQ(fun2_calls, 1);
  EXPECT_EQ(v, 2.5f);
  // An integer written into a float array is converted, and the text form then reads the same
  // element back as 9.0.
  EXPECT_EQ(zudll_writevar2(a.h, "ARRAYFORUSERFUN1", 9, at, &ok), 0);
  EXPECT_EQ(a.f("ARRAYFORUSERFUN1(2,3,1)"), 9.0f);

  EXPECT_EQ(array_size(a.h, "ARRAYFORUSERFUN1"), (std::vector<unsigned>{3, 3, 1}));
  EXPECT_EQ(kind_of_array(a.h, "ARRAYFORUSERFUN1"), 0);
  // Exact names only: an element text is no variable name.
  EXPECT_EQ(kind_of_var(a.h, "ARRAYFORUSERFUN1(1)"), 3);
  EXPECT_EQ(array_size(a.h, "ARRAYFORUSERFUN1(1)"), std::vector<unsigned>{});
  // With indices the name is exact: text or an unknown array finds nothing.
  ok = 7;
  EXPECT_EQ(zudll_writevar1(a.h, "ARRAYFORUSERFUN1(1,1,1)", 1.0f, at, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(zudll_writevar1(a.h, "NOARRAY", 1.0f, at, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(kind_of_var(a.h, "NOARRAY"), 3);
}

TEST(Variables, BadIndicesAndNames) {
  Host a;
  ASSERT_EQ(a.load("DIM A(3,2)\n"), 0);
  ASSERT_EQ(a.run(), 1);
  struct Case {
    const char *name;
    std::vector<unsigned> indices;  // empty: the name is program text
    int code;
  } cases[] = {
      {"A", {0, 1}, 77},     {"A", {4, 1}, 59},   {"A", {1, 3}, 59},
      {"A(0,1)", {}, 29},    {"A", {}, 72},       {"A(1 2)", {}, 27},
      {"A(Q,1)", {}, 7},     {"A(1/0,1)", {}, 1}, {"A(\"x\",1)", {}, 76},
      {"A(4,1)", {}, 59},
  };
  // Every case goes through a read, a write and a length query, which must agree on the code. The
  // same mistake has different codes in the two forms: index 0 is 77 from an index array but 29 in
  // program text, while an index above the bound is 59 in both.
  for (const Case &c : cases) {
    int ok = 5;
    float v = 0;
    // An empty list becomes a null pointer, which selects the program text form. The case "A"
    // without indices is therefore a bare array name, refused with 72.
    const unsigned *idx = c.indices.empty() ? nullptr : c.indices.data();
    EXPECT_EQ(zudll_readvar1(a.h, c.name, &v, idx, &ok), c.code) << c.name;
    EXPECT_EQ(ok, 0) << c.name;
    ok = 5;
    EXPECT_EQ(zudll_writevar1(a.h, c.name, 1.0f, idx, &ok), c.code) << c.name;
    EXPECT_EQ(ok, 0) << c.name;
    int kind = 9;
    EXPECT_EQ(zudll_strlenvar(a.h, c.name, nullptr, idx, &kind), c.code) << c.name;
    EXPECT_EQ(kind, 3) << c.name;
  }
  EXPECT_EQ(kind_of_var(a.h, "Q"), 3);  // a name inside an index is never created
  // A name longer than a lexeme may be.
  std::string longname(5000, 'N');
  int ok = 5;
  EXPECT_EQ(zudll_writevar1(a.h, longname.c_str(), 1.0f, nullptr, &ok), 6);
  EXPECT_EQ(ok, 0);
  // The instance goes on working after every error.
  EXPECT_EQ(zudll_writevar1(a.h, "A(3,2)", 6.0f, nullptr, &ok), 0);
  // Element (3,2) of DIM A(3,2) is the last one: indices start at 1 and the declared sizes are
  // themselves valid.
  EXPECT_EQ(a.f("A(3,2)"), 6.0f);
}

TEST(Variables, KindConversions) {
  Host a;
  ASSERT_EQ(a.load("F = -2.7\nI% = 7\nS$ = \"abc\"\n"), 0);
  ASSERT_EQ(a.run(), 1);
  int ok = 0, iv = 0;
  float fv = 0;
  char sv[16];
  EXPECT_EQ(zudll_readvar2(a.h, "F", &iv, nullptr, &ok), 0);
  // The fraction is cut toward zero: -2.7 gives -2, where rounding down would give -3. Writing 2.9
  // and -2.9 to I% below follows the same rule.
  EXPECT_EQ(iv, -2);
  EXPECT_EQ(zudll_readvar1(a.h, "I%", &fv, nullptr, &ok), 0);
  EXPECT_EQ(fv, 7.0f);
  struct Refused {
    int (*read)(zudll_handle, const char *);
    const char *name;
  };
  // The three readers have no captures, so they convert to the plain function pointer in Refused.
  // Each returns -1 if the found flag was not cleared, so a result of 52 proves both the error
  // code and the cleared flag.
  auto read1 = [](zudll_handle h, const char *n) {
    float v;
    int found = 5;
    int rc = zudll_readvar1(h, n, &v, nullptr, &found);
    return found == 0 ? rc : -1;
  };
  auto read2 = [](zudll_handle h, const char *n) {
    int v, found = 5;
    int rc = zudll_readvar2(h, n, &v, nullptr, &found);
    return found == 0 ? rc : -1;
  };
  auto read3 = [](zudll_handle h, const char *n) {
    char b[16];
    int found = 5;
    int rc = zudll_readvar3(h, n, b, nullptr, &found);
    return found == 0 ? rc : -1;
  };
  for (Refused r : {Refused{read1, "S$"}, Refused{read2, "S$"}, Refused{read3, "F"},
                    Refused{read3, "I%"}})
    EXPECT_EQ(r.read(a.h, r.name), 52) << r.name;

  EXPECT_EQ(zudll_writevar2(a.h, "F", 3, nullptr, &ok), 0);
  EXPECT_EQ(a.f("F"), 3.0f);
  EXPECT_EQ(zudll_writevar1(a.h, "I%", 2.9f, nullptr, &ok), 0);
  EXPECT_EQ(a.i("I%"), 2);
  EXPECT_EQ(zudll_writevar1(a.h, "I%", -2.9f, nullptr, &ok), 0);
  EXPECT_EQ(a.i("I%"), -2);
  EXPECT_EQ(zudll_writevar3(a.h, "F", "x", nullptr, &ok), 52);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(zudll_writevar2(a.h, "S$", 1, nullptr, &ok), 52);
  // The refused write left the old text in place.
  EXPECT_EQ(a.s("S$"), "abc");
  // A new name is created before the assignment fails, and stays.
  EXPECT_EQ(zudll_writevar3(a.h, "NEWF", "x", nullptr, &ok), 52);
  EXPECT_EQ(kind_of_var(a.h, "NEWF"), 0);
  // A null value is the empty text.
  EXPECT_EQ(zudll_writevar3(a.h, "S$", nullptr, nullptr, &ok), 0);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(zudll_readvar3(a.h, "S$", sv, nullptr, &ok), 0);
  EXPECT_STREQ(sv, "");
}

TEST(Variables, StrlenAndCreatevar) {
  Host a;
  ASSERT_EQ(a.load("S$ = \"abc\"\nI% = 5\nF = 1\nDIM D$(2)\nD$(2) = \"hello\"\n"), 0);
  ASSERT_EQ(a.run(), 1);
  struct Case {
    const char *name;
    int kind, length;
  } cases[] = {{"S$", 2, 3}, {"I%", 1, 4}, {"F", 0, 4}, {"D$(2)", 2, 5}, {"D$(1)", 2, 0},
               {"NONE", 3, -1}, {"RND", 3, -1}, {"123", 3, -1}, {"PRINT", 3, -1}};
  // For a string the length is its characters without the terminator, so an unset element has 0;
  // for a number it is 4. Names that are no variable, among them a function, a number and a
  // keyword, give kind 3 and leave the length at its preset -1.
  for (const Case &c : cases) {
    int kind = 9, length = -1;
    EXPECT_EQ(zudll_strlenvar(a.h, c.name, &length, nullptr, &kind), 0) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
  }
  EXPECT_EQ(kind_of_var(a.h, "NONE"), 3);

  EXPECT_EQ(zudll_createvar(a.h, "123"), 0);
  EXPECT_EQ(zudll_createvar(a.h, "B(2)"), 0);  // only the first lexeme counts
  EXPECT_EQ(kind_of_var(a.h, "B"), 0);
  EXPECT_EQ(zudll_createvar(a.h, "N%"), 0);
  EXPECT_EQ(a.i("N%"), 0);
  // Only the name is taken from the text. The assignment is not carried out, or it would fail with
  // 52 as a number put into a string.
  EXPECT_EQ(zudll_createvar(a.h, "T$ = 5"), 0);
  EXPECT_EQ(a.s("T$"), "");
  EXPECT_EQ(zudll_createvar(a.h, "S$"), 0);  // an existing variable keeps its value
  EXPECT_EQ(a.s("S$"), "abc");
  // D$ already names an array, so no scalar is made; the code is the one a bare array name gets
  // when read.
  EXPECT_EQ(zudll_createvar(a.h, "D$"), 72);
}

TEST(Variables, CreateArray) {
  Host a;
  const unsigned two_by_five[] = {2, 5};
  EXPECT_EQ(zudll_createarray(a.h, "M%", 2, two_by_five), 0);
  EXPECT_EQ(kind_of_array(a.h, "M%"), 1);
  EXPECT_EQ(array_size(a.h, "M%"), (std::vector<unsigned>{2, 5}));
  const unsigned last[] = {2, 5};
  int ok = 0;
  EXPECT_EQ(zudll_writevar2(a.h, "M%", 17, last, &ok), 0);
  EXPECT_EQ(a.i("M%(2,5)"), 17);
  // Elements nobody has written start at 0.
  EXPECT_EQ(a.i("M%(1,1)"), 0);

  // Replacing: a one-dimensional array of one element.
  const unsigned one[] = {1};
  EXPECT_EQ(zudll_createarray(a.h, "M%", 1, one), 0);
  EXPECT_EQ(array_size(a.h, "M%"), (std::vector<unsigned>{1}));
  EXPECT_EQ(zudll_writevar2(a.h, "M%(1)", 4, nullptr, &ok), 0);

  // Refusals leave the array as it was.
  const unsigned with_zero[] = {3, 0};
  // All sizes are 1, so only the number of dimensions can be at fault: 21 are refused with 26, and
  // the first 20 of the same list are accepted below.
  const unsigned too_many[21] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // 65536 * 65537 is 4295032832, which wraps to 65536 in 32 bits. A product kept in 32 bits would
  // pass for a small array.
  const unsigned beyond_32_bits[] = {65536, 65537};
  // 25,000,000 elements fit in 32 bits, so this case tests the size limit itself and not the wrap.
  const unsigned too_large[] = {5000, 5000};
  const unsigned max_unsigned[] = {4294967295u};
  struct Case {
    int count;
    const unsigned *dims;
    int code;
  } cases[] = {
      {2, with_zero, 79},      {0, one, 79},       {-3, one, 79},        {1, nullptr, 79},
      {21, too_many, 26},      {2, beyond_32_bits, 79}, {2, too_large, 79}, {1, max_unsigned, 79},
  };
  // M% holds one element of value 4 here. Checking its size and value after each refusal shows
  // that the old array is not given up before the new dimensions are accepted.
  for (const Case &c : cases) {
    EXPECT_EQ(zudll_createarray(a.h, "M%", c.count, c.dims), c.code) << c.count;
    EXPECT_EQ(array_size(a.h, "M%"), (std::vector<unsigned>{1})) << c.count;
    EXPECT_EQ(a.i("M%(1)"), 4) << c.count;
  }
  EXPECT_EQ(zudll_createarray(a.h, "MANY", 20, too_many), 0);
  EXPECT_EQ(array_size(a.h, "MANY").size(), 20u);

  // No rule of program names: the host may use any text, by exact name.
  const unsigned three[] = {3};
  EXPECT_EQ(zudll_createarray(a.h, "odd name!", 1, three), 0);
  const unsigned second[] = {2};
  // The name ends in neither $ nor %, so the array holds floats and refuses a string.
  EXPECT_EQ(zudll_writevar3(a.h, "odd name!", "x", second, &ok), 52);
  EXPECT_EQ(zudll_writevar1(a.h, "odd name!", 1.5f, second, &ok), 0);
  EXPECT_EQ(ok, 1);

  // A program reads the host's array.
  ASSERT_EQ(zudll_load1(a.h, "PRINT M%(1)\n", 0, 0), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.output(), "4\n");
}

// The host receives the whole stored string; a program's copy is cut to
// 4095 characters.
TEST(Variables, LongStringsAreReadWhole) {
  Host a;
  std::string part(3000, 'b');
  int ok = 0;
  zudll_writevar3(a.h, "B$", part.c_str(), nullptr, &ok);
  zudll_writevar3(a.h, "C$", std::string(3000, 'c').c_str(), nullptr, &ok);
  ASSERT_EQ(zudll_load1(a.h, "A$ = B$ + C$\nL% = LEN%(A$)\n", 0, 0), 0);
  ASSERT_EQ(a.run(), 1);
  // Two strings of 3000 characters make 6000. LEN% sees the cut copy of 4095, while the length
  // query and the read below work on the stored value.
  EXPECT_EQ(a.i("L%"), 4095);
  int length = 0, kind = 0;
  EXPECT_EQ(zudll_strlenvar(a.h, "A$", &length, nullptr, &kind), 0);
  EXPECT_EQ(length, 6000);
  EXPECT_EQ(a.s("A$"), part + std::string(3000, 'c'));

  // zudll_writevar3 stores the host's text whole too.
  std::string big(10000, 'w');
  EXPECT_EQ(zudll_writevar3(a.h, "W$", big.c_str(), nullptr, &ok), 0);
  EXPECT_EQ(a.s("W$"), big);
}

TEST(Variables, BoundedStringRead) {
  Host a;
  int ok = 0;
  zudll_writevar3(a.h, "S$", "hello", nullptr, &ok);
  zudll_writevar1(a.h, "F", 1.0f, nullptr, &ok);
  struct Case {
    int size;
    bool null_buffer;
    int code;
    const char *stored;  // the buffer afterwards
  } cases[] = {
      {64, false, 0, "hello"}, {6, false, 0, "hello"}, {5, false, 0, "hell"},
      {1, false, 0, ""},       {0, false, 0, "XXXX"},  {-1, false, 0, "XXXX"},
      {8, true, 0, "XXXX"},
  };
  // The size includes the terminator: 6 just holds "hello", 5 leaves room for "hell", and 1 for
  // the terminator alone. With a size of 0 or less, or a null buffer, nothing is written and the
  // XXXX stays.
  for (const Case &c : cases) {
    char buf[64] = "XXXX";
    ok = 5;
    EXPECT_EQ(zudll_readvar3n(a.h, "S$", c.null_buffer ? nullptr : buf, c.size, nullptr, &ok),
              c.code)
        << c.size;
    EXPECT_EQ(ok, 1) << c.size;  // found, even when the text was cut
    EXPECT_STREQ(buf, c.stored) << c.size;
  }
  char buf[8] = "";
  EXPECT_EQ(zudll_readvar3n(a.h, "F", buf, 8, nullptr, &ok), 52);
  EXPECT_EQ(zudll_readvar3n(a.h, "NONE$", buf, 8, nullptr, &ok), 0);
  EXPECT_EQ(ok, 0);
  // Unlike the bounded read, which accepts a null buffer with code 0, this one reports 6.
  EXPECT_EQ(zudll_readvar3(a.h, "S$", nullptr, nullptr, &ok), 6);
}

TEST(Variables, ClearTables) {
  std::string path = ::testing::TempDir() + "tarvo_clrtabl.txt";
  Host a;
  int found = 0;
  zudll_setoperatorbreak(a.h, "GOTO", 1, 0, &found);
  ASSERT_EQ(a.load("X = 1\nDIM A(2)\nOPEN \"" + path +
                   "\" FOR OUTPUT AS FILE #1\nPRINT #1; 5\nGOTO 10\n10 X = 2\n"),
            0);
  // The run stops before GOTO with X at 1, A dimensioned and channel 1 still open, so the clearing
  // below has labels, variables, arrays and a file to act on.
  ASSERT_EQ(a.run(), 6);
  EXPECT_EQ(zudll_clrtabl(a.h, 0), 0);
  EXPECT_EQ(a.run(), -12);  // the labels are gone
  EXPECT_EQ(a.f("X"), 1.0f);
  EXPECT_EQ(kind_of_array(a.h, "A"), 0);

  EXPECT_EQ(zudll_clrtabl(a.h, 1), 0);
  EXPECT_EQ(kind_of_var(a.h, "X"), 3);
  EXPECT_EQ(kind_of_array(a.h, "A"), 3);
  // The instance is still alive here, so the complete text in the file comes from zudll_clrtabl
  // and not from the instance's destruction.
  std::FILE *f = std::fopen(path.c_str(), "r");  // the channel was closed, complete
  ASSERT_NE(f, nullptr);
  char text[8] = "";
  EXPECT_NE(std::fgets(text, sizeof text, f), nullptr);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_STREQ(text, "5\n");
  // Host functions survive, and the program runs again after a load.
  ASSERT_EQ(a.load("X = RND(1)\n"), 0);
  EXPECT_EQ(a.run(), 1);

  // This call removes the functions too, built-in RND among them, so the same program that just
  // ran now fails with 7, the unknown name error.
  EXPECT_EQ(zudll_clrtablfun(a.h), 0);
  ASSERT_EQ(a.load("X = RND(1)\n"), 0);
  EXPECT_EQ(a.run(), -7);
}

// Null names and null out-pointers never crash; null names find nothing a
// program can reach.
TEST(Variables, NullArguments) {
  Host a;
  int kind = 9, ok = 9, length = -1, count = -1;
  const unsigned *dims = nullptr;
  EXPECT_EQ(zudll_typevar(a.h, nullptr, &kind), 0);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(zudll_typearray(a.h, nullptr, &kind), 0);
  EXPECT_EQ(zudll_strlenvar(a.h, nullptr, &length, nullptr, &kind), 0);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(zudll_createvar(a.h, nullptr), 0);
  // Writing to a null name is not an error: the code is 0 and only the cleared flag tells that
  // nothing was stored.
  EXPECT_EQ(zudll_writevar1(a.h, nullptr, 1.0f, nullptr, &ok), 0);
  EXPECT_EQ(ok, 0);
  float v = 0;
  EXPECT_EQ(zudll_readvar1(a.h, nullptr, &v, nullptr, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(zudll_getarraysize(a.h, nullptr, &dims, &count), 0);
  EXPECT_EQ(dims, nullptr);

  EXPECT_EQ(zudll_writevar1(a.h, "X", 1.0f, nullptr, nullptr), 0);
  EXPECT_EQ(zudll_readvar1(a.h, "X", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(zudll_readvar2(a.h, "X", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(zudll_typevar(a.h, "X", nullptr), 0);
  EXPECT_EQ(zudll_strlenvar(a.h, "X", nullptr, nullptr, nullptr), 0);
  const unsigned one[] = {1};
  EXPECT_EQ(zudll_createarray(a.h, "A", 1, one), 0);
  EXPECT_EQ(zudll_getarraysize(a.h, "A", nullptr, nullptr), 0);
  EXPECT_EQ(zudll_typearray(a.h, "A", nullptr), 0);
  // The write without a flag pointer did store its value, and the reads with null pointers did not
  // disturb it.
  EXPECT_EQ(a.f("X"), 1.0f);
}

}  // namespace
