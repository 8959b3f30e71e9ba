// zu_lines.cpp - the source lines around a stream position, and the line and
// column of a position, for a host that shows where a run stopped or failed.
// Line ends pair up as the lexer pairs them.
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
    if (p < 0 || sb_->pubseekpos(std::streampos(p), std::ios_base::in) == std::streampos(off(-1)))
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
      for (off u = run;;) {
        off n = line_end_length(u);
        if (p < u + n) return {u, true};
        u += n;
      }
    }
    return {0, false};
  }

  // Skips the line end at m (if any), then copies one line, or what of it
  // fits in size-1 characters, and terminates it; with no buffer the line
  // is passed over the same way. Returns where it stopped.
  mark fill(mark m, int size, char *out) {
    off p = m.pos;
    if (m.on_line_end) p += line_end_length(p);
    int n = 0;
    for (; n < size - 1; ++n, ++p) {
      int c = at(p);
      if (c == traits::eof() || is_line_end(c)) break;
      if (out != nullptr) out[n] = traits::to_char_type(c);
    }
    if (out != nullptr) out[n] = '\0';
    return {p, is_line_end(at(p))};
  }

 private:
  std::streambuf *sb_;
};

}  // namespace

void extract_lines(std::istream &s, int size, char *before, char *current, char *after,
                   const zu_pos *at) {
  std::streambuf *sb = s.rdbuf();
  if (sb == nullptr) return;
  s.clear();
  std::streampos start = sb->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (start == std::streampos(off(-1))) return;
  line_walker w(sb);
  mark m = w.step_back(off(at != nullptr ? *at : start));
  char *buffers[3] = {before, current, after};
  if (at == nullptr) {
    m = w.step_back(m.pos);
    for (char *b : buffers) {
      if (b == nullptr || size <= 0) continue;
      m = w.fill(m, size, b);
    }
  } else if (size > 0) {
    // Around a given place each buffer gets its own line, given or not:
    // `current` is always the place's line, and on the first line the
    // line before it is empty.
    if (m.on_line_end) {
      m = w.step_back(m.pos);
      m = w.fill(m, size, before);
    } else if (before != nullptr) {
      before[0] = '\0';
    }
    m = w.fill(m, size, current);
    w.fill(m, size, after);
  }
  s.clear();
  sb->pubseekpos(start, std::ios_base::in);
}

zu_text_point locate(std::istream &s, zu_pos from, zu_pos at) {
  zu_text_point point;
  std::streambuf *sb = s.rdbuf();
  if (sb == nullptr) return point;
  std::ios_base::iostate state = s.rdstate();
  std::streampos start = sb->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (start == std::streampos(off(-1))) return point;
  if (off(at) < off(from)) return point;
  line_walker w(sb);
  off end = off(at);
  // Blanks before a lexeme belong to the lexeme's start, not its place.
  while (true) {
    int c = w.at(end);
    if (c != ' ' && c != '\t' && c != '\f') break;
    ++end;
  }
  int line = 1;
  off line_start = off(from);
  for (off p = off(from); p < end;) {
    int c = w.at(p);
    if (c == traits::eof()) break;
    if (is_line_end(c)) {
      p += w.line_end_length(p);
      ++line;
      line_start = p;
    } else {
      ++p;
    }
  }
  point.line = line;
  point.column = static_cast<int>(end - line_start) + 1;
  point.lexeme = std::streampos(end);
  s.clear();
  sb->pubseekpos(start, std::ios_base::in);
  s.setstate(state);
  return point;
}

}  // namespace zu
