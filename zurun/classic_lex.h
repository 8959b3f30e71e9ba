// classic_lex.h - the words of one classic BASIC line, read as the 1970s
// interpreters read them: keywords found inside words, names of two letters.
#ifndef ZURUN_CLASSIC_LEX_H
#define ZURUN_CLASSIC_LEX_H

#include <string>
#include <vector>

namespace zurun::classic {

struct token {
  enum kind_t { end, number, string, name, keyword, op, raw } kind = end;
  std::string text;  // keyword and op upper case; a name as written; a
                     // string without its quotes; raw: DATA or REM text
  int column = 0;    // from 1, in the physical line
};

// Reads the statements of one line, `text` being the whole physical line and
// `from` the offset just after its line number. A keyword is recognised
// wherever it starts, even inside a word (FORI=1TO9 is FOR I = 1 TO 9, and
// a name stops where a keyword begins); letters are taken in any case. The
// text after DATA up to a ':' outside quotes, and after REM or ' up to the
// line end, is one raw token.
std::vector<token> read_line(const std::string &text, std::size_t from);

}  // namespace zurun::classic

#endif
