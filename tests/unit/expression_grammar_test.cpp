// expression_grammar_test.cpp - the one expression grammar through both its
// back ends: what reading computes, which expressions get code, and that
// the code computes what reading does.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <sstream>
#include <string>

#include "../api/host_fixture.h"
#include "api/registry.h"
#include "base/zu_err.h"
#include "interp/evaluator.h"
#include "interp/form_compiler.h"
#include "interp/zu_tarvo.h"
#include "lex/zu_lex.h"
#include "reference_mode.h"

using apitest::Host;

namespace {

// The names every expression below may read.
const char *const kPrelude =
    "I% = 7\nJ% = -3\nH% = 2147483647\nF = 2.5\nG = 0.1\nS$ = \"abc\"\n"
    "DIM A%(3), B(3)\nA%(2) = 5\nB(3) = 1.25\n";

struct row {
  std::string text;
  bool code;          // the emitting back end makes operations for it
  int error;          // what reading raises (0: none)
  const char *shown;  // the value as PRINT writes it, when there is one
};

// A test's name: the expression's first characters, letters and digits
// kept and the rest written as "_".
void PrintTo(const row &r, std::ostream *os) {
  std::string name = r.text.substr(0, 24);
  for (char &c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  *os << name;
}

std::string nested(int brackets) {
  return std::string(static_cast<std::size_t>(brackets), '(') + "1" +
         std::string(static_cast<std::size_t>(brackets), ')');
}

// Today's set: numbers, numeric scalars and elements, + - * / ^, signs,
// brackets and the built-ins' direct forms (a text only as a length's
// argument) get code; strings, new names, calls with a list and wrong text
// do not.
const row kRows[] = {
    {"1 + 2 * 3", true, 0, "7"},
    {"7 / 2", true, 0, "3"},
    {"7.0 / 2", true, 0, "3.5"},
    {"I% * 3 - I% / 7 * 7 - 2 * I%", true, 0, "0"},
    {"F * 2 + I%", true, 0, "12"},
    {"I% + G", true, 0, "7.1"},
    {"2 * +3 + 4", true, 0, "14"},
    {"-2 ^ 2", true, 0, "-4"},
    {"2 ^ 3 ^ 2", true, 0, "64"},
    {"I% ^ 2", true, 0, "49"},
    {"-(I% + 1) * J%", true, 0, "24"},
    {"((1 + 2) * (3 + 4))", true, 0, "21"},
    {"0x10 + 1", true, 0, "17"},
    {"H% + 1", true, 0, "-2147483648"},
    {"SQR(I% + 2) + ABS(J%)", true, 0, "6"},
    {"INT%(I% / 3.0) - ABS(-F)", true, 0, "0.5"},
    {"LEN%(D2STR$(I%))", true, 0, "1"},
    {"LEN%(D2STR$(F)) * 2", true, 0, "6"},
    {"LEN%((D2STR$(J%)))", true, 0, "2"},
    {"A%(2) + B(3)", true, 0, "6.25"},
    {"A%(I% - 5) * 2 - -B(3)", true, 0, "11.25"},
    {"A%(A%(2) - 3) + A%(1)", true, 0, "5"},
    {"A%(" + nested(254) + ")", true, 0, "0"},  // 256 levels deep, the limit
    {"LEN%(S$)", false, 0, "3"},
    {"D2STR$(I%)", false, 0, nullptr},
    {"D2STR$(I%) + \"x\"", false, 0, nullptr},
    {"\"ab\"", false, 0, nullptr},
    {"S$ + \"x\"", false, 0, nullptr},
    {"1 + LEN%(S$)", false, 0, "4"},
    {"A%(2, 1)", true, zu::E_DIM_COUNT, nullptr},  // the code refuses where reading raises
    {"A%(0)", true, zu::E_DIM_NEGATIVE, nullptr},
    {"7 / 0", true, zu::E_DIVIDE_BY_ZERO, nullptr},
    {"A%(" + nested(255) + ")", false, zu::E_SYNTAX, nullptr},  // one level too deep
    {nested(256), false, zu::E_SYNTAX, nullptr},
    {"-D2STR$(I%)", false, zu::E_NEG_STRING, nullptr},
    {"N% + 1", false, zu::E_UNDEFINED, nullptr},
    {"(1 + 2", false, zu::E_MISSING_RPAREN, nullptr},
    {"1 +", false, zu::E_MISSING_PRIMARY, nullptr},
    {"0x + 1", false, zu::E_HEX_FORMAT, nullptr},
};

class ExpressionGrammar : public ::testing::TestWithParam<row> {
 protected:
  void SetUp() override {
    ASSERT_EQ(host_.load(kPrelude), 0);
    ASSERT_EQ(host_.run(), 1);
  }
  zu::zu_tarvo &interp() { return *zu::find_instance(host_.h)->interpreter; }

  Host host_;
};

// Reading and emitting one expression text from its first lexeme, on a
// lexer over the prelude's names.
TEST_P(ExpressionGrammar, ReadingAndCodeAgree) {
  const row &r = GetParam();
  zu::zu_tarvo &t = interp();
  std::istringstream text(r.text + "\n");
  zu::zu_lex lex(&text, &t, &t);

  int error = 0;
  bool read_int = false;
  std::string shown;
  int read_stop = -1;
  try {
    lex.next();
    zu::zu_savewrapper slot;
    zu::evaluate_expression(lex, slot);
    read_int = slot.get()->tag == zu::T_INT;
    std::ostringstream os;
    slot.get()->write(&os);
    shown = os.str();
    read_stop = lex.kind();
  } catch (const zu::zu_err &e) {
    error = e.code();
  }
  EXPECT_EQ(error, r.error) << r.text;
  if (r.shown != nullptr) {
    EXPECT_EQ(shown, r.shown) << r.text;
  }

  text.clear();
  lex.seek(0);
  zu::zu_formbuilder b;
  try {
    lex.next();
    zu::compile_expression(lex, b);
  } catch (const zu::zu_err &) {
    b.fail();  // a lexical error: no code, as the run loop takes it
  }
  EXPECT_EQ(!b.failed(), r.code) << r.text;
  if (!b.failed()) {
    EXPECT_EQ(b.height(), 1) << r.text;
    if (error == 0) {
      // The kind the operations leave is the kind reading computes, and
      // both end on the same lexeme.
      EXPECT_EQ(b.top_int(), read_int) << r.text;
      EXPECT_EQ(lex.kind(), read_stop) << r.text;
    }
  }
}

// The value the code computes: the statement runs once read, then from its
// code twice; every pass prints the same (into a float, which keeps the
// kinds apart: 7 / 2 is 3, 7.0 / 2 is 3.5), in the usual way of running and
// in the reading one, and the usual way ran the statement from its code
// exactly when it has code.
std::uint64_t loop_runs(const std::string &program, bool reading, std::string &output) {
  Host host;
  if (reading) apitest::read_every_time(host.h);
  EXPECT_EQ(host.load(program), 0);
  EXPECT_EQ(host.run(), 1);
  output = host.output();
  return zu::find_instance(host.h)->interpreter->forms.counters.runs;
}

TEST_P(ExpressionGrammar, CodeComputesWhatReadingComputes) {
  const row &r = GetParam();
  if (r.error != 0 || r.shown == nullptr) return;  // no number to compare
  auto program = [](const std::string &expression) {
    return std::string(kPrelude) + "FOR K% = 1 TO 3\nR = " + expression + "\nPRINT R\nNEXT K%\n";
  };
  std::string fast, read, baseline;
  std::uint64_t runs = loop_runs(program(r.text), false, fast);
  std::string line = fast.substr(0, fast.find('\n') + 1);
  EXPECT_EQ(fast, line + line + line) << r.text;
  EXPECT_EQ(loop_runs(program(r.text), true, read), 0u);
  EXPECT_EQ(read, fast) << r.text;
  // The same loop with a statement that surely has code: the two passes
  // after the first run this one from code exactly when it has code.
  std::uint64_t all = loop_runs(program("1"), false, baseline);
  EXPECT_EQ(runs, r.code ? all : all - 2) << r.text;
}

INSTANTIATE_TEST_SUITE_P(Table, ExpressionGrammar, ::testing::ValuesIn(kRows));

}  // namespace
