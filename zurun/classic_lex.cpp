// classic_lex.cpp - the words of one classic BASIC line: keywords, names,
// numbers, strings and operators, with DATA and REM text kept raw.
#include "classic_lex.h"

#include <algorithm>
#include <cctype>

namespace zurun::classic {

namespace {

// The keywords of the 8K BASIC: found wherever they start, even inside a
// word, as that BASIC found them. The longest one that starts at a place
// wins.
const char *const kKeywords[] = {
    "END",     "FOR",   "NEXT",   "DATA",   "INPUT", "DIM",  "READ", "LET",  "GOTO", "RUN",  "IF",
    "RESTORE", "GOSUB", "RETURN", "REM",    "STOP",  "ON",   "NULL", "WAIT", "LOAD", "SAVE", "DEF",
    "POKE",    "PRINT", "CONT",   "LIST",   "CLEAR", "NEW",  "TAB(", "TO",   "FN",   "SPC(", "THEN",
    "NOT",     "STEP",  "AND",    "OR",     "SGN",   "INT",  "ABS",  "USR",  "FRE",  "POS",  "SQR",
    "RND",     "LOG",   "EXP",    "COS",    "SIN",   "TAN",  "ATN",  "PEEK", "LEN",  "STR$", "VAL",
    "ASC",     "CHR$",  "LEFT$",  "RIGHT$", "MID$",  "ELSE",
};

// Words of later dialects: converted (RANDOMIZE, INSTR, ...) or refused by
// name (WHILE, GET, ...), found only where a word starts, so that a name
// such as TARGET stays a name.
const char *const kLaterWords[] = {
    "RANDOMIZE", "INSTR", "SPACE$", "STRING$", "CLS",   "GET",   "INKEY$", "USING", "MOD",
    "WHILE",     "WEND",  "CALL",   "OUT",     "WIDTH", "HOME",  "LPRINT", "OPEN",  "CLOSE",
    "XOR",       "EQV",   "IMP",    "SWAP",    "ERASE", "ERROR", "RESUME",
};

std::string upper(std::string s) {
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::size_t after_blanks(const std::string &up, std::size_t at) {
  while (at < up.size() && (up[at] == ' ' || up[at] == '\t')) ++at;
  return at;
}

// The keyword that starts at `at`, or "". GO TO and GO SUB, written apart,
// are GOTO and GOSUB; `length` is how much of the text the keyword takes.
std::string keyword_at(const std::string &up, std::size_t at, std::size_t &length) {
  std::string best;
  for (const char *k : kKeywords) {
    const std::size_t n = std::char_traits<char>::length(k);
    if (n > best.size() && up.compare(at, n, k) == 0) best = k;
  }
  if (at == 0 || !(is_letter(up[at - 1]) || is_digit(up[at - 1]))) {
    for (const char *k : kLaterWords) {
      const std::size_t n = std::char_traits<char>::length(k);
      if (n > best.size() && up.compare(at, n, k) == 0) best = k;
    }
  }
  length = best.size();
  if (best.empty() && up.compare(at, 2, "GO") == 0) {
    const std::size_t next = after_blanks(up, at + 2);
    if (up.compare(next, 2, "TO") == 0) best = "GOTO", length = next + 2 - at;
    else if (up.compare(next, 3, "SUB") == 0) best = "GOSUB", length = next + 3 - at;
  }
  return best;
}

std::string keyword_at(const std::string &up, std::size_t at) {
  std::size_t length = 0;
  return keyword_at(up, at, length);
}

}  // namespace

std::vector<token> read_line(const std::string &text, std::size_t from) {
  const std::string up = upper(text);
  std::vector<token> out;
  std::size_t i = from;
  auto col = [](std::size_t at) { return static_cast<int>(at) + 1; };
  while (i < text.size()) {
    const char c = up[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    if (c == '"') {
      const std::size_t close = text.find('"', i + 1);
      const std::size_t stop = close == std::string::npos ? text.size() : close;
      out.push_back({token::string, text.substr(i + 1, stop - i - 1), col(start)});
      i = close == std::string::npos ? text.size() : close + 1;
      continue;
    }
    if (is_digit(c) || (c == '.' && i + 1 < text.size() && is_digit(up[i + 1]))) {
      while (i < text.size() && is_digit(up[i])) ++i;
      if (i < text.size() && up[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(up[i])) ++i;
      }
      if (i < text.size() && up[i] == 'E') {
        std::size_t j = i + 1;
        if (j < text.size() && (up[j] == '+' || up[j] == '-')) ++j;
        if (j < text.size() && is_digit(up[j])) {
          while (j < text.size() && is_digit(up[j])) ++j;
          i = j;
        }
      }
      out.push_back({token::number, up.substr(start, i - start), col(start)});
      continue;
    }
    if (c == '\'') {
      out.push_back({token::keyword, "REM", col(start)});
      out.push_back({token::raw, text.substr(i + 1), col(start + 1)});
      break;
    }
    if (c == '?') {
      out.push_back({token::keyword, "PRINT", col(start)});
      ++i;
      continue;
    }
    if (is_letter(c)) {
      std::size_t length = 0;
      const std::string k = keyword_at(up, i, length);
      if (!k.empty()) {
        i += length;
        out.push_back({token::keyword, k, col(start)});
        if (k == "REM") {
          out.push_back({token::raw, text.substr(i), col(i)});
          break;
        }
        if (k == "DATA") {
          bool quoted = false;
          std::size_t j = i;
          while (j < text.size() && (quoted || text[j] != ':')) {
            if (text[j] == '"') quoted = !quoted;
            ++j;
          }
          out.push_back({token::raw, text.substr(i, j - i), col(i)});
          i = j;
        }
        continue;
      }
      ++i;
      while (i < text.size() && (is_letter(up[i]) || is_digit(up[i])) && keyword_at(up, i).empty())
        ++i;
      if (i < text.size() && (up[i] == '$' || up[i] == '%')) ++i;
      out.push_back({token::name, up.substr(start, i - start), col(start)});
      continue;
    }
    // Operators: the two-character comparisons first.
    static const char *const kPairs[] = {"<=", ">=", "<>", "=<", "=>", "><"};
    std::string op(1, c);
    for (const char *p : kPairs)
      if (up.compare(i, 2, p) == 0) op = p;
    if (op == "=<") op = "<=";
    if (op == "=>") op = ">=";
    if (op == "><") op = "<>";
    i += op.size();
    out.push_back({token::op, op, col(start)});
  }
  out.push_back({token::end, "", col(text.size())});
  return out;
}

}  // namespace zurun::classic
