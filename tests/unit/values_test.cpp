// values_test.cpp - the value kinds alone: which operand holds a result,
// conversions, errors, string comparison and the cut of copied strings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "base/zu_err.h"
#include "symbols/zu_api.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

using namespace zu;

namespace {

using value_ptr = std::unique_ptr<zu_var>;

value_ptr make(char kind) {
  switch (kind) {
    case 'i': return value_ptr(new zu_int(6));
    case 'f': return value_ptr(new zu_float(1.5f));
    default: return value_ptr(new zu_str("ab"));
  }
}

int error_of(const std::function<void()> &f) {
  try {
    f();
  } catch (const zu_err &e) {
    return e.code();
  }
  return 0;
}

std::string shown(zu_var &v) {
  std::ostringstream os;
  v.write(&os);
  return os.str();
}

// The result of an operation on L = 6 or 1.5 or "ab" and R of the same set.
TEST(Values, ResultHolderAndKind) {
  enum holder { L, R, ERR };
  struct {
    char l, r, op;
    holder where;
    int type;
    const char *value;
  } cases[] = {
      {'i', 'i', '+', L, T_INT, "12"},    {'i', 'i', '/', L, T_INT, "1"},
      {'i', 'i', '^', L, T_INT, "46656"}, {'i', 'f', '+', R, T_FLOAT, "7.5"},
      {'i', 'f', '-', R, T_FLOAT, "4.5"}, {'i', 'f', '/', R, T_FLOAT, "4"},
      {'f', 'i', '-', L, T_FLOAT, "-4.5"}, {'f', 'i', '*', L, T_FLOAT, "9"},
      {'f', 'f', '^', L, T_FLOAT, "1.83712"}, {'s', 's', '+', L, T_STR, "abab"},
      {'s', 's', '-', ERR, 52, ""},        {'s', 's', '*', ERR, 52, ""},
      {'s', 's', '/', ERR, 52, ""},        {'s', 's', '^', ERR, 52, ""},
      {'i', 's', '+', ERR, 52, ""},        {'s', 'i', '+', ERR, 52, ""},
      {'f', 's', '*', ERR, 52, ""},        {'s', 'f', '^', ERR, 52, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string() + c.l + ' ' + c.op + ' ' + c.r);
    value_ptr l = make(c.l), r = make(c.r);
    zu_var *got = nullptr;
    int err = error_of([&] {
      switch (c.op) {
        case '+': got = l->add(*r); break;
        case '-': got = l->sub(*r); break;
        case '*': got = l->mul(*r); break;
        case '/': got = l->div(*r); break;
        default: got = l->pow(*r); break;
      }
    });
    if (c.where == ERR) {
      EXPECT_EQ(err, c.type);
      continue;
    }
    ASSERT_EQ(err, 0);
    EXPECT_EQ(got, c.where == L ? l.get() : r.get());
    EXPECT_EQ(got->type_code(), c.type);
    EXPECT_EQ(shown(*got), c.value);
  }
}

// Integer arithmetic wraps; the quotient that does not fit wraps too.
TEST(Values, IntegerWrapAndDefinedEdges) {
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct {
    std::int32_t l, r;
    char op;
    std::int32_t want;
  } cases[] = {
      {kMax, 1, '+', kMin},  {kMin, 1, '-', kMax},  {65536, 65536, '*', 0},
      {kMin, -1, '/', kMin}, {-7, 2, '/', -3},      {7, 2, '/', 3},
      {2, 10, '^', 1024},    {2, -1, '^', 0},       {-2, 3, '^', -8},
      {2, 31, '^', kMax},    {-2, 33, '^', kMin},   {0, -1, '^', kMax},
  };
  for (const auto &c : cases) {
    zu_int l(c.l), r(c.r);
    switch (c.op) {
      case '+': l.add(r); break;
      case '-': l.sub(r); break;
      case '*': l.mul(r); break;
      case '/': l.div(r); break;
      default: l.pow(r); break;
    }
    EXPECT_EQ(l.value, c.want) << c.l << c.op << c.r;
  }
  zu_int m(kMin);
  m.negate();
  EXPECT_EQ(m.value, kMin);
}

// Float to integer truncates toward zero, saturates outside 32 bits and
// takes a NaN to 0; assignment and get_int agree.
TEST(Values, FloatToIntegerConversions) {
  const float inf = std::numeric_limits<float>::infinity();
  struct {
    float f;
    std::int32_t want;
  } cases[] = {
      {2.9f, 2}, {-2.9f, -2}, {3.99f, 3}, {-3.99f, -3}, {3e9f, 2147483647}, {-3e9f, -2147483647 - 1},
      {inf, 2147483647}, {-inf, -2147483647 - 1}, {std::nanf(""), 0},
  };
  for (const auto &c : cases) {
    zu_float f(c.f);
    zu_int target;
    target.assign(f);
    EXPECT_EQ(target.value, c.want) << c.f;
    EXPECT_EQ(f.get_int(), c.want) << c.f;
  }
  zu_int three(3);
  zu_float target(9.0f);
  target.assign(three);
  EXPECT_EQ(target.value, 3.0f);
  zu_int big(16777217);
  EXPECT_EQ(big.get_float(), 16777216.0f);
}

TEST(Values, ConversionAndKindErrors) {
  zu_int i(1);
  zu_float f(1.0f);
  zu_str s("1");
  struct {
    std::function<void()> op;
    int code;
  } cases[] = {
      {[&] { s.negate(); }, 50},        {[&] { s.is_zero(); }, 51},
      {[&] { i.assign(s); }, 52},       {[&] { s.assign(f); }, 52},
      {[&] { i.compare(s, C_EQ); }, 53}, {[&] { s.compare(f, C_LT); }, 53},
      {[&] { i.compare(f, 6); }, 2},    {[&] { s.compare(s, -1); }, 2},
      {[&] { f.get_string(); }, 73},    {[&] { i.get_string(); }, 74},
      {[&] { s.get_float(); }, 75},     {[&] { s.get_int(); }, 76},
      {[&] { i.write(nullptr); }, 81},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k)
    EXPECT_EQ(error_of(cases[k].op), cases[k].code) << "case " << k;

  std::ostringstream failed;
  failed.setstate(std::ios::badbit);
  EXPECT_EQ(error_of([&] { s.write(&failed); }), 81);
  // An operation that raises leaves its operands as they were.
  EXPECT_EQ(std::string(s.get_string()), "1");
  EXPECT_EQ(i.value, 1);
}

// Numbers compare exactly after widening; a NaN makes every relation false
// except "<>".
TEST(Values, NumericComparison) {
  zu_int one(1);
  zu_float one_f(1.0f), half(0.5f), nan(std::nanf(""));
  EXPECT_TRUE(one.compare(one_f, C_EQ));
  EXPECT_TRUE(half.compare(one, C_LT));
  EXPECT_TRUE(one.compare(half, C_GE));
  for (int code = C_LT; code <= C_NE; ++code) {
    EXPECT_EQ(nan.compare(one, code), code == C_NE) << code;
    EXPECT_EQ(one.compare(nan, code), code == C_NE) << code;
  }
  EXPECT_FALSE(nan.is_zero());
  EXPECT_TRUE(zu_float(-0.0f).is_zero());
}

// Every character must be below (or above), so this is no lexicographic order.
TEST(Values, StringComparisonIsPerPosition) {
  struct {
    const char *l, *r;
    bool lt, gt, eq, le, ge, ne;
  } cases[] = {
      {"A", "B", true, false, false, true, false, true},
      {"A", "BC", true, false, false, true, false, true},
      {"A", "AB", false, false, false, true, true, true},
      {"AB", "BA", false, false, false, true, true, true},
      {"", "", false, false, true, true, true, false},
      {"", "A", false, false, false, true, true, true},
      {"BC", "A", false, true, false, false, true, true},
      {"\x80", "A", true, false, false, true, false, true},  // bytes are signed
  };
  for (const auto &c : cases) {
    zu_str l(c.l), r(c.r);
    bool want[] = {c.lt, c.gt, c.eq, c.le, c.ge, c.ne};
    for (int code = C_LT; code <= C_NE; ++code)
      EXPECT_EQ(l.compare(r, code), want[code]) << '"' << c.l << "\" " << code << " \"" << c.r << '"';
  }
}

// Concatenation and assignment keep every character; a copy from text, and
// so every clone, keeps 4095.
TEST(Values, StringLengthsAndTheCopyCut) {
  std::string a(3000, 'a'), b(3000, 'b');
  zu_str l(a.c_str()), r(b.c_str());
  l.add(r);
  EXPECT_EQ(l.size(), 6000u);
  EXPECT_EQ(l.text.count(), 6001u);

  zu_str target;
  target.assign(l);
  EXPECT_EQ(target.size(), 6000u);
  target.assign(target);
  EXPECT_EQ(target.size(), 6000u);

  std::unique_ptr<zu_var> copy(l.clone());
  EXPECT_EQ(copy->size(), 4095u);
  EXPECT_EQ(std::string(copy->get_string()), (a + b).substr(0, 4095));
  EXPECT_EQ(zu_str(std::string(4096, 'x').c_str()).size(), 4095u);

  zu_str e1, e2;
  e1.add(e2);
  EXPECT_EQ(e1.text.count(), 1u);
  EXPECT_EQ(zu_str("x\"", 2).size(), 1u);  // the count form writes its own zero
  EXPECT_EQ(zu_str(nullptr).size(), 0u);
}

TEST(Values, SizesKindsAndOutput) {
  zu_int i(-5);
  zu_float f(0.1f);
  zu_str s("abc");
  EXPECT_EQ(i.size(), 4u);
  EXPECT_EQ(f.size(), 4u);
  EXPECT_EQ(s.size(), 3u);
  EXPECT_EQ(f.type_code(), T_FLOAT);
  EXPECT_EQ(shown(i), "-5");
  EXPECT_EQ(shown(f), "0.1");  // %g of the widened single-precision value
  EXPECT_EQ(shown(s), "abc");
  EXPECT_EQ(shown(*std::unique_ptr<zu_var>(zu_float(1e6f).clone())), "1e+06");
}

// Numbers are written as the stream formats them: a stream with the
// classic locale and default flags gets the %g form and plain digits
// (written without the stream's formatting), any other stream formats them
// itself, also one imbued after a number was written to it.
TEST(Values, OutputFollowsTheStreamsFormatting) {
  struct grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  zu_int big(1234567);
  zu_float f(0.0001f), g(123456789.0f), third(1.0f / 3.0f);
  EXPECT_EQ(shown(big), "1234567");
  EXPECT_EQ(shown(f), "0.0001");
  EXPECT_EQ(shown(g), "1.23457e+08");
  EXPECT_EQ(shown(third), "0.333333");

  std::ostringstream os;
  big.write(&os);
  os.imbue(std::locale(std::locale::classic(), new grouping));
  os << ' ';
  big.write(&os);
  os.setf(std::ios_base::showpos);
  os << ' ';
  zu_int(5).write(&os);
  EXPECT_EQ(os.str(), "1234567 1,234,567 +5");
}

// Each kind goes to its own value array; the descriptors hold positions.
TEST(Values, AppendArgument) {
  zu_par par;
  par.allocate();
  zu_float(1.5f).append_argument(par, 0);
  zu_int(2).append_argument(par, 1);
  zu_str("ab").append_argument(par, 2);
  zu_int(7).append_argument(par, 3);
  EXPECT_EQ(par.descrf[0], 1);
  EXPECT_EQ(par.descrf[1], 0);
  EXPECT_EQ(par.parf[0], 1.5f);
  EXPECT_EQ(par.descri[0], 2);
  EXPECT_EQ(par.descri[1], 1);
  EXPECT_EQ(par.descri[2], 3);
  EXPECT_EQ(par.pari[1], 7);
  EXPECT_EQ(par.descrc[0], 1);
  EXPECT_EQ(par.descrc[1], 2);
  EXPECT_EQ(*par.parc, std::string("ab\0", 3));
}

}  // namespace
