// zu_varbase.h - named variables: zu_varone (scalar) and zu_vararray, and
// zu_place, the assignable place a name lexeme resolves to.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "base/zu_limits.h"
#include "base/zu_meter.h"
#include "base/zu_type_name.h"
#include "symbols/zu_savewrapper.h"

namespace zu {

class zu_var;
class zu_varone;
class zu_vararray;

using zu_index_vector = mvect_common<mstore_dynamicalloc<unsigned, unsigned>>;
// The bytes of one string element, as a string value holds them; an element
// never written has no bytes at all and reads as the empty text.
using zu_element_string = mvect_common<mstore_dynamicalloc<char, unsigned>>;

// An assignable place: a scalar's value slot, or one element of an array
// fixed when the place was taken, so a later selection of the same array
// (while the right side of A(I) = A(J) runs) does not move it.
class zu_place {
 public:
  zu_place() = default;
  explicit zu_place(zu_savewrapper *slot) : slot_(slot) {}
  zu_place(zu_vararray *array, unsigned index) : array_(array), index_(index) {}

  bool empty() const { return slot_ == nullptr && array_ == nullptr; }
  // A new value equal to the place's, as a program reads it (a string is
  // cut to 4095 characters like every copy).
  zu_var *copy() const;
  // Stores v converted to the place's kind (52 between a string and a
  // number); a failed store changes nothing.
  void assign(zu_var &v);
  // As assign, for a value that is dropped right after: a string's bytes
  // are taken over instead of copied.
  void assign_temporary(zu_var &v);
  // The place's value to look at: the scalar's own value, or a whole copy
  // of the element held in `scratch`.
  zu_var &value(zu_savewrapper &scratch) const;
  // The array whose element the place is (null for a scalar's), and the
  // element's linear index: for a reader that looks at a number element in
  // place.
  zu_vararray *array() const { return array_; }
  unsigned index() const { return index_; }

 private:
  zu_savewrapper *slot_ = nullptr;
  zu_vararray *array_ = nullptr;
  unsigned index_ = 0;
};

class zu_varbase : public zu_type_name {
 public:
  using zu_type_name::zu_type_name;
  // Name of the selected element: the scalar's name, or the array's name
  // followed by the linear index in decimal.
  virtual zu_type_name current_name() = 0;
  // The scalar, or the selected element.
  virtual zu_place place() = 0;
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
  zu_place place() override { return zu_place(&value); }
  zu_savewrapper *value_slot() { return &value; }
  zu_savewrapper value;
};

// Elements are stored by kind, packed: four bytes per number, and for
// strings their bytes alone; no value object per element.
class zu_vararray : public zu_varbase {
 public:
  // Takes over `dims` (left empty). Raises 79 for a size of 0; the element
  // count must fit in 32 bits and in memory, else it is refused too.
  zu_vararray(const char *name, unsigned n, zu_index_vector &dims);
  zu_type_name current_name() override;
  zu_place place() override { return zu_place(this, current); }
  // Selects an element by 1-based indices: 58, 77, 59, 32.
  void select(const zu_index_vector &indices);
  void select(const unsigned *indices, unsigned count);
  // The linear index `indices` select, into `at`; false, with nothing
  // changed, where selecting them would raise.
  bool element_at(const unsigned *indices, unsigned count, unsigned &at) const {
    if (count != dims.count()) return false;
    unsigned sum = 0;
    for (unsigned i = 0; i < count; ++i) {
      unsigned k = indices[i];
      if (k == 0 || k - 1 >= dims[i]) return false;
      sum += (k - 1) * strides[i];
    }
    if (sum >= total) return false;
    at = sum;
    return true;
  }

  // Type code of every element (0 float, 1 integer, 2 string).
  int kind() const { return kind_; }
  // Element i of an integer or a float array, read in place.
  std::int32_t int_at(unsigned i) const { return ints_[i]; }
  float float_at(unsigned i) const { return floats_[i]; }
  // Element i of an integer or a float array, written in place.
  void set_int(unsigned i, std::int32_t v) { ints_[i] = v; }
  void set_float(unsigned i, float v) { floats_[i] = v; }
  // Element i of a string array, read in place: its bytes and zero, or
  // none at all (count 0) for an element never given a value.
  const zu_element_string &string_at(unsigned i) const { return strings_[i]; }
  // Element i as a new value: as a program copies it, or whole.
  zu_var *copy_element(unsigned i) const;
  zu_var *whole_element(unsigned i) const;
  // Stores v into element i, converted to the array's kind.
  void assign_element(unsigned i, zu_var &v);
  // Element i of a string array takes over these bytes (a string's,
  // count including the zero).
  void take_string(unsigned i, zu_element_string &bytes) {
    recount_string(i, bytes.count());
    strings_[i] = std::move(bytes);
  }

  zu_index_vector dims;
  zu_index_vector strides;
  unsigned current = 0;
  unsigned total = 0;

 private:
  void recount_string(unsigned i, unsigned count);
  int kind_ = 0;
  std::unique_ptr<float[]> floats_;
  std::unique_ptr<std::int32_t[]> ints_;
  std::unique_ptr<zu_element_string[]> strings_;
};

}  // namespace zu
