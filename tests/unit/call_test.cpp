// call_test.cpp - calls from program text: the argument record a callback
// receives, the limit of 63, lists cut by the line end, result wrapping.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/zu_err.h"
#include "interp/evaluator.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_api.h"
#include "symbols/zu_varbase.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

using namespace zu;

namespace {

// What the last callback received, copied while it was valid.
struct seen_call {
  std::string argtext, parc;  // whole blocks, final zero included
  std::vector<int> descrf, descri, descrc;
  std::vector<float> parf;
  std::vector<int> pari;
  zudll_handle handle = 0;
} g_seen;

// A literal's bytes, embedded zeros included, without the literal's own zero.
template <std::size_t N>
std::string bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

std::string block(const char *p, int texts) {
  const char *q = p;
  for (int i = 0; i < texts; ++i) q += std::strlen(q) + 1;
  return std::string(p, static_cast<std::size_t>(q - p) + 1);
}

float recorder(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
               const int *descrc, const float *parf, const int *pari, const char *parc) {
  g_seen.handle = h;
  g_seen.descrf.assign(descrf, descrf + descrf[0] + 1);
  g_seen.descri.assign(descri, descri + descri[0] + 1);
  g_seen.descrc.assign(descrc, descrc + descrc[0] + 1);
  g_seen.parf.assign(parf, parf + descrf[0]);
  g_seen.pari.assign(pari, pari + descri[0]);
  g_seen.argtext = block(argtext, descrf[0] + descri[0] + descrc[0]);
  g_seen.parc = block(parc, descrc[0]);
  return 1.123f;
}

const char *fresh_text(zudll_handle, const char *, const int *, const int *, const int *,
                       const float *, const int *, const char *) {
  char *p = library_new(6);
  std::memcpy(p, "fresh", 6);
  return p;  // freed by the library: registered with release
}

const char *null_text(zudll_handle, const char *, const int *, const int *, const int *,
                      const float *, const int *, const char *) {
  return nullptr;
}

class Call : public ::testing::Test {
 protected:
  void SetUp() override {
    interp_.functions.insert_replace(new zu_apif("USER_FUN1", recorder));
    interp_.functions.insert_replace(new zu_apic("FRESH$", fresh_text, true));
    interp_.functions.insert_replace(new zu_apic("NULL$", null_text, true));
    interp_.functions.insert_replace(new zu_apii("NOFN%", nullptr));
    auto *x = new zu_varone("X%", 2);
    static_cast<zu_int *>(x->value.get())->value = 7;
    interp_.variables.insert_front(x);
    g_seen = seen_call{};
    interp_.set_handle(4242);
  }

  // Evaluates the text; returns the error code or 0, and the value shown.
  int eval(const std::string &text, std::string *shown = nullptr, int *next_kind = nullptr) {
    std::istringstream src(text);
    zu_lex &lex = interp_.program_lexer;
    lex.attach(&src);
    int code = 0;
    try {
      lex.next();
      zu_savewrapper slot;
      evaluate_expression(lex, slot);
      if (shown) {
        std::ostringstream os;
        slot.get()->write(&os);
        *shown = os.str();
      }
      if (next_kind) *next_kind = lex.kind();
    } catch (const zu_err &e) {
      code = e.code();
    }
    lex.attach(nullptr);
    return code;
  }

  std::ostringstream out_;
  std::istringstream in_;
  zu_tarvo interp_{nullptr, &out_, &in_};
};

// The example layout: texts as written with their blanks, positions per kind.
TEST_F(Call, ArgumentRecordLayout) {
  std::string shown;
  ASSERT_EQ(eval("USER_FUN1(1.5, 2, \"ab\", X%)", &shown), 0);
  EXPECT_EQ(g_seen.argtext, bytes("1.5\0 2\0 \"ab\"\0 X%\0\0"));
  EXPECT_EQ(g_seen.descrf, (std::vector<int>{1, 0}));
  EXPECT_EQ(g_seen.parf, (std::vector<float>{1.5f}));
  EXPECT_EQ(g_seen.descri, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(g_seen.pari, (std::vector<int>{2, 7}));
  EXPECT_EQ(g_seen.descrc, (std::vector<int>{1, 2}));
  EXPECT_EQ(g_seen.parc, bytes("ab\0\0"));
  EXPECT_EQ(g_seen.handle, 4242);  // the registry's handle, not an address
  EXPECT_EQ(shown, "1.123");
}

TEST_F(Call, EmptyListsAndTheEndOfLine) {
  int next = -1;
  for (const char *text : {"USER_FUN1()", "USER_FUN1\n"}) {
    g_seen = seen_call{};
    ASSERT_EQ(eval(text, nullptr, &next), 0) << text;
    EXPECT_EQ(g_seen.descrf, (std::vector<int>{0}));
    EXPECT_EQ(g_seen.descri, (std::vector<int>{0}));
    EXPECT_EQ(g_seen.descrc, (std::vector<int>{0}));
    EXPECT_EQ(g_seen.argtext, std::string(1, '\0'));
    EXPECT_EQ(g_seen.parc, std::string(1, '\0'));
  }
  EXPECT_EQ(next, LK_EOL);
  // A list cut by the end of the line keeps what it had.
  ASSERT_EQ(eval("USER_FUN1(1, 2\n", nullptr, &next), 0);
  EXPECT_EQ(g_seen.pari, (std::vector<int>{1, 2}));
  EXPECT_EQ(next, LK_EOL);
  // Without "(" the rest of the line is the argument list.
  ASSERT_EQ(eval("USER_FUN1 + 1\n"), 0);
  EXPECT_EQ(g_seen.pari, (std::vector<int>{1}));
}

TEST_F(Call, SixtyThreeArgumentsAtMost) {
  auto call_with = [](int n) {
    std::string s = "USER_FUN1(";
    for (int i = 0; i < n; ++i) s += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
    return s + ")";
  };
  ASSERT_EQ(eval(call_with(63)), 0);
  EXPECT_EQ(g_seen.descrc[0], 63);
  EXPECT_EQ(g_seen.descrc[63], 62);
  EXPECT_EQ(eval(call_with(64)), E_TOO_MANY_ARGS);
}

// Released text is copied and freed (the leak checker watches); a null text
// is the empty string and a null callback gives its kind's default value.
TEST_F(Call, ResultsOfStringAndNullCallbacks) {
  std::string shown;
  ASSERT_EQ(eval("FRESH$() + \"!\"", &shown), 0);
  EXPECT_EQ(shown, "fresh!");
  ASSERT_EQ(eval("NULL$()", &shown), 0);
  EXPECT_EQ(shown, "");
  ASSERT_EQ(eval("NOFN%(1)", &shown), 0);
  EXPECT_EQ(shown, "0");
}

TEST_F(Call, OccupiedResultSlotIsRefused) {
  zu_par par;
  zu_savewrapper busy;
  busy.setptr(new zu_int(1));
  zu_apif f("F", recorder);
  int code = 0;
  try {
    f.call(interp_.handle(), interp_.host_calls, par, busy);
  } catch (const zu_err &e) {
    code = e.code();
  }
  EXPECT_EQ(code, E_CALL_SLOT);
}

TEST_F(Call, FunctionNamesAreCutTo4095Characters) {
  std::string long_name(5000, 'F');
  zu_apif f(long_name.c_str(), recorder);
  EXPECT_EQ(f.name_length(), 4096u);
  EXPECT_EQ(f.name()[4095], '\0');
  zu_apif unnamed(nullptr, recorder);
  EXPECT_EQ(unnamed.name_length(), 1u);
}

}  // namespace
