// keywords_test.cpp - the keyword table: exactly 22 keywords in table order,
// found only by their exact text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "interp/zu_tarvo.h"

using namespace zu;

namespace {

// Order matters here: entry i is compared with operators[i], so a keyword added or moved in the
// interpreter's table must change at the same place here, and the index 22 below must follow the
// count.
const char *const kTable[] = {"PRINT", "INPUT", "IF",   "FOR",  "NEXT",    "GOTO",
                              "GOSUB", "RETURN", "LET", "DIM",  "STOP",    "END",
                              "REM",   "OPEN",  "CLOSE", "KILL", "READ",   "DATA",
                              "RESTORE", "RANDOMIZE", "ELSE", "ENDIF"};

// The length passed counts the closing NUL, as name_length does: "IF" goes in as 3.
zu_operator *lookup(zu_tarvo &t, const std::string &s) {
  return t.find_operator(s.c_str(), static_cast<unsigned>(s.size() + 1));
}

TEST(Keywords, TableOrderAndExactMatch) {
  zu_tarvo t(nullptr, nullptr, nullptr);
  int i = 0;
  for (const char *k : kTable) {
    // Compares addresses, so the lookup must return the table's own record at this position, not
    // an equal one elsewhere.
    EXPECT_EQ(lookup(t, k), &t.operators[i]) << k;
    EXPECT_STREQ(t.operators[i].name, k);
    EXPECT_EQ(t.operators[i].name_length, std::strlen(k) + 1);
    ++i;
  }
  EXPECT_EQ(t.operators[22].name_length, 0u);  // the empty record ends the table
  const char *not_keywords[] = {"print", "Print", "PRINTX", "PRIN", "I%", "IF%", "E",
                                "ENDIFX", "THEN", "TO", "", "\xc9\x46"};
  for (const char *n : not_keywords) EXPECT_EQ(lookup(t, n), nullptr) << n;
  EXPECT_EQ(t.find_operator(nullptr, 0), nullptr);
  // 19 characters plus the NUL make 20; beginning with the keyword RANDOMIZE must not be enough to
  // match.
  EXPECT_EQ(t.find_operator("RANDOMIZEXYZ1234567", 20), nullptr);
}

}  // namespace
