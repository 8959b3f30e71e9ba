// evaluator_test.cpp - expression texts through an interpreter's lexer:
// precedence, literals, variables, built-ins, errors and the nesting bound.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/zu_err.h"
#include "interp/builtins.h"
#include "interp/evaluator.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

using namespace zu;

namespace {

// What one eval() call gave. When a zu_err is thrown, error holds its code and the other fields
// keep their defaults, so a value case that fails also misses its expected type.
struct outcome {
  int error = 0;
  int type = -1;
  std::string shown;  // the value as PRINT writes it
  int next_kind = -1;  // the lexeme the evaluation stopped on
};

// The interpreter runs no program here: SetUp puts X%, S$ and A straight into its tables, and
// eval() feeds expression texts to its lexer. The tables and the depth counter last through a
// test, so later cases see what earlier ones left behind.
class Evaluate : public ::testing::Test {
 protected:
  void SetUp() override {
    // The generator's state lies outside interp_, so it is saved here and put back in TearDown;
    // otherwise RND cases would change what later tests draw.
    saved_state_ = random_state();
    auto *x = new zu_varone("X%", 2);
    static_cast<zu_int *>(x->value.get())->value = 7;
    interp_.variables.insert_front(x);
    auto *s = new zu_varone("S$", 2);
    // The count 6001 takes in the terminating zero after the 6000 characters.
    static_cast<zu_str *>(s->value.get())->text.assign(std::string(6000, 's').c_str(), 6001);
    interp_.variables.insert_front(s);
    zu_index_vector dims(1);
    dims[0] = 3;
    auto *a = new zu_vararray("A", 1, dims);
    // Elements are stored from 0 but indexed from 1 in expressions: A(1) is 10.5, A(2) is 11.5 and
    // A(3) is 12.5. An index of 2.9 is cut to 2, so A(2.9) + A(3) gives 24.
    for (unsigned i = 0; i < 3; ++i) {
      zu_float v(10.5f + static_cast<float>(i));
      a->assign_element(i, v);
    }
    interp_.arrays.insert_replace(a);
  }
  void TearDown() override { random_restore(saved_state_); }

  // Evaluates one text from its first lexeme and stops where the expression ends; text left over
  // is no error here, and next_kind tells what it starts with.
  outcome eval(const std::string &text) {
    std::istringstream src(text);
    zu_lex &lex = interp_.program_lexer;
    lex.attach(&src);
    outcome r;
    try {
      // The evaluator expects its first lexeme already read. This stands inside the try so that a
      // zu_err from reading that lexeme is returned as a code too.
      lex.next();
      zu_savewrapper slot;
      evaluate_expression(lex, slot);
      r.type = slot.get()->type_code();
      std::ostringstream os;
      slot.get()->write(&os);
      r.shown = os.str();
      r.next_kind = lex.kind();
    } catch (const zu_err &e) {
      r.error = e.code();
    }
    // Reached after success and after a zu_err alike: src dies on return, and the lexer outlives
    // it, so it must not keep the pointer.
    lex.attach(nullptr);
    return r;
  }

  std::ostringstream out_;
  std::istringstream in_;
  // Declared after out_ and in_, whose addresses it takes, so that they are built before it and
  // destroyed after it.
  zu_tarvo interp_{nullptr, &out_, &in_};
  std::uint32_t saved_state_ = 0;
};

// Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64, and a minus applies after the power, so
// -2 ^ 2 is -4. A unary plus takes the whole sum after it: 1 - +2 + 3 is 1 - 5 = -4. Integer sums
// wrap, while a decimal literal too large stops at 2147483647 and a hexadecimal one keeps its low
// 32 bits. INT% rounds up: 2.001 gives 3 and -2.5 gives -2.
TEST_F(Evaluate, Values) {
  struct {
    const char *text;
    int type;
    const char *shown;
  } cases[] = {
      // precedence, associativity and the unary signs
      {"1 + 2 * 3", T_INT, "7"},        {"(1 + 2) * 3", T_INT, "9"},
      {"2 ^ 3 ^ 2", T_INT, "64"},       {"10 - 4 - 3", T_INT, "3"},
      {"100 / 10 / 5", T_INT, "2"},     {"-2 ^ 2", T_INT, "-4"},
      {"2 * -3", T_INT, "-6"},          {"- - 2", T_INT, "2"},
      {"2 * +3 + 4", T_INT, "14"},      {"1 - +2 + 3", T_INT, "-4"},
      // kinds of results
      {"7 / 2", T_INT, "3"},            {"7 / 2.0", T_FLOAT, "3.5"},
      {"7.0 / 2", T_FLOAT, "3.5"},      {"1 - 4.0", T_FLOAT, "-3"},
      {"2 ^ 0.5", T_FLOAT, "1.41421"},  {"2 ^ -1", T_INT, "0"},
      {"\"AB\" + \"CD\" + 'E'", T_STR, "ABCDE"}, {"'say \"hi\"'", T_STR, "say \"hi\""},
      // literals
      {"0x10 + 1", T_INT, "17"},        {"0xFFFFFFFF", T_INT, "-1"},
      {"0x7fffffff", T_INT, "2147483647"}, {"0x123456789", T_INT, "591751049"},
      {".5", T_FLOAT, "0.5"},           {"5.", T_FLOAT, "5"},
      {"5", T_INT, "5"},                {".", T_FLOAT, "0"},
      {"2147483647 + 1", T_INT, "-2147483648"}, {"99999999999", T_INT, "2147483647"},
      {"-2147483647 - 1", T_INT, "-2147483648"},
      {"1000000000000000000000000000000000000000000000000.0", T_FLOAT, "3.40282e+38"},
      {"0.00000000000000000000000000000000000000000000000001", T_FLOAT, "0"},
      // variables and array elements are read as copies
      {"X% * 2", T_INT, "14"},          {"A(2)", T_FLOAT, "11.5"},
      {"A(2.9) + A(3)", T_FLOAT, "24"}, {"A(X% - 6)", T_FLOAT, "10.5"},
      // built-in functions
      {"SIN(0)", T_FLOAT, "0"},         {"COS(0)", T_FLOAT, "1"},
      {"ATN(1)", T_FLOAT, "0.785398"},  {"SQR(16)", T_FLOAT, "4"},
      {"EXP(0)", T_FLOAT, "1"},         {"LOG(1)", T_FLOAT, "0"},
      {"LOG10(1000)", T_FLOAT, "3"},    {"ABS(-2.5)", T_FLOAT, "2.5"},
      {"ABS(3)", T_FLOAT, "3"},         {"INT%(2.5)", T_INT, "3"},
      {"INT%(-2.5)", T_INT, "-2"},      {"INT%(2.001)", T_INT, "3"},
      {"INT%(7)", T_INT, "7"},          {"INT%(3000000000.0)", T_INT, "2147483647"},
      {"INT%(LOG(0))", T_INT, "-2147483648"}, {"INT%(SQR(-1))", T_INT, "0"},
      {"SGN%(-0.5)", T_INT, "-1"},      {"SGN%(0)", T_INT, "0"},
      {"SGN%(3)", T_INT, "1"},          {"LEN%(\"\")", T_INT, "0"},
      {"LEN%(5, \"abc\")", T_INT, "3"}, {"LEN%(\"ab\", \"cde\")", T_INT, "2"},
      {"D2STR$(2.5)", T_STR, "2.5"},    {"D2STR$(1/3.0)", T_STR, "0.333333"},
      {"D2STR$(1000000.0)", T_STR, "1e+06"}, {"D2STR$(1, 2.5)", T_STR, "2.5"},
      {"D2STR$(42)", T_STR, "42"},      {"D2STR$(0.1)", T_STR, "0.1"},
      {"D2STR$()", T_STR, ""},          {"D2STR$(\"x\")", T_STR, ""},
      {"STR2FLOAT(\" 12.5kg\")", T_FLOAT, "12.5"}, {"STR2FLOAT(\"1e3\")", T_FLOAT, "1000"},
      {"STR2FLOAT(\"abc\")", T_FLOAT, "0"}, {"STR2FLOAT(5)", T_FLOAT, "0"},
      {"STR2INT%(\" 42\")", T_INT, "42"}, {"STR2INT%(\"-7x\")", T_INT, "-7"},
      {"STR2INT%(\"12.9\")", T_INT, "12"}, {"STR2INT%(\"0x1F\")", T_INT, "0"},
      {"STR2INT%(\"99\") + 1", T_INT, "100"}, {"STR2INT%(5)", T_INT, "0"},
      {"D2HEXSTR$(255)", T_STR, "0xff"}, {"D2HEXSTR$(-1)", T_STR, "0xffffffff"},
      {"D2HEXSTR$(0)", T_STR, "0x0"},   {"D2HEXSTR$(255.0)", T_STR, ""},
  };
  for (const auto &c : cases) {
    outcome r = eval(c.text);
    EXPECT_EQ(r.error, 0) << c.text;
    EXPECT_EQ(r.type, c.type) << c.text;
    EXPECT_EQ(r.shown, c.shown) << c.text;
  }
}

// Some codes depend on the order of the checks: "A" / 0 gives 1, not 52, because the zero divisor
// is noticed before the string on the left. RND * 2 gives 5 because RND takes what follows as its
// argument, and * cannot start one.
TEST_F(Evaluate, Errors) {
  // Builds A(1,1,...) with n indices. Twenty are accepted as a list and then refused with 58, as A
  // has one dimension; the twenty-first already gives 26.
  auto indices = [](int n) {
    std::string s = "A(1";
    for (int i = 1; i < n; ++i) s += ",1";
    return s + ")";
  };
  struct {
    std::string text;
    int code;
  } cases[] = {
      {"1 / 0", 1},      {"1.5 / 0.0", 1},   {"1 / \"A\"", 51},  {"\"A\" / 0", 1},
      {"\"A\" / 2", 52}, {"-\"A\"", 50},     {"1 + 2 + \"A\"", 52},
      {"((1)\n", 4},     {"1 +\n", 5},       {"Q\n", 7},         {"1 * * 2", 5},
      {")", 5},          {"PRINT", 5},       {"=", 5},           {"#", 5},
      {"@", 5},          {"", 5},            {"\x0b", 5},        {"0x", 55},
      {"A(0)", 29},      {"A(4)", 59},       {"A(1, 1)", 58},    {"A 1", 72},
      {"A()", 31},       {"A(\"1\")", 76},   {"A(1 2)", 27},     {"A(-1)", 29},
      {"SIN()", 23},     {"SIN(1, 2)", 23},  {"SIN(\"1\")", 23}, {"LEN%(5)", 23},
      {"LEN%()", 23},    {"RND * 2\n", 5},
      {indices(20), 58}, {indices(21), 26},
  };
  for (const auto &c : cases) EXPECT_EQ(eval(c.text).error, c.code) << c.text;
}

// The evaluation stops on the first lexeme that does not continue it; a
// call that ends with the line leaves that end of line to be read again.
TEST_F(Evaluate, StopsOnTheNextLexeme) {
  EXPECT_EQ(eval("1 + 2, 3").next_kind, LK_COMMA);
  // Comparison signs are not part of an expression, so = and < are left for the caller.
  EXPECT_EQ(eval("(1) = 2").next_kind, LK_EQ);
  EXPECT_EQ(eval("X% < 2").next_kind, LK_LT);
  EXPECT_EQ(eval("SIN(0)\n").next_kind, LK_EOL);
  EXPECT_EQ(eval("RND\n").next_kind, LK_EOL);
}

// Reading a long string variable copies its first 4095 characters.
TEST_F(Evaluate, LongStringIsCutWhenRead) {
  outcome r = eval("S$");
  EXPECT_EQ(r.shown, std::string(4095, 's'));
  // The cut applies to each read, not to the result: 4095 + 4095 = 8190.
  EXPECT_EQ(eval("S$ + S$").shown.size(), 8190u);
}

// Deep nesting ends in error 3 instead of a stack overflow, and the depth
// counter is whole again afterwards, whether the evaluation failed or not.
TEST_F(Evaluate, NestingIsBounded) {
  EXPECT_EQ(eval(std::string(10000, '(') + "1").error, E_SYNTAX);
  // The error leaves through thousands of open levels, and each must give its count back; a
  // remainder would shrink the depth left for later expressions.
  EXPECT_EQ(interp_.expression_depth, 0);
  EXPECT_EQ(eval(std::string(10000, '-') + "1").error, E_SYNTAX);
  std::string calls;
  for (int i = 0; i < 5000; ++i) calls += "ABS(";
  EXPECT_EQ(eval(calls + "1").error, E_SYNTAX);
  EXPECT_EQ(interp_.expression_depth, 0);
  // Two hundred brackets stay under the bound, and they are evaluated after the failures above on
  // the same interpreter.
  std::string deep = std::string(200, '(') + "1" + std::string(200, ')');
  EXPECT_EQ(eval(deep).shown, "1");
  EXPECT_EQ(interp_.expression_depth, 0);
}

// The library's generator from its initial state: the first three values,
// then RND with arguments, and RND + 1 at the end of a line read as RND(+1).
TEST_F(Evaluate, RandomSequence) {
  random_restore(1);
  const int want[] = {346, 130, 10982};
  const char *forms[] = {"RND\n", "RND(5)", "RND()"};
  // Each form advances the generator by one step, whatever its argument. The expected value goes
  // through float first, to be rounded as the result is.
  for (int i = 0; i < 3; ++i) {
    outcome r = eval(forms[i]);
    std::ostringstream expected;
    expected << static_cast<double>(static_cast<float>(want[i] / 32767.0));
    EXPECT_EQ(r.shown, expected.str()) << forms[i];
  }
  random_restore(1);
  std::ostringstream first;
  first << static_cast<double>(static_cast<float>(346 / 32767.0));
  // Were the 1 added, this would show about 1.01056 instead of 0.0105594.
  EXPECT_EQ(eval("RND + 1\n").shown, first.str());

  random_restore(1);
  random_seed(1);  // the seed is followed by one discarded step
  // The discarded step is the one that gave 346 above, so the second value comes first.
  EXPECT_EQ(random_next(), 130);
}

}  // namespace
