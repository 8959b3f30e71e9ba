// zu_vararray.cpp - the array: dimension sizes and strides, its element
// slots, the selection of one element and that element's name.
#include "symbols/zu_varbase.h"
#include "symbols/zu_table.h"

#include <cstdint>
#include <string>
#include <utility>

#include "values/zu_float.h"
#include "values/zu_var.h"

namespace zu {

// An array without dimensions (a host count of 0) is refused like a size of
// 0, with 79; so is an element count beyond kMaxArrayElements. Memory that
// cannot be had is no fault of the sizes: std::bad_alloc goes on to the
// interface, which returns 11, and the slots filled so far go with
// `elements`.
zu_vararray::zu_vararray(const char *name, unsigned n, zu_index_vector &sizes)
    : zu_varbase(name, n), dims(std::move(sizes)) {
  unsigned count = dims.count();
  if (count == 0) raise(E_DIM_ZERO);
  std::uint64_t product = 1;
  for (unsigned i = 0; i < count; ++i) {
    if (dims[i] == 0) raise(E_DIM_ZERO);
    product *= dims[i];
    if (product > kMaxArrayElements) raise(E_DIM_ZERO);
  }
  total = static_cast<unsigned>(product);
  // Counted before anything is allocated for the elements: the object, its
  // name, dimension lists and table entry, and a slot and a value for each
  // element.
  charge.take(zu_meter::active(),
              sizeof(zu_vararray) + n + 8ull * count + kTableEntryBytes + 4 * kBlockBytes +
                  product * (sizeof(zu_savewrapper) + value_bytes(this->name(), name_length())));

  strides.resize_discard(count);
  strides[0] = 1;
  for (unsigned i = 1; i < count; ++i) strides[i] = strides[i - 1] * dims[i - 1];

  elements.resize_discard(total);
  for (unsigned i = 0; i < total; ++i) {
    zu_var *v = make_default_value(this->name(), name_length());
    elements[i].setptr(v != nullptr ? v : new zu_float());
  }
  current = 0;
}

void zu_vararray::select(const zu_index_vector &indices) {
  select(indices.data(), indices.count());
}

// An error leaves `current` at the partial sum reached, which is always a
// valid element: every term added so far was within its dimension.
void zu_vararray::select(const unsigned *indices, unsigned count) {
  if (count != dims.count()) raise(E_DIM_COUNT);
  current = 0;
  for (unsigned i = 0; i < count; ++i) {
    unsigned k = indices[i];
    if (k == 0) raise(E_ZERO_INDEX);
    if (k - 1 >= dims[i]) raise(E_DIM_TOO_BIG);
    current += (k - 1) * strides[i];
  }
  if (current >= total) raise(E_INDEX_TOO_BIG);
}

// Built to its exact size: a name of up to 4095 characters and ten digits.
zu_type_name zu_vararray::current_name() {
  std::string s(name(), name_length() - 1);
  s += std::to_string(current);
  return zu_type_name(s.data(), static_cast<unsigned>(s.size()));
}

}  // namespace zu
