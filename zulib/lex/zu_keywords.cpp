// zu_keywords.cpp - filling the keyword table and its index, and the search
// the lexer runs on every name.
#include "lex/zu_keywords.h"

#include <cstring>

#include "base/zu_type_name.h"

namespace zu {

zu_keywords::zu_keywords() {
  std::memset(keyword_first_, -1, sizeof keyword_first_);
  std::memset(keyword_next_, -1, sizeof keyword_next_);
}

void zu_keywords::add_keyword(const char *name, unsigned length_with_zero, zu_handler handler) {
  int i = count_++;
  operators[i].name = name;
  operators[i].name_length = length_with_zero;
  operators[i].handler = handler;
  operators[i].break_before = operators[i].break_after = 0;
  // Chain the record behind the earlier ones with its first character and
  // length, so the index keeps the table's search order.
  signed char *link = &keyword_first_[static_cast<unsigned char>(name[0])][length_with_zero];
  while (*link >= 0) link = &keyword_next_[*link];
  *link = static_cast<signed char>(i);
}

}  // namespace zu
