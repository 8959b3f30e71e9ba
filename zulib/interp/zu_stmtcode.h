// zu_stmtcode.h - zu_stmtcode, what a statement kept, with its first lexeme,
// from reading its whole text once: its expressions' short forms, the records it found.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lex/zu_lex.h"
#include "lex/zu_lexmemo.h"

namespace zu {

// The statement families that keep a form; each derives its own from this
// base, names its family in `kForm`, and says what stamp it is valid at.
// Running a kept form must leave the program, the variables and the reader
// exactly as reading the statement would; where it cannot (a step would
// raise), it does nothing and the statement is read.
class zu_stmtcode : public zu_lexcode {
 public:
  enum form : unsigned char { IF_FORM, ASSIGN_FORM, NEXT_FORM, GO_FORM };
  explicit zu_stmtcode(form f) : which(f) {}
  const form which;
};

// Reads on from `at`, where the lexeme after a kept statement starts, or,
// where the run may, from past the line end there and a label after it
// (`past`, found once from the memo and kept by the form, 0 while unknown).
inline void go_on(zu_lex &lex, bool may_pass, std::size_t at, std::size_t &past) {
  if (may_pass) {
    if (past == 0) past = lex.past_line_end(at);
    if (past != 0) at = past;
  }
  lex.resume_at(at);
}

// The form of type T kept with the current lexeme at `stamp`, or null: also
// when the reader has moved since it read that lexeme.
template <class T>
T *kept_form(zu_lex &lex, std::uint64_t stamp) {
  std::uint32_t id = lex.memo_id_here();
  if (id == zu_lexmemo::kNone) return nullptr;
  auto *c = static_cast<zu_stmtcode *>(lex.code(id, USE_STATEMENT, stamp));
  return c != nullptr && c->which == T::kForm ? static_cast<T *>(c) : nullptr;
}

}  // namespace zu
