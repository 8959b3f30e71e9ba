// zu_lines.cpp - the source lines around a stream position, for a host that
// shows where a run stopped. Line ends pair up as the lexer pairs them.
#include "lex/zu_lex.h"

namespace zu {

namespace {

using traits = std::char_traits<char>;
using off = std::streamoff;

inline bool is_line_end(int c) { return c == '\n' || c == '\r'; }

// Where the next buffer starts filling: on a line end (skipped before the
// copy) or on the first character of a line with no line end before it
// (the text's start, or the character after a NUL).
struct mark {
  off pos;
  bool on_line_end;
};

class line_walker {
 public:
  explicit line_walker(std::streambuf *sb) : sb_(sb) {}

  int at(off p) {
    if (p < 0 ||
        sb_->pubseekpos(std::streampos(p), std::ios_base::in) == std::streampos(off(-1)))
      return traits::eof();
    return sb_->sgetc();
  }

  // Characters of the line end that starts at p: a CR LF or LF CR pair is
  // one line end, two equal characters are two, as the lexer reads them.
  off line_end_length(off p) {
    int c = at(p);
    int d = at(p + 1);
    return is_line_end(d) && d != c ? 2 : 1;
  }

  // Moves back from p onto the line end before the line that holds p-1.
  // Pairs are found by reading the run of line-end characters forward from
  // its start, so a blank line is never taken for half of a pair.
  mark step_back(off p) {
    while (p > 0) {
      --p;
      int c = at(p);
      if (c == 0) return {p + 1, false};
      if (!is_line_end(c)) continue;
      off run = p;
      while (run > 0 && is_line_end(at(run - 1))) --run;
      for (off u = run;; ) {
        off n = line_end_length(u);
        if (p < u + n) return {u, true};
        u += n;
      }
    }
    return {0, false};
  }

  // Skips the line end at m (if any), then copies one line, or what of it
  // fits in size-1 characters, and terminates it. Returns where it stopped.
  mark fill(mark m, int size, char *out) {
    off p = m.pos;
    if (m.on_line_end) p += line_end_length(p);
    int n = 0;
    for (; n < size - 1; ++n, ++p) {
      int c = at(p);
      if (c == traits::eof() || is_line_end(c)) break;
      out[n] = traits::to_char_type(c);
    }
    out[n] = '\0';
    return {p, is_line_end(at(p))};
  }

 private:
  std::streambuf *sb_;
};

}  // namespace

void extract_lines(std::istream &s, int size, char *before, char *current, char *after) {
  std::streambuf *sb = s.rdbuf();
  if (sb == nullptr) return;
  s.clear();
  std::streampos start = sb->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (start == std::streampos(off(-1))) return;
  line_walker w(sb);
  mark m = w.step_back(off(start));
  m = w.step_back(m.pos);
  char *buffers[3] = {before, current, after};
  for (char *b : buffers) {
    if (b == nullptr || size <= 0) continue;
    m = w.fill(m, size, b);
  }
  s.clear();
  sb->pubseekpos(start, std::ios_base::in);
}

}  // namespace zu
