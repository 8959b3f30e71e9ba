// zu_keywords.h - zu_keywords, the statement keyword table: the 22 keyword
// records with their handlers and break flags, and the indexed search.
#pragma once

#include "base/zu_type_name.h"

namespace zu {

class zu_lex;

using zu_handler = void (*)(zu_lex &program);

// A statement keyword: its text, the text's length with its zero, the
// handler and the host's break flags.
struct zu_operator {
  const char *name = nullptr;
  unsigned name_length = 0;
  zu_handler handler = nullptr;
  unsigned char break_before = 0;
  unsigned char break_after = 0;
};

// Room of the keyword table: 22 keywords, an empty record that ends every
// search, and two spare records.
inline constexpr int kOperatorSlots = 25;

class zu_keywords {
 public:
  zu_keywords();
  zu_keywords(const zu_keywords &) = delete;
  zu_keywords &operator=(const zu_keywords &) = delete;

  // Appends a record; records added earlier are found first. `name` is a
  // static text and length_with_zero below kKeywordIndexLength.
  void add_keyword(const char *name, unsigned length_with_zero, zu_handler handler);

  // The keyword record of an exact text (with its zero), or null.
  // Inline: the lexer asks it for every name.
  zu_operator *find_operator(const char *text, unsigned length_with_zero) {
    if (text == nullptr || length_with_zero >= kKeywordIndexLength) return nullptr;
    unsigned char first = static_cast<unsigned char>(text[0]);
    if (first >= 128) return nullptr;
    for (int i = keyword_first_[first][length_with_zero]; i >= 0; i = keyword_next_[i]) {
      if (same_bytes(operators[i].name, text, length_with_zero)) return &operators[i];
    }
    return nullptr;
  }

  zu_operator operators[kOperatorSlots];

 private:
  // The keyword scan, indexed: for a first character and a length (with the
  // zero) the first record in table order that has them, and from each record
  // the next one that has the same pair. Most names are turned away at once.
  static constexpr unsigned kKeywordIndexLength = 16;
  signed char keyword_first_[128][kKeywordIndexLength];
  signed char keyword_next_[kOperatorSlots];
  int count_ = 0;
};

}  // namespace zu
