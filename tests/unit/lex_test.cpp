// lex_test.cpp - the lexeme reader on its own: kinds and texts of every
// lexeme class, the lexical errors, the length limit and line extraction.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/zu_err.h"
#include "lex/zu_keywords.h"
#include "lex/zu_lex.h"
#include "lex/zu_membuf.h"
#include "symbols/zu_names.h"
#include "symbols/zu_varbase.h"

using namespace zu;

namespace {

struct lexeme {
  int kind;
  std::string text;
  bool operator==(const lexeme &o) const { return kind == o.kind && text == o.text; }
};

std::ostream &operator<<(std::ostream &os, const lexeme &l) {
  return os << "{" << l.kind << ", \"" << l.text << "\"}";
}

// Every lexeme up to and including the end of text.
std::vector<lexeme> lex_all(const std::string &src) {
  zu_memistream in(src.data(), src.size());
  zu_lex lex(&in, nullptr, nullptr);
  std::vector<lexeme> out;
  for (int i = 0; i < 100; ++i) {
    int k = lex.next();
    out.push_back({k, std::string(lex.text(), lex.text_length() - 1)});
    if (k == LK_EOT) break;
  }
  return out;
}

int lex_error(const std::string &src) {
  zu_memistream in(src.data(), src.size());
  zu_lex lex(&in, nullptr, nullptr);
  try {
    for (int i = 0; i < 100 && lex.next() != LK_EOT;) ++i;
  } catch (const zu_err &e) {
    return e.code();
  }
  return 0;
}

TEST(Lexer, KindsAndTexts) {
  struct {
    const char *src;
    std::vector<lexeme> want;
  } cases[] = {
      {"+-*/^=();,<>#@",
       {{0, "+"},
        {1, "-"},
        {2, "*"},
        {3, "/"},
        {4, "^"},
        {5, "="},
        {6, "("},
        {7, ")"},
        {9, ";"},
        {10, ","},
        {13, "<"},
        {14, ">"},
        {15, "#"},
        {16, "@"},
        {11, ""}}},
      {"10 1.5 .5 5. 0x10 0X1F",
       {{17, "10"}, {19, "1.5"}, {19, ".5"}, {19, "5."}, {18, "0x10"}, {18, "0X1F"}, {11, ""}}},
      {"12AB", {{17, "12"}, {24, "AB"}, {11, ""}}},
      {"1E5", {{17, "1"}, {24, "E5"}, {11, ""}}},
      {"A$ B% A$B x_1", {{24, "A$"}, {24, "B%"}, {24, "A$B"}, {24, "x_1"}, {11, ""}}},
      {"'say \"hi\"' \"it's\"", {{8, "'say \"hi\"'"}, {8, "\"it's\""}, {11, ""}}},
      {"\"a\nb\"", {{8, "\"a\nb\""}, {11, ""}}},
      {"A\r\nB\n\nC\n\rD\rE",
       {{24, "A"},
        {12, "\r"},
        {24, "B"},
        {12, "\n"},
        {12, "\n"},
        {24, "C"},
        {12, "\n"},
        {24, "D"},
        {12, "\r"},
        {24, "E"},
        {11, ""}}},
      {"A\tB\fC\vD", {{24, "A"}, {24, "B"}, {24, "C"}, {25, ""}, {24, "D"}, {11, ""}}},
      {"print", {{24, "print"}, {11, ""}}},
      {"", {{11, ""}}},
  };
  for (auto &c : cases) EXPECT_EQ(lex_all(c.src), c.want) << c.src;
}

TEST(Lexer, HighBytesAndNulAreOtherCharacters) {
  std::string src("A\0\x80\xff", 4);
  std::vector<lexeme> want = {{24, "A"}, {25, ""}, {25, ""}, {25, ""}, {11, ""}};
  EXPECT_EQ(lex_all(src), want);
}

TEST(Lexer, Errors) {
  struct {
    const char *src;
    int code;
  } cases[] = {
      {"1.2.3", E_TWO_POINTS},  {"0x1x", E_HEX_FORMAT},   {"1x", E_HEX_FORMAT},
      {"00x1", E_HEX_FORMAT},   {"0x.5", E_POINT_IN_HEX}, {"\"open", E_NO_QUOTE},
      {"REM it's", E_NO_QUOTE}, {"1.5x", E_HEX_FORMAT},
  };
  for (auto &c : cases) EXPECT_EQ(lex_error(c.src), c.code) << c.src;
}

// scan() reads what next() reads, lexeme for lexeme, and fails alike at
// the same place; it only leaves a name that is no keyword unlooked-up.
TEST(Lexer, ScanReadsAsNextWithNamesAmongKeywordsOnly) {
  zu_keywords keywords;
  keywords.add_keyword("REM", 4, nullptr);
  keywords.add_keyword("DATA", 5, nullptr);
  zu_names names;
  names.variables.insert_front(new zu_varone("A%", 2));
  struct record {
    int kind;
    std::string text;
    std::streamoff start;
    int error;
  };
  auto read = [&](const std::string &src, bool scanning) {
    zu_memistream in(src.data(), src.size());
    zu_lex lex(&in, &names, &keywords);
    std::vector<record> out;
    for (int i = 0; i < 100; ++i) {
      try {
        int k = scanning ? lex.scan() : lex.next();
        // A name scanned is a keyword or a new name; next() finds A%.
        if (!scanning && k >= LK_FUNC && k <= LK_NEWNAME && k != LK_KEYWORD) k = LK_NEWNAME;
        out.push_back({k, std::string(lex.text(), lex.text_length() - 1),
                       std::streamoff(lex.lexeme_start()), 0});
        if (k == LK_EOT) break;
      } catch (const zu_err &e) {
        out.push_back({-1, "", std::streamoff(lex.error_start()), e.code()});
        out.push_back({-1, "", std::streamoff(lex.tell()), 0});
        break;
      }
    }
    return out;
  };
  const std::string long_name(kLexemeBuffer, 'N');
  for (const std::string &src :
       {std::string("10 A% = A% + 1\nREM x\nDATA 1, \"s\", B$\n 20 PRINT 0x1F\t.5 ?\r\n"),
        std::string("A% = 1\nX = 1.2.3\n"), std::string("DATA 0x1x\n"), std::string("REM it's\n"),
        std::string("A% = 0x.5"), "X = " + long_name}) {
    std::vector<record> by_next = read(src, false), by_scan = read(src, true);
    ASSERT_EQ(by_next.size(), by_scan.size()) << src;
    for (std::size_t i = 0; i < by_next.size(); ++i) {
      EXPECT_EQ(by_next[i].kind, by_scan[i].kind) << src << " at " << i;
      EXPECT_EQ(by_next[i].text, by_scan[i].text) << src << " at " << i;
      EXPECT_EQ(by_next[i].start, by_scan[i].start) << src << " at " << i;
      EXPECT_EQ(by_next[i].error, by_scan[i].error) << src << " at " << i;
    }
  }
}

TEST(Lexer, UnterminatedStringLeavesStreamAtQuote) {
  std::string src = "A \"never closed";
  zu_memistream in(src.data(), src.size());
  zu_lex lex(&in, nullptr, nullptr);
  lex.next();
  EXPECT_THROW(lex.next(), zu_err);
  EXPECT_EQ(std::streamoff(lex.tell()), 1);  // the lexeme start, blanks included
}

// The buffer holds 4095 characters and a NUL; one more raises 6 and leaves
// the stream at the lexeme's start.
TEST(Lexer, LengthLimit) {
  const std::string at_limit(kLexemeBuffer - 1, 'N');
  auto l = lex_all(at_limit);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].text.size(), kLexemeBuffer - 1);
  EXPECT_EQ(lex_error(at_limit + "N"), E_TOO_LONG);
  EXPECT_EQ(lex_error("\"" + std::string(kLexemeBuffer - 3, 's') + "\""), 0);
  EXPECT_EQ(lex_error("\"" + std::string(kLexemeBuffer - 2, 's') + "\""), E_TOO_LONG);
  EXPECT_EQ(lex_error(std::string(kLexemeBuffer, '7')), E_TOO_LONG);
}

// What the lexer shows after each lexeme or error: its kind or error code,
// its text, where it began, where the stream stands and the stream's state.
struct step {
  int kind = 0;
  int error = 0;
  std::string text;
  std::streamoff start = 0;
  std::streamoff at = 0;
  bool good = true;
  bool operator==(const step &o) const {
    return kind == o.kind && error == o.error && text == o.text && start == o.start && at == o.at &&
           good == o.good;
  }
};

std::ostream &operator<<(std::ostream &os, const step &s) {
  return os << "{" << s.kind << " " << s.error << " \"" << s.text.substr(0, 20) << "\" " << s.start
            << " " << s.at << " " << s.good << "}";
}

std::vector<step> steps(std::istream &in) {
  zu_lex lex(&in, nullptr, nullptr);
  std::vector<step> out;
  for (int i = 0; i < 20; ++i) {
    step s;
    try {
      s.kind = lex.next();
    } catch (const zu_err &e) {
      s.error = e.code();
    }
    // After an error the text is what the buffer holds: the characters
    // stored before it, over the last lexeme's.
    s.text.assign(lex.text(), lex.text_length() - 1);
    s.start = std::streamoff(lex.lexeme_start());
    s.at = std::streamoff(lex.tell());
    s.good = in.good();
    out.push_back(s);
    if (s.kind == LK_EOT) break;
    if (s.error != 0) lex.seek(zu_pos(s.start + 1));  // on past the error's first character
  }
  return out;
}

// A text held in memory is read in place, any other stream through its
// buffer: both give the same lexemes, errors, places and stored characters.
TEST(Lexer, InMemoryAndThroughAStreamReadAlike) {
  const unsigned most = kLexemeBuffer - 1;
  const std::string texts[] = {
      "",
      " \t\f ",
      "A% = A% + 1\nB$=\"x y\" : C(1)\r\nD_1$\n\r10 GOTO 10\r\r",
      "X1%$_a9 'single' \"\" ''",
      "1 12.5 .5 . 0x1F 0XaB 0x 12e3 1.2.3 0x1x 12x 0x1.5 1.x 0xg 9",
      "\"never closed",
      "A \"open\nat the line end",
      std::string("N\0M\x80\xff~!", 7),
      std::string(most, 'N') + " " + std::string(most + 1, 'M') + " Z",
      "\"" + std::string(most - 2, 's') + "\" \"" + std::string(most - 1, 's') + "\" 1",
      "\"" + std::string(most + 5, 's'),
      std::string(most, '7') + " " + std::string(most + 1, '8') + " " + std::string(most, '.'),
      "0x" + std::string(most - 2, 'f') + " 0x" + std::string(most - 1, 'F') + " 7",
  };
  for (const std::string &src : texts) {
    zu_memistream memory(src.data(), src.size());
    std::istringstream stream(src);
    EXPECT_EQ(steps(memory), steps(stream)) << src.substr(0, 60);
  }
}

TEST(Lexer, EndOfTextRepeatsAndPositionStaysValid) {
  std::string src = "AB";
  zu_memistream in(src.data(), src.size());
  zu_lex lex(&in, nullptr, nullptr);
  EXPECT_EQ(lex.next(), LK_NEWNAME);
  zu_pos after_name = lex.tell();
  EXPECT_EQ(lex.next(), LK_EOT);
  EXPECT_EQ(lex.next(), LK_EOT);
  // A place taken at the very end is still a place to come back to.
  EXPECT_EQ(std::streamoff(lex.tell()), 2);
  lex.seek(zu_pos(0));
  EXPECT_EQ(lex.next(), LK_NEWNAME);
  EXPECT_EQ(lex.tell(), after_name);
  EXPECT_FALSE(lex.is("THEN"));
  lex.next();
  EXPECT_FALSE(lex.is("ENDIF"));  // the end of text matches no word
}

TEST(Lexer, NoStreamRaises9) {
  zu_lex lex(nullptr, nullptr, nullptr);
  try {
    lex.next();
    FAIL();
  } catch (const zu_err &e) {
    EXPECT_EQ(e.code(), E_READ_STREAM);
  }
}

TEST(Lexer, FailedStreamReadsAsEmpty) {
  std::string src = "A B";
  zu_memistream in(src.data(), src.size());
  in.setstate(std::ios::failbit);
  zu_lex lex(&in, nullptr, nullptr);
  EXPECT_EQ(lex.next(), LK_EOT);
  EXPECT_EQ(lex.next(), LK_EOT);
}

struct lines {
  std::string before, current, after;
};

lines extract(const std::string &src, std::size_t at, int size = 100) {
  zu_memistream in(src.data(), src.size());
  in.rdbuf()->pubseekpos(std::streampos(static_cast<std::streamoff>(at)), std::ios::in);
  std::vector<char> b(static_cast<std::size_t>(size) + 1, 'X'), c(b), a(b);
  extract_lines(in, size, b.data(), c.data(), a.data());
  EXPECT_EQ(std::streamoff(in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in)),
            static_cast<std::streamoff>(at));
  return {b.data(), c.data(), a.data()};
}

TEST(LineExtraction, AroundThePosition) {
  const std::string lf = "L1\nL2\nPRINT 3\nL4\nL5\n";
  lines l = extract(lf, lf.find("PRINT"));
  EXPECT_EQ(l.before, "L2");
  EXPECT_EQ(l.current, "PRINT 3");
  EXPECT_EQ(l.after, "L4");

  const std::string crlf = "L1\r\nL2\r\nPRINT 3\r\nL4\r\nL5\r\n";
  l = extract(crlf, crlf.find("PRINT"));
  EXPECT_EQ(l.before, "L2");
  EXPECT_EQ(l.current, "PRINT 3");
  EXPECT_EQ(l.after, "L4");

  // On the first line there is nothing to step back over.
  l = extract(lf, 1);
  EXPECT_EQ(l.before, "L1");
  EXPECT_EQ(l.current, "L2");
  EXPECT_EQ(l.after, "PRINT 3");

  // At the end of the text the after buffer is empty.
  l = extract(lf, lf.size());
  EXPECT_EQ(l.current, "");
  EXPECT_EQ(l.before, "L5");
}

// A blank line is a line of its own: two LF are two line ends.
TEST(LineExtraction, BlankLineIsKept) {
  const std::string src = "L1\n\nL3\nL4\n";
  lines l = extract(src, src.find("L3"));
  EXPECT_EQ(l.before, "");
  EXPECT_EQ(l.current, "L3");
  EXPECT_EQ(l.after, "L4");
}

TEST(LineExtraction, SizeCutsLines) {
  const std::string src = "PRINT 1\nPRINT 2\n";
  zu_memistream in(src.data(), src.size());
  char c[3] = {'X', 'X', 'X'};
  extract_lines(in, 3, nullptr, c, nullptr);
  EXPECT_STREQ(c, "PR");
}

}  // namespace
