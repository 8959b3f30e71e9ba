// zu_lines.cpp - the source lines around a stream position, for a host that
// shows where a run stopped. Line ends pair up as the lexer pairs them.
#include "lex/zu_lex.h"

namespace zu {

namespace {

using traits = std::char_traits<char>;
using off = std::streamoff;

inline bool is_line_end(int c) { return c == '\n' || c == '\r'; }

class line_walker {
 public:
  explicit line_walker(std::streambuf *sb) : sb_(sb) {}

  int at(off p) {
    if (sb_->pubseekpos(std::streampos(p), std::ios_base::in) == std::streampos(off(-1)))
      return traits::eof();
    return sb_->sgetc();
  }

  // Moves back onto the line end before the line holding p (onto the first
  // character of a CR LF or LF CR pair); stops at the text's start or a NUL.
  off step_back(off p) {
    while (p > 0) {
      --p;
      int c = at(p);
      if (c == 0) return p;
      if (is_line_end(c)) {
        if (p > 0) {
          int d = at(p - 1);
          if (is_line_end(d) && d != c) --p;
        }
        return p;
      }
    }
    return p;
  }

  // Skips one line end (and its partner), then copies one line, or what of it
  // fits in size-1 characters, and terminates it. Returns the new position.
  off fill(off p, int size, char *out) {
    int c = at(p);
    if (is_line_end(c)) {
      ++p;
      int d = at(p);
      if (is_line_end(d) && d != c) ++p;
    }
    int n = 0;
    for (; n < size - 1; ++n, ++p) {
      c = at(p);
      if (c == traits::eof() || is_line_end(c)) break;
      out[n] = traits::to_char_type(c);
    }
    out[n] = '\0';
    return p;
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
  off p = w.step_back(w.step_back(off(start)));
  char *buffers[3] = {before, current, after};
  for (char *b : buffers) {
    if (b == nullptr || size <= 0) continue;
    p = w.fill(p, size, b);
  }
  s.clear();
  sb->pubseekpos(start, std::ios_base::in);
}

}  // namespace zu
