// zu_stops.cpp - the stop policy: the one place that decides whether a run
// stops before a statement, at a line end or after a statement, and the
// line breakpoints it consults. Reading and the forms both ask it.
#include <algorithm>

#include "interp/zu_tarvo.h"
#include "symbols/zu_names.h"

namespace zu {

namespace {
// Statements are what the budget counts and what a line breakpoint stops
// before: keyword statements, calls and assignments.
inline bool begins_statement(int k) {
  return k == LK_KEYWORD || k == LK_FUNC || k == LK_SCALAR || k == LK_ARRAY || k == LK_NEWNAME;
}
}  // namespace

void zu_tarvo::refresh_watch() {
  unsigned char w = 0;
  if (statement_budget != 0) w |= WATCH_BEFORE;
  if (!line_breaks_.empty()) w |= WATCH_BEFORE | WATCH_MARKS;
  if (subcalls.floor() != 0) w |= WATCH_AFTER;
  watch = w | keyword_watch_;
}

void zu_tarvo::note_keyword_breaks() {
  unsigned char w = 0;
  for (const zu_operator &op : operators) {
    if (op.break_before == 1) w |= WATCH_BEFORE | WATCH_MARKS | WATCH_KEYWORDS;
    if (op.break_after == 1) w |= WATCH_AFTER;
  }
  keyword_watch_ = w;
  refresh_watch();
}

int zu_tarvo::stop_after(const zu_operator *op) const {
  // The RETURN of a subroutine the host called has run.
  if (returned_to_host()) return RETURNEND;
  if (op->break_after == 1) return BREAKAFTEROPERATOR;
  return 0;
}

// The offset of each line's first statement (after a label), found by a
// lexer of its own over the program's stream, which is put back where it
// stood. Made when a breakpoint is first set after a load.
void zu_tarvo::find_line_starts() {
  line_starts_.clear();
  std::istream *s = program_lexer.stream();
  if (s == nullptr || !program_lexer.in_memory()) return;
  std::streambuf *sb = s->rdbuf();
  std::ios_base::iostate state = s->rdstate();
  std::streampos here = sb->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  struct put_back {
    std::istream *s;
    std::streambuf *sb;
    std::ios_base::iostate state;
    std::streampos here;
    ~put_back() {
      s->clear();
      sb->pubseekpos(here, std::ios_base::in);
      s->setstate(state);
    }
  } restore{s, sb, state, here};
  s->clear();
  zu_lex lex(s, this, this);
  lex.seek(program_start_);
  int k = lex.next();
  for (;;) {
    if (k == LK_DEC) k = lex.next();
    line_starts_.push_back(begins_statement(k) ? static_cast<std::uint32_t>(lex.offset_of_lexeme())
                                               : kNoStatement);
    while (k != LK_EOL && k != LK_EOT) k = lex.next();
    if (k == LK_EOT) break;
    k = lex.next();
  }
}

void zu_tarvo::rebuild_line_bits() {
  line_bits_size_ = 0;
  if (line_breaks_.empty()) {
    std::vector<std::uint8_t>().swap(line_bits_);
    return;
  }
  std::uint32_t size = line_breaks_.back() + 1;
  line_bits_.assign(size / 8 + 1, 0);
  for (std::uint32_t at : line_breaks_)
    line_bits_[at >> 3] |= static_cast<std::uint8_t>(1u << (at & 7));
  line_bits_size_ = size;
}

int zu_tarvo::set_line_break(int line, bool on) {
  if (!line_starts_known_) {
    find_line_starts();
    line_starts_known_ = true;
  }
  if (line < 1 || static_cast<std::size_t>(line) > line_starts_.size()) return 0;
  std::uint32_t at = line_starts_[static_cast<std::size_t>(line) - 1];
  if (at == kNoStatement) return 0;
  auto i = std::lower_bound(line_breaks_.begin(), line_breaks_.end(), at);
  bool present = i != line_breaks_.end() && *i == at;
  if (on && !present) line_breaks_.insert(i, at);
  if (!on && present) line_breaks_.erase(i);
  rebuild_line_bits();
  refresh_watch();
  return 1;
}

void zu_tarvo::clear_line_breaks() {
  line_breaks_.clear();
  line_starts_.clear();
  line_starts_known_ = false;
  line_resume_at_ = kNoStatement;
  rebuild_line_bits();
  refresh_watch();
}

}  // namespace zu
