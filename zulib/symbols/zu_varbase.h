// zu_varbase.h - named variables: zu_varone (scalar) and zu_vararray, and
// the resolution of a name lexeme into an assignable value slot.
#pragma once

#include <cstdint>

#include "base/zu_limits.h"
#include "base/zu_meter.h"
#include "base/zu_type_name.h"
#include "symbols/zu_savewrapper.h"

namespace zu {

class zu_var;

using zu_index_vector = mvect_common<mstore_dynamicalloc<unsigned, unsigned>>;
using zu_slot_vector = mvect_common<mstore_dynamicalloc<zu_savewrapper, unsigned>>;

class zu_varbase : public zu_type_name {
 public:
  using zu_type_name::zu_type_name;
  // Name of the selected element: the scalar's name, or the array's name
  // followed by the linear index in decimal.
  virtual zu_type_name current_name() = 0;
  virtual zu_savewrapper *value_slot() = 0;
  ~zu_varbase() override = default;

  // The variable's share of its instance's memory account, its values'
  // strings aside; taken before its storage is allocated.
  zu_charge charge;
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

}  // namespace zu
