// console_test.cpp - console redirection to memory and files, the buffer
// bounds, peeking at the next lexeme, and the source lines around a stop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host_fixture.h"

namespace {

using apitest::Host;
namespace fs = std::filesystem;

fs::path temp_file(const std::string &name) {
  return fs::temp_directory_path() / ("tarvo_console_" + std::to_string(getpid()) + "_" + name);
}

std::string slurp(const fs::path &p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The room of an output buffer by its size argument: exactly size bytes, the
// text already there when 0, unbounded below 0, nothing for a null buffer.
TEST(Console, OutputBufferBounds) {
  struct Case {
    const char *initial;  // buffer contents before the run (NUL-terminated)
    int size;
    bool null_buffer;
    const char *program;
    int result;           // stop code, or -error
    std::string expect;   // the buffer's first bytes afterwards
  } cases[] = {
      {"", 3, false, "PRINT 12345\n", 1, std::string("123XXXXX", 8)},
      {"", 3, false, "PRINT 12345\nPRINT 1\n", -81, std::string("123XXXXX", 8)},
      {"", 0, false, "PRINT 1\n", 1, std::string("\0XXXXXXX", 8)},
      {"", 0, false, "PRINT 1\nPRINT 2\n", -81, std::string("\0XXXXXXX", 8)},
      {"abcdef", 0, false, "PRINT 12\n", 1, std::string("12\ndef\0X", 8)},
      {"abcdef", 0, false, "PRINT 1234567\n", 1, std::string("123456\0X", 8)},
      {"", -1, false, "PRINT 12\n", 1, std::string("12\nXXXXX", 8)},
      {"", 0, true, "PRINT 1\nPRINT 2\n", -81, std::string("\0XXXXXXX", 8)},
  };
  for (const Case &c : cases) {
    Host a;
    char buf[64];
    std::memset(buf, 'X', sizeof buf);
    std::memcpy(buf, c.initial, std::strlen(c.initial) + 1);
    ASSERT_EQ(zudll_setout(a.h, c.null_buffer ? nullptr : buf, c.size), 0);
    ASSERT_EQ(a.load(c.program), 0);
    EXPECT_EQ(a.run(), c.result) << c.program << " size " << c.size;
    EXPECT_EQ(std::string(buf, 8), c.expect) << c.program << " size " << c.size;
  }
}

TEST(Console, EndsTerminatesAndTakesAByte) {
  Host a;
  char buf[64];
  std::memset(buf, 'X', sizeof buf);
  zudll_setout(a.h, buf, static_cast<int>(sizeof buf));
  zudll_setstep(a.h, 1);
  ASSERT_EQ(a.load("PRINT 12\nPRINT 3\n"), 0);
  EXPECT_EQ(a.run(), 3);
  EXPECT_EQ(zudll_ends(a.h), 0);
  EXPECT_STREQ(buf, "12\n");
  // Output after zudll_ends without re-arming lands behind the NUL.
  EXPECT_EQ(a.run(), 3);
  zudll_ends(a.h);
  EXPECT_EQ(std::string(buf, 7), std::string("12\n\0" "3\n\0", 7));
}

TEST(Console, EndsOnAFullBufferStoresNothing) {
  Host a;
  char buf[8];
  std::memset(buf, 'X', sizeof buf);
  zudll_setout(a.h, buf, 3);
  zudll_setstep(a.h, 1);
  ASSERT_EQ(a.load("PRINT 12\nPRINT 3\n"), 0);
  EXPECT_EQ(a.run(), 3);
  EXPECT_EQ(zudll_ends(a.h), 0);
  EXPECT_EQ(std::string(buf, 4), "12\nX");
  EXPECT_EQ(a.run(), -81);
}

// Re-arming the same buffer starts over at its first byte and forgets an
// overflow; calling zudll_setout twice in a row is harmless.
TEST(Console, RearmingTheSameBuffer) {
  Host a;
  char buf[32];
  std::memset(buf, 'X', sizeof buf);
  zudll_setstep(a.h, 1);
  ASSERT_EQ(a.load("PRINT 12345\nPRINT 9\nPRINT 7\n"), 0);
  zudll_setout(a.h, buf, 2);
  EXPECT_EQ(a.run(), 3);  // overflowed: "12" stored, the stream is bad
  zudll_setout(a.h, buf, 31);
  zudll_setout(a.h, buf, 31);
  EXPECT_EQ(a.run(), 3);
  zudll_ends(a.h);
  EXPECT_STREQ(buf, "9\n");
  zudll_setout(a.h, buf, 31);
  EXPECT_EQ(a.run(), 3);
  zudll_ends(a.h);
  EXPECT_STREQ(buf, "7\n");
}

TEST(Console, OutputFiles) {
  fs::path first = temp_file("out1.txt"), second = temp_file("out2.txt");
  {
    Host a;
    zudll_setstep(a.h, 1);
    ASSERT_EQ(a.load("PRINT 1\nPRINT 2\n"), 0);
    EXPECT_EQ(zudll_setout1(a.h, first.c_str()), 0);
    EXPECT_EQ(a.run(), 3);
    EXPECT_EQ(zudll_setout1(a.h, second.c_str()), 0);
    EXPECT_EQ(slurp(first), "1\n");  // closed and complete
    EXPECT_EQ(a.run(), 3);
    // Back to memory; the file stays open until the next zudll_setout1.
    a.rearm();
    EXPECT_EQ(a.run(), 1);
  }
  EXPECT_EQ(slurp(second), "2\n");
  fs::remove(first);
  fs::remove(second);

  for (const char *bad : {"/nonexistent-dir/x/out.txt", static_cast<const char *>(nullptr)}) {
    Host b;
    EXPECT_EQ(zudll_setout1(b.h, bad), 0);
    ASSERT_EQ(b.load("PRINT 1\n"), 0);
    EXPECT_EQ(b.run(), -81);
  }
}

TEST(Console, MemoryInput) {
  {
    Host a;  // size 0 reads up to the NUL
    const char text[] = "12,34\0" "99";
    zudll_setin(a.h, text, 0);
    ASSERT_EQ(a.load("INPUT A, B\nINPUT C\n"), 0);
    zudll_writevar1(a.h, "C", 5.0f, nullptr, nullptr);
    EXPECT_EQ(a.run(), 1);
    EXPECT_EQ(a.f("A"), 12.0f);
    EXPECT_EQ(a.f("B"), 34.0f);
    EXPECT_EQ(a.f("C"), 5.0f);  // the text has ended: C keeps its value
  }
  {
    Host a;  // one INPUT goes on where the previous one stopped
    zudll_setin(a.h, "1,2", 0);
    ASSERT_EQ(a.load("INPUT A\nINPUT B\n"), 0);
    EXPECT_EQ(a.run(), 1);
    EXPECT_EQ(a.f("A"), 1.0f);
    EXPECT_EQ(a.f("B"), 2.0f);
  }
  {
    Host a;  // a negative size reads up to the NUL as well
    zudll_setin(a.h, "4", -5);
    ASSERT_EQ(a.load("INPUT A\n"), 0);
    EXPECT_EQ(a.run(), 1);
    EXPECT_EQ(a.f("A"), 4.0f);
  }
}

// With a size the NUL after the text is covered, and it is no value.
TEST(Console, MemoryInputWithANulInside) {
  char text[100] = "7";
  Host a;
  zudll_setin(a.h, text, 100);
  ASSERT_EQ(a.load("INPUT A\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.f("A"), 7.0f);

  Host b;
  zudll_setin(b.h, text, 100);
  ASSERT_EQ(b.load("INPUT A, B\n"), 0);
  EXPECT_EQ(b.run(), -5);
}

TEST(Console, InputFiles) {
  fs::path in = temp_file("in.txt");
  {
    std::ofstream f(in, std::ios::binary);
    f << "5\r\n6\n";
  }
  Host a;
  EXPECT_EQ(zudll_setin1(a.h, in.c_str()), 0);
  ASSERT_EQ(a.load("INPUT A, B\n"), 0);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.f("A"), 5.0f);
  EXPECT_EQ(a.f("B"), 6.0f);
  fs::remove(in);

  Host b;
  EXPECT_EQ(zudll_setin1(b.h, "/nonexistent-dir/in.txt"), 0);
  ASSERT_EQ(b.load("INPUT A\n"), 0);
  zudll_writevar1(b.h, "A", 3.0f, nullptr, nullptr);
  EXPECT_EQ(b.run(), 1);
  EXPECT_EQ(b.f("A"), 3.0f);
}

TEST(Console, PeekAtAStopBeforeInputFromAChannel) {
  fs::path data = temp_file("channel.txt");
  {
    std::ofstream f(data);
    f << "42\n";
  }
  Host a;
  int found = 0;
  zudll_setoperatorbreak(a.h, "INPUT", 1, 0, &found);
  ASSERT_EQ(a.load("OPEN \"" + data.string() + "\" FOR INPUT AS FILE #1\nINPUT #1, A\n"), 0);
  EXPECT_EQ(a.run(), 6);
  int before = zudll_getinputptr(a.h);
  int type = -1;
  EXPECT_EQ(zudll_gettypenextlex(a.h, &type), 0);
  EXPECT_EQ(type, 21);
  EXPECT_EQ(zudll_gettypenextlex(a.h, &type), 0);
  EXPECT_EQ(type, 15);
  EXPECT_GT(zudll_getinputptr(a.h), before);
  EXPECT_EQ(zudll_restoreinputpointer(a.h), 0);
  EXPECT_EQ(zudll_getinputptr(a.h), before);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.f("A"), 42.0f);
  fs::remove(data);
}

TEST(Console, PeekErrorsAndKinds) {
  Host a;
  int type = -1;
  // Nothing loaded: nothing to read.
  EXPECT_EQ(zudll_gettypenextlex(a.h, &type), 9);
  EXPECT_EQ(type, 25);
  ASSERT_EQ(a.load("X = 1 + Y$ 'open\n"), 57);
  ASSERT_EQ(a.load("X = 1\n"), 0);
  const int kinds[] = {24, 5, 17, 12, 11, 11};
  for (int k : kinds) {
    EXPECT_EQ(zudll_gettypenextlex(a.h, &type), 0);
    EXPECT_EQ(type, k);
  }
  zudll_restoreinputpointer(a.h);
  EXPECT_EQ(a.run(), 1);
  EXPECT_EQ(a.f("X"), 1.0f);
}

TEST(Console, InputPointer) {
  Host a;
  EXPECT_EQ(zudll_getinputptr(a.h), -1);  // nothing loaded yet
  zudll_setstep(a.h, 1);
  ASSERT_EQ(a.load("REM a\nREM b\n"), 0);
  EXPECT_EQ(zudll_getinputptr(a.h), 0);
  EXPECT_EQ(a.run(), 3);
  EXPECT_EQ(zudll_getinputptr(a.h), 6);
}

struct Lines {
  std::string before, current, after;
  bool operator==(const Lines &o) const {
    return before == o.before && current == o.current && after == o.after;
  }
};

std::ostream &operator<<(std::ostream &os, const Lines &l) {
  return os << "[" << l.before << "|" << l.current << "|" << l.after << "]";
}

// Fills the buffers that are asked for; an absent one reads as "-".
Lines lines(zudll_handle h, int size, bool b, bool c, bool a) {
  char bb[64] = "-", cb[64] = "-", ab[64] = "-";
  EXPECT_EQ(zudll_loadbreakstr(h, size, b ? bb : nullptr, c ? cb : nullptr, a ? ab : nullptr), 0);
  return {bb, cb, ab};
}

// The stop is a break before PRINT; the lines are read around it.
TEST(Console, LinesAroundABreak) {
  struct Case {
    const char *program;
    Lines all;   // all three buffers
    Lines only;  // current alone
  } cases[] = {
      {"REM 1\nREM 2\nPRINT 3\nREM 4\nREM 5\n", {"REM 2", "PRINT 3", "REM 4"}, {"-", "REM 2", "-"}},
      {"REM 1\r\nREM 2\r\nPRINT 3\r\nREM 4\r\nREM 5\r\n",
       {"REM 2", "PRINT 3", "REM 4"}, {"-", "REM 2", "-"}},
      {"REM 1\rREM 2\rPRINT 3\rREM 4\r", {"REM 2", "PRINT 3", "REM 4"}, {"-", "REM 2", "-"}},
      // A blank line is a line: two LF are two line ends, CR LF CR LF too.
      {"REM 1\n\nPRINT 3\nREM 4\n", {"", "PRINT 3", "REM 4"}, {"-", "", "-"}},
      {"REM 1\r\n\r\nPRINT 3\r\n\r\nREM 5\r\n", {"", "PRINT 3", ""}, {"-", "", "-"}},
      {"REM 1\n\r\nPRINT 3\n", {"", "PRINT 3", ""}, {"-", "", "-"}},
      // On the first line there is no line to step back over.
      {"PRINT 1\nREM 2\nREM 3\n", {"PRINT 1", "REM 2", "REM 3"}, {"-", "PRINT 1", "-"}},
      {"\nPRINT 2\nREM 3\n", {"", "PRINT 2", "REM 3"}, {"-", "", "-"}},
      // The last line, without a line end.
      {"REM 1\nREM 2\nPRINT 3", {"REM 2", "PRINT 3", ""}, {"-", "REM 2", "-"}},
  };
  for (const Case &c : cases) {
    Host a;
    int found = 0;
    zudll_setoperatorbreak(a.h, "PRINT", 1, 0, &found);
    ASSERT_EQ(a.load(c.program), 0);
    ASSERT_EQ(a.run(), 6) << c.program;
    int at = zudll_getinputptr(a.h);
    EXPECT_EQ(lines(a.h, 64, true, true, true), c.all) << c.program;
    EXPECT_EQ(lines(a.h, 64, false, true, false), c.only) << c.program;
    EXPECT_EQ(zudll_getinputptr(a.h), at);  // the position is untouched
    EXPECT_EQ(a.run_to_end(), 1) << c.program;
  }
}

TEST(Console, LinesCutByTheSize) {
  Host a;
  int found = 0;
  zudll_setoperatorbreak(a.h, "PRINT", 1, 0, &found);
  ASSERT_EQ(a.load("REM 1\nREM 2\nPRINT 3\nREM 4\n"), 0);
  ASSERT_EQ(a.run(), 6);
  // A cut line goes on in the next buffer.
  EXPECT_EQ(lines(a.h, 4, true, true, true), (Lines{"REM", " 2", "PRI"}));
  EXPECT_EQ(lines(a.h, 3, false, true, false), (Lines{"-", "RE", "-"}));
  // A line of exactly size-1 characters is stored whole.
  EXPECT_EQ(lines(a.h, 6, true, true, true), (Lines{"REM 2", "PRINT", " 3"}));
  // Without room nothing is written.
  EXPECT_EQ(lines(a.h, 0, true, true, true), (Lines{"-", "-", "-"}));
  EXPECT_EQ(lines(a.h, -4, true, true, true), (Lines{"-", "-", "-"}));
  // Only the after buffer: it takes the first line asked for.
  EXPECT_EQ(lines(a.h, 64, false, false, true), (Lines{"-", "-", "REM 2"}));
}

// After a step-mode stop the current buffer alone shows the line just run.
TEST(Console, LinesInStepMode) {
  Host a;
  zudll_setstep(a.h, 1);
  ASSERT_EQ(a.load("REM 1\nREM 2\nREM 3\n"), 0);
  ASSERT_EQ(a.run(), 3);
  ASSERT_EQ(a.run(), 3);
  EXPECT_EQ(lines(a.h, 64, false, true, false), (Lines{"-", "REM 2", "-"}));
  EXPECT_EQ(a.run(), 3);
  EXPECT_EQ(lines(a.h, 64, false, true, false), (Lines{"-", "REM 3", "-"}));
}

TEST(Console, LinesBeforeAnyLoad) {
  Host a;
  EXPECT_EQ(lines(a.h, 64, true, true, true), (Lines{"", "", ""}));
  EXPECT_EQ(lines(a.h, 0, true, true, true), (Lines{"-", "-", "-"}));
}

}  // namespace
