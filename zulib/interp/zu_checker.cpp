// zu_checker.cpp - the program checker: a real load on an interpreter of its
// own for the errors, then a line-by-line scan of the lexemes for the traps.
#include "interp/zu_checker.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include "base/zu_err.h"
#include "interp/zu_tarvo.h"
#include "lex/zu_membuf.h"

namespace zu {

namespace {

struct lexeme {
  int kind;
  std::string text;
  int column;
};

// One physical line as the lexer sees it: its lexemes up to the first that
// fails, and that failure (code 0 when none).
struct scanned_line {
  std::vector<lexeme> lexemes;
  int failure = 0;
  int failure_column = 0;
};

// Statement words of other BASICs that Tarvo reads as plain names; a line
// beginning with one fails (usually 8 "Missing '='") only when it runs.
const char *const kForeignWords[] = {
    "DEF",   "FN",     "WHILE",    "WEND", "DO",     "LOOP",   "ON",      "SELECT",
    "CASE",  "SUB",    "FUNCTION", "CALL", "CLS",    "LOCATE", "SWAP",    "POKE",
    "WRITE", "LPRINT", "GET",      "PUT",  "ELSEIF", "WAIT",   "DECLARE", "OPTION",
    "BEEP",  "COLOR",  "SCREEN",   "TRON", "TROFF",  "RUN",    "LIST",    "NEW",
};

bool is_foreign(const std::string &w) {
  for (const char *f : kForeignWords)
    if (w == f) return true;
  return false;
}

bool is_keyword_text(zu_tarvo &scratch, const std::string &w) {
  return scratch.find_operator(w.c_str(), static_cast<unsigned>(w.size() + 1)) != nullptr;
}

std::string upper(std::string w) {
  for (char &c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return w;
}

bool is_name(int kind) { return kind >= LK_FUNC && kind <= LK_NEWNAME && kind != LK_KEYWORD; }

// The column of the lexeme that began at `start`: past the blanks before it.
int column_at(const std::string &line, std::streamoff start) {
  std::size_t i = static_cast<std::size_t>(std::max<std::streamoff>(start, 0));
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\f')) ++i;
  return static_cast<int>(i) + 1;
}

scanned_line scan_line(zu_tarvo &scratch, const std::string &text) {
  scanned_line out;
  zu_memistream stream(text.data(), text.size());
  zu_lex lex(&stream, &scratch, &scratch);
  try {
    for (;;) {
      int k = lex.next();
      if (k == LK_EOT) break;
      int column = column_at(text, lex.lexeme_start());
      std::size_t at = static_cast<std::size_t>(column - 1);
      std::string t = k != LK_OTHER      ? std::string(lex.text(), lex.text_length() - 1)
                      : at < text.size() ? std::string(1, text[at])
                                         : std::string();
      out.lexemes.push_back({k, std::move(t), column});
    }
  } catch (const zu_err &e) {
    out.failure = e.code();
    out.failure_column = column_at(text, lex.lexeme_start());
  }
  return out;
}

// Splits the text into lines as the lexer counts them: CR LF, LF CR, a lone
// CR and a lone LF each end one line.
std::vector<std::string> split_lines(const char *text, std::size_t size) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r') {
      char partner = c == '\n' ? '\r' : '\n';
      if (i + 1 < size && text[i + 1] == partner) ++i;
      lines.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  lines.push_back(std::move(current));
  return lines;
}

// Words that statements recognise by their text alone; never variables.
bool is_statement_word(const std::string &w) {
  return w == "THEN" || w == "TO" || w == "STEP" || w == "AS" || w == "FILE" || w == "OUTPUT";
}

class checker {
 public:
  // `rem_checked_to`: the last line up to which the whole text was read as
  // the load reads it, so that a failing REM there is already judged.
  // `in_strings`: the lines a string of an earlier line runs into, whose
  // words are no names.
  checker(std::vector<zu_finding> &out, int rem_checked_to, const zu_host_names &host,
          const std::set<int> &in_strings)
      : out_(out), rem_checked_to_(rem_checked_to), host_(host), in_strings_(in_strings) {}

  void line(zu_tarvo &scratch, int number, const scanned_line &s) {
    const std::vector<lexeme> &x = s.lexemes;
    std::size_t i = 0;
    if (!x.empty() && x[0].kind == LK_DEC) {
      if (number == 1)
        warn(number, x[0].column, W_FIRST_LINE_LABEL,
             "the first line cannot have a label: " + x[0].text +
                 " is read as a number where a statement should begin");
      else labels_.insert(x[0].text);
      i = 1;
    }
    statement_.clear();
    open_for_ = channel_ = in_condition_ = false;
    bool statement_start = true;
    bool in_print = false;
    bool single_line_if = false;
    int depth = 0;
    for (; i < x.size(); ++i) {
      const lexeme &l = x[i];
      const lexeme *after = i + 1 < x.size() ? &x[i + 1] : nullptr;
      if (l.kind == LK_KEYWORD && (l.text == "REM" || l.text == "DATA")) {
        // Up to where the whole text was read its REMs are judged already;
        // past a failure of the load, a REM that fails alone is reported
        // too, so that one check shows every such comment.
        if (l.text == "REM" && s.failure != 0 && number > rem_checked_to_) rem_failure(number, s);
        if (l.text == "REM" && after != nullptr && after->text == "HOST")
          for (std::size_t j = i + 2; j < x.size(); ++j)
            if (is_name(x[j].kind)) declared_.insert(x[j].text);
        return;  // the rest of the line is a comment or DATA items
      }
      if (statement_start) foreign(scratch, number, l, after);
      if (l.kind == LK_OTHER && l.text == ":" && !colon_seen_) {
        colon_seen_ = true;
        warn(number, l.column, W_FOREIGN,
             "':' does not separate statements: write the next statement after a blank, "
             "or on a line of its own");
      }
      const bool starts = statement_start;
      statement_start = false;
      if (l.kind == LK_KEYWORD) {
        // OPEN's own FOR and INPUT are words of the OPEN.
        if (statement_ == "OPEN" && (l.text == "FOR" || (l.text == "INPUT" && open_for_))) {
          open_for_ = l.text == "FOR";
          continue;
        }
        statement_ = l.text;
        open_for_ = false;
        channel_ =
            (l.text == "INPUT" || l.text == "PRINT") && after != nullptr && after->kind == LK_HASH;
        in_condition_ = l.text == "IF";
        in_print = l.text == "PRINT";
        depth = 0;
        if (l.text == "IF") {
          if_column_ = l.column;
        } else if (l.text == "ENDIF") {
          if (!open_ifs_.empty()) open_ifs_.pop_back();
        } else if (l.text == "ELSE" && single_line_if) {
          warn(number, l.column, W_ELSE_SINGLE_LINE,
               "a single-line IF has no ELSE part: this ELSE runs when the condition held "
               "and skips to the next ENDIF; use the block form");
        } else if ((l.text == "GOTO" || l.text == "GOSUB") && after != nullptr &&
                   after->kind == LK_DEC) {
          jumps_.push_back({number, after->column, after->text});
        } else if (l.text == "NEXT" && i + 2 < x.size() && is_name(x[i + 1].kind) &&
                   x[i + 2].kind == LK_COMMA) {
          warn(number, x[i + 2].column, W_NEXT_LIST,
               "NEXT takes one counter: write NEXT " + x[i + 1].text +
                   " and the next counter's NEXT on lines of their own");
        }
        if (l.text == "ELSE") statement_start = true;
        continue;
      }
      if (l.kind == LK_LPAREN) ++depth;
      if (l.kind == LK_RPAREN && depth > 0) --depth;
      if (l.kind == LK_COMMA && depth == 0) channel_ = false;
      if (is_name(l.kind) && l.kind != LK_FUNC && in_strings_.count(number) == 0)
        name_use(number, l, after, i > 0 ? &x[i - 1] : nullptr, starts, depth);
      if (l.text == "THEN" && is_name(l.kind)) {
        in_condition_ = false;
        statement_ = "";
        in_print = false;
        if (after == nullptr) {
          open_ifs_.push_back({number, if_column_});
        } else {
          single_line_if = true;
          statement_start = true;
          if (after->kind == LK_DEC)
            warn(number, after->column, W_THEN_NUMBER,
                 "a number after THEN is read as a label, not as a jump: write THEN GOTO " +
                     after->text);
        }
        continue;
      }
      if (in_print && depth == 0 && is_name(l.kind) && after != nullptr && after->kind == LK_EQ &&
          i > 0 && ends_item(x[i - 1].kind)) {
        declared_.insert(l.text);  // one warning says it
        warn(number, l.column, W_PRINT_RUNS_ON,
             "PRINT goes on over " + l.text +
                 ", which looks like the start of an assignment: put it on a line of its own");
        in_print = false;
      }
    }
  }

  void finish() {
    for (const auto &[name, at] : reads_) {
      if (assigned_.count(name) != 0 || declared_.count(name) != 0) continue;
      if (host_.variable && host_.variable(name)) continue;
      warn(at.line, at.column, W_NEVER_ASSIGNED,
           name +
               " is read but assigned nowhere in the program, so reading it fails with 7 "
               "(a misspelling?); a variable the host sets is declared with REM HOST " +
               name);
    }
    for (const open_if &o : open_ifs_)
      warn(o.line, o.column, W_NO_ENDIF, "this block IF (THEN ends its line) has no ENDIF");
    for (const jump &j : jumps_)
      if (labels_.count(j.label) == 0)
        warn(j.line, j.column, W_NO_LABEL, "no line has the label " + j.label);
  }

 private:
  struct open_if {
    int line;
    int column;
  };
  struct jump {
    int line;
    int column;
    std::string label;
  };

  static bool ends_item(int kind) {
    return kind == LK_DEC || kind == LK_HEX || kind == LK_FLOAT || kind == LK_STRING ||
           kind == LK_RPAREN || is_name(kind);
  }

  // One use of a name: an array or a function call when "(" follows, a
  // scalar assigned or read otherwise.
  void name_use(int number, const lexeme &l, const lexeme *after, const lexeme *before, bool starts,
                int depth) {
    if (is_statement_word(l.text)) return;
    if (after != nullptr && after->kind == LK_LPAREN) {
      library_call(number, l);
      return;
    }
    if (statement_ == "NEXT") return;  // a counter, assigned by its FOR
    bool assigned = false;
    // The "," after INPUT's channel is optional: a name right after the
    // channel's value begins the list.
    if (channel_ && depth == 0 && before != nullptr && before->kind != LK_HASH &&
        ends_item(before->kind))
      channel_ = false;
    if ((statement_ == "INPUT" || statement_ == "READ") && depth == 0) {
      assigned = !channel_;
    } else if (after != nullptr && after->kind == LK_EQ && depth == 0 && !in_condition_ &&
               statement_ != "PRINT") {
      // A statement begins here: at the start, after LET or FOR, or after
      // the value of an assignment before it on the line.
      const bool after_keyword = before != nullptr && before->kind == LK_KEYWORD &&
                                 (before->text == "LET" || before->text == "FOR");
      assigned = starts || after_keyword ||
                 (before != nullptr && ends_item(before->kind) && statement_ != "FOR");
    }
    if (assigned) {
      assigned_.insert(l.text);
      if (statement_ != "INPUT" && statement_ != "READ" && statement_ != "FOR") statement_ = "";
    } else {
      reads_.emplace(l.text, place{number, l.column});
    }
  }

  // A name of the string library called while it is off fails with 7.
  void library_call(int number, const lexeme &l) {
    if (!host_.library || !host_.library(l.text)) return;
    if (host_.function && host_.function(l.text)) return;
    if (!library_named_.insert(l.text).second) return;
    warn(number, l.column, W_STRING_LIBRARY,
         l.text +
             " is a function of the string library, which is off: without it the call fails "
             "with 7; run with zurun -t (a host: zudll_openstrings)");
  }

  void warn(int line, int column, int code, std::string message) {
    out_.push_back({line, column, code, std::move(message)});
  }

  void rem_failure(int number, const scanned_line &s) {
    warn(number, s.failure_column, W_REM_WORDS,
         std::string("the words of a REM are read as program text, and these fail the load (") +
             error_message(s.failure) +
             "): an apostrophe opens a string, \"...\" is a "
             "number with two points; rewrite or remove them");
  }

  void foreign(zu_tarvo &scratch, int number, const lexeme &l, const lexeme *after) {
    if (l.kind != LK_NEWNAME || (after != nullptr && after->kind == LK_EQ)) return;
    if (is_foreign(l.text)) {
      declared_.insert(l.text);  // one warning says it
      warn(number, l.column, W_FOREIGN,
           l.text + " is not a Tarvo statement: see \"Coming from another BASIC\"");
    } else if (upper(l.text) != l.text && is_keyword_text(scratch, upper(l.text))) {
      declared_.insert(l.text);
      warn(number, l.column, W_FOREIGN,
           "keywords are upper case: " + l.text + " is a name; write " + upper(l.text));
    }
  }

  struct place {
    int line;
    int column;
  };

  std::vector<zu_finding> &out_;
  int rem_checked_to_;
  const zu_host_names &host_;
  const std::set<int> &in_strings_;
  std::string statement_;               // the keyword of the statement being read
  bool open_for_ = false;               // OPEN has read its FOR: INPUT is its mode
  bool channel_ = false;                // in the channel number of INPUT # or PRINT #
  bool in_condition_ = false;           // between IF and THEN
  std::map<std::string, place> reads_;  // each scalar read, at its first read
  std::set<std::string> assigned_;
  std::set<std::string> declared_;  // named by REM HOST
  std::set<std::string> library_named_;
  std::set<std::string> labels_;
  std::vector<jump> jumps_;
  std::vector<open_if> open_ifs_;
  int if_column_ = 1;
  bool colon_seen_ = false;
};

// The offset where each line begins, lines counted as split_lines does.
std::vector<std::size_t> line_starts(const char *text, std::size_t size) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < size; ++i) {
    char c = text[i];
    if (c != '\n' && c != '\r') continue;
    char partner = c == '\n' ? '\r' : '\n';
    if (i + 1 < size && text[i + 1] == partner) ++i;
    starts.push_back(i + 1);
  }
  return starts;
}

// Reads the whole text as the load reads it, one lexeme after another
// across the lines, and reports what a REM's words do there: an apostrophe
// that opens a string running on past the REM's line (it swallows the lines
// up to the next quote, and the load often fails only there), or a failure
// inside the REM. Returns the last line read, up to the load's failure.
int whole_text_rems(zu_tarvo &scratch, const char *text, std::size_t size,
                    std::vector<zu_finding> &out, std::set<int> &in_strings) {
  const std::vector<std::size_t> starts = line_starts(text, size);
  auto place_of = [&](std::streamoff offset) {
    std::size_t at = static_cast<std::size_t>(std::max<std::streamoff>(offset, 0));
    while (at < size && (text[at] == ' ' || text[at] == '\t' || text[at] == '\f')) ++at;
    std::size_t line = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) -
                                                starts.begin());
    return std::pair<int, int>(static_cast<int>(line), static_cast<int>(at - starts[line - 1]) + 1);
  };
  // A line that is a comment from its start: REM is its first word.
  auto is_comment_line = [&](int n) {
    std::size_t at = starts[static_cast<std::size_t>(n - 1)];
    while (at < size && (text[at] == ' ' || text[at] == '\t' || text[at] == '\f')) ++at;
    return size - at >= 3 && std::memcmp(text + at, "REM", 3) == 0 &&
           (size - at == 3 || !std::isalnum(static_cast<unsigned char>(text[at + 3])));
  };
  const std::string advice =
      ": the words of a REM are read as program text, and an apostrophe or a quote in them "
      "opens a string; rewrite or remove it";
  zu_memistream stream(text, size);
  zu_lex lex(&stream, &scratch, &scratch);
  int rem_line = 0;
  int line = 1;
  try {
    for (;;) {
      int k = lex.next();
      if (k == LK_EOT) return static_cast<int>(starts.size());
      auto [first, column] = place_of(lex.lexeme_start());
      line = first;
      if (k == LK_KEYWORD && lex.is("REM")) rem_line = first;
      if (k != LK_STRING) continue;
      int last = place_of(static_cast<std::streamoff>(lex.tell()) - 1).first;
      for (int n = first + 1; n <= last; ++n) in_strings.insert(n);
      if (first != rem_line) continue;
      // Comment lines swallowed whole are harmless: the REM's line is
      // skipped to the end of the line where the string closes.
      bool swallows_code = false;
      for (int n = first + 1; n <= last; ++n) swallows_code |= !is_comment_line(n);
      if (swallows_code)
        out.push_back(
            {first, column, W_REM_WORDS,
             "this string, opened in a REM, runs on to line " + std::to_string(last) + advice});
    }
  } catch (const zu_err &e) {
    auto [first, column] = place_of(lex.lexeme_start());
    if (first == rem_line)
      out.push_back({first, column, W_REM_WORDS,
                     std::string("the words of a REM are read as program text, and these fail "
                                 "the load (") +
                         error_message(e.code()) +
                         "): an apostrophe opens a string, \"...\" is a number with two "
                         "points; rewrite or remove them"});
    return first;
  }
  return line;
}

}  // namespace

std::vector<zu_finding> check_program(const char *text, std::size_t size,
                                      const zu_host_names &host) {
  std::vector<zu_finding> findings;
  if (text == nullptr) size = 0;
  // The load of an interpreter of its own finds exactly the errors a real
  // load would; nothing of it runs.
  zu_tarvo scratch(nullptr, nullptr, nullptr);
  {
    zu_memistream program(size > 0 ? text : "", size);
    try {
      scratch.load(&program, true);
    } catch (const zu_err &e) {
      findings.push_back({std::max(scratch.error_point.line, 1),
                          std::max(scratch.error_point.column, 1), e.code(),
                          error_message(e.code())});
    }
    scratch.load(nullptr, true);
  }
  std::set<int> in_strings;
  const int rems_read_to =
      whole_text_rems(scratch, size > 0 ? text : "", size, findings, in_strings);
  checker c(findings, rems_read_to, host, in_strings);
  std::vector<std::string> lines = split_lines(size > 0 ? text : "", size);
  for (std::size_t i = 0; i < lines.size(); ++i)
    c.line(scratch, static_cast<int>(i + 1), scan_line(scratch, lines[i]));
  c.finish();
  std::stable_sort(findings.begin(), findings.end(), [](const zu_finding &a, const zu_finding &b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return findings;
}

}  // namespace zu
