// classic_library_test.cpp - the classic library through the public
// interface, as a host that runs converted programs uses it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_fixture.h"

namespace {

// Answer lines for INPUT, handed over a byte at a time as asked.
struct answers {
  std::string text;
  // Index of the next byte to give. It only moves forward and lives outside the callback, so
  // successive input requests continue where the last one stopped.
  std::size_t at = 0;
};

// Gives one byte per call whatever the size, so a line has to be assembled over many calls. The
// return value is the number of bytes stored, and 0 means the text is used up or the buffer has no
// room.
int give_answers(void *userdata, char *buffer, int size) {
  auto *a = static_cast<answers *>(userdata);
  if (a->at >= a->text.size() || size < 1) return 0;
  buffer[0] = a->text[a->at++];
  return 1;
}

// The expected text fixes the column rules: CZONE$ after "AB" pads with 12 blanks to column 14
// counted from 0, and CTAB$(20.0) puts "D" at column 20. CNUM$ leaves a blank after the number,
// CSTR$ does not. CINT(-2.5) gives -3, so it rounds down and not towards zero.
TEST(ClassicLibrary, NumbersColumnsAndZonesAsClassicBasicPrintsThem) {
  apitest::Host host;
  ASSERT_EQ(zudll_openclassic(host.h, nullptr, nullptr), 0);
  ASSERT_EQ(
      host.load("REM\n"
                "PRINT CNUM$(5.0); CNUM$(-2.5); CNUM$(1.0 / 3.0); CNUM$(1000000.0); CEOL$()\n"
                "PRINT CTXT$(\"AB\"); CZONE$(); CTXT$(\"C\"); CTAB$(20.0); CTXT$(\"D\"); CEOL$()\n"
                "PRINT CSTR$(0.001); \"|\"; CSTR$(123456.7); \"|\"; CVAL(\" 12.5X\"); \"|\"; "
                "CINT(-2.5)\n"),
      0);
  EXPECT_EQ(host.run_to_end(), 1);
  EXPECT_EQ(host.output(),
            " 5 -2.5  .333333  1E+06 \n"
            "AB            C     D\n"
            " 1E-03| 123457|12.5|-3\n");
}

TEST(ClassicLibrary, RandomSequenceIsFixedUntilSeeded) {
  apitest::Host first;
  apitest::Host second;
  for (apitest::Host *h : {&first, &second}) {
    ASSERT_EQ(zudll_openclassic(h->h, nullptr, nullptr), 0);
    ASSERT_EQ(h->load("REM\nCRANDOMIZE(3.0)\nX = CRND(1.0)\nY = CRND(0.0)\nZ = CRND(-3.0)\n"), 0);
    EXPECT_EQ(h->run_to_end(), 1);
  }
  // Both instances seeded with 3 before drawing, so equal first numbers show that the sequence
  // depends on the seed and not on the instance.
  EXPECT_EQ(first.f("X"), second.f("X"));
  EXPECT_EQ(first.f("X"), first.f("Y"));  // RND(0) repeats the last number
  EXPECT_GE(first.f("X"), 0.0f);
  EXPECT_LT(first.f("X"), 1.0f);
}

TEST(ClassicLibrary, InputLinesAnswersWithoutQuotesAndRedo) {
  apitest::Host host;
  answers a{"Ada Lovelace, x\nAda, 36\n", 0};
  ASSERT_EQ(zudll_openclassic(host.h, give_answers, &a), 0);
  ASSERT_EQ(host.load("REM\n"
                      "10 PRINT CINPUT$(\"SN\", \"? \");\n"
                      "IF CDONE%() = 0 THEN GOTO 10\n"
                      "N$ = CIN$(1.0)\n"
                      "A = CIN(2.0)\n"
                      "PRINT CINPUT$(\"N\", \"? \"); CDONE%()\n"),
            0);
  EXPECT_EQ(host.run_to_end(), 1);
  EXPECT_EQ(host.output(), "?REDO FROM START\n? -1\n");
  EXPECT_EQ(host.s("N$"), "Ada");
  EXPECT_EQ(host.f("A"), 36.0f);
}

TEST(ClassicLibrary, ReadPastTheDataAndAClosedLibraryFailWithMessages) {
  apitest::Host host;
  ASSERT_EQ(zudll_openclassic(host.h, nullptr, nullptr), 0);
  ASSERT_EQ(host.load("REM\nCDATA(\"1\", '\"TWO\"')\nA = CREAD()\nB$ = CREAD$()\nC = CREAD()\n"),
            0);
  // Two items serve CREAD and CREAD$, and the third read fails. B$ was assigned before that and
  // keeps its value.
  EXPECT_EQ(host.run_to_end(), -9);
  EXPECT_STREQ(zudll_getlastmessage(host.h), "CREAD: out of DATA");
  EXPECT_EQ(host.s("B$"), "TWO");

  apitest::Host other;  // the functions of another instance are not its own
  ASSERT_EQ(other.load("REM\nPRINT CNUM$(1.0)\n"), 0);
  EXPECT_EQ(other.run_to_end(), -7);
}

}  // namespace

namespace {

TEST(ClassicLibrary, AnswerLinesAndDataAreBoundedAtTheirLimits) {
  apitest::Host host;
  answers a{std::string(4095, 'a') + "\n" + std::string(4096, 'b') + "\n", 0};
  ASSERT_EQ(zudll_openclassic(host.h, give_answers, &a), 0);
  ASSERT_EQ(host.load("REM\n"
                      "X$ = CINPUT$(\"S\", \"\") A$ = CIN$(1.0)\n"
                      "X$ = CINPUT$(\"S\", \"\") B$ = CIN$(1.0)\n"
                      "PRINT LEN%(A$); \" \"; LEN%(B$)\n"),
            0);
  EXPECT_EQ(host.run_to_end(), 1);
  EXPECT_EQ(host.output(), "4095 4095\n");  // the line one past the limit is cut

  // 16 MB of DATA: items of 4095 characters, each counted with its string.
  ASSERT_EQ(zudll_openclassic(host.h, nullptr, nullptr), 0);
  // With a 32-byte std::string an item counts 4127 bytes, so 4065 items fit and leave 961 bytes,
  // too few for the extra CDATA after the loop. Using sizeof keeps the count right for other
  // string sizes.
  const int fit = static_cast<int>((16u << 20) / (4095 + sizeof(std::string)));
  const std::string program = "REM\nS$ = STRING$(4095, \"d\")\nFOR I% = 1 TO " +
                              std::to_string(fit) + "\nCDATA(S$)\nNEXT I%\nN% = 1\nCDATA(S$)\n";
  ASSERT_EQ(zudll_openstrings(host.h), 0);
  ASSERT_EQ(host.load(program), 0);
  EXPECT_EQ(host.run_to_end(), -11);
  EXPECT_EQ(host.i("N%"), 1);  // every item up to the limit was taken
  EXPECT_STREQ(zudll_getlastmessage(host.h), "CDATA: more than 16 MB of DATA items");
}

}  // namespace
