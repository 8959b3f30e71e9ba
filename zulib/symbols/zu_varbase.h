// zu_varbase.h - named variables: zu_varone (scalar) and zu_vararray, and
// the resolution of a name lexeme into an assignable value slot.
#pragma once

#include <cstdint>

#include "symbols/zu_savewrapper.h"
#include "symbols/zu_type_name.h"

namespace zu {

class zu_lex;
class zu_var;

using zu_index_vector = mvect_common<mstore_dynamicalloc<unsigned, unsigned>>;
using zu_slot_vector = mvect_common<mstore_dynamicalloc<zu_savewrapper, unsigned>>;

// An index or size list holds at most this many values.
inline constexpr unsigned kMaxDimensions = 20;
// An array holds at most this many elements (2^24); a larger product of
// sizes, and one beyond 32 bits, is refused with 79 before anything is
// allocated, so that a DIM cannot exhaust the memory.
inline constexpr unsigned kMaxArrayElements = 1u << 24;

class zu_varbase : public zu_type_name {
 public:
  using zu_type_name::zu_type_name;
  // Name of the selected element: the scalar's name, or the array's name
  // followed by the linear index in decimal.
  virtual zu_type_name current_name() = 0;
  virtual zu_savewrapper *value_slot() = 0;
  ~zu_varbase() override = default;
};

class zu_varone : public zu_varbase {
 public:
  // Copies the name; the value is the default of the name's kind.
  zu_varone(const char *name, unsigned n);
  zu_type_name current_name() override;
  zu_savewrapper *value_slot() override { return &value; }
  zu_savewrapper value;
};

class zu_vararray : public zu_varbase {
 public:
  // Takes over `dims` (left empty). Raises 79 for a size of 0; the element
  // count must fit in 32 bits and in memory, else it is refused too.
  zu_vararray(const char *name, unsigned n, zu_index_vector &dims);
  zu_type_name current_name() override;
  zu_savewrapper *value_slot() override { return &elements[current]; }
  // Selects an element by 1-based indices: 58, 77, 59, 32.
  void select(const zu_index_vector &indices);
  void select(const unsigned *indices, unsigned count);

  zu_slot_vector elements;
  zu_index_vector dims;
  zu_index_vector strides;
  unsigned current = 0;
  unsigned total = 0;
};

// A scalar lexeme gives its variable; an array lexeme reads the index list,
// selects and gives the array (lexer left on ")"); anything else null.
zu_varbase *existing_variable(zu_lex &lex);
// As existing_variable, but a new name becomes a scalar variable first.
zu_varbase *target_variable(zu_lex &lex);
// "(" expr {"," expr} ")" with 1..20 positive values; lexer left on ")".
zu_index_vector read_index_list(zu_lex &lex);

}  // namespace zu
