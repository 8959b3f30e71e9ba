// zu_vararray.cpp - the array: dimension sizes and strides, its elements
// packed by kind, the selection of one element and that element's name.
#include "symbols/zu_table.h"
#include "symbols/zu_varbase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "symbols/zu_varbase.h"
#include "values/zu_arith.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

namespace zu {

namespace {

// The kind of a name's values: by its last character, and a float for an
// empty name (reachable only through the host's exact names).
int kind_of_name(const char *name, unsigned length_with_zero) {
  if (length_with_zero < 2) return T_FLOAT;
  char last = name[length_with_zero - 2];
  return last == '%' ? T_INT : last == '$' ? T_STR : T_FLOAT;
}

}  // namespace

// An array without dimensions (a host count of 0) is refused like a size of
// 0, with 79; so is an element count beyond kMaxArrayElements. Memory that
// cannot be had is no fault of the sizes: std::bad_alloc goes on to the
// interface, which returns 11. Every element starts as its kind's default:
// 0.0, 0 or the empty text (no bytes).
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
  // name, dimension lists and table entry, and each element's storage (a
  // string element's bytes are counted as they are stored).
  kind_ = kind_of_name(this->name(), name_length());
  std::uint64_t element_bytes = kind_ == T_STR ? sizeof(zu_element_string) : 4;
  charge.take(zu_meter::active(), sizeof(zu_vararray) + n + 8ull * count + kTableEntryBytes +
                                      4 * kBlockBytes + product * element_bytes);

  strides.resize_discard(count);
  strides[0] = 1;
  for (unsigned i = 1; i < count; ++i) strides[i] = strides[i - 1] * dims[i - 1];

  if (kind_ == T_INT) ints_.reset(new std::int32_t[total]());
  else if (kind_ == T_STR) strings_.reset(new zu_element_string[total]);
  else floats_.reset(new float[total]());
  current = 0;
}

void zu_vararray::select(const zu_index_vector &indices) {
  select(indices.data(), indices.count());
}

// An error leaves `current` at the partial sum reached, which is always a
// valid element: every term added so far was within its dimension.
// The one indexing rule is element_at; only a selection it refuses is
// walked again here to find the error and the partial sum.
void zu_vararray::select(const unsigned *indices, unsigned count) {
  unsigned at;
  if (element_at(indices, count, at)) {
    current = at;
    return;
  }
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

// A string is copied as the language copies values: up to its first zero
// byte and at most 4095 characters.
zu_var *zu_vararray::copy_element(unsigned i) const {
  switch (kind_) {
    case T_INT: return new zu_int(ints_[i]);
    case T_STR: return strings_[i].count() ? new zu_str(strings_[i].data()) : new zu_str();
    default: return new zu_float(floats_[i]);
  }
}

zu_var *zu_vararray::whole_element(unsigned i) const {
  if (kind_ == T_STR && strings_[i].count()) {
    auto *s = new zu_str();
    std::unique_ptr<zu_str> owned(s);
    s->account(strings_[i].count());
    s->text = strings_[i];
    owned.release();
    return s;
  }
  return copy_element(i);
}

// A string element's bytes (and their block, when it has any) count
// against the array's share: growth is charged before the element changes
// (83 leaves it as it was).
void zu_vararray::recount_string(unsigned i, unsigned count) {
  auto held = [](unsigned n) { return n != 0 ? n + kBlockBytes : 0; };
  charge.set(charge.bytes() - held(strings_[i].count()) + held(count));
}

// The conversions are the values' own assignment, done on a stand-in of
// the element's kind, so the errors are the same as for a scalar.
void zu_vararray::assign_element(unsigned i, zu_var &v) {
  switch (kind_) {
    case T_INT: {
      zu_int target(ints_[i]);
      if (is_number(&v)) assign_number(&target, &v);
      else target.assign(v);
      ints_[i] = target.value;
      return;
    }
    case T_STR: {
      if (v.type_code() != T_STR) raise(E_ARITH_STRING);
      const zu_type_string &bytes = static_cast<zu_str &>(v).text;
      recount_string(i, bytes.count());
      strings_[i].assign(bytes.data(), bytes.count());
      return;
    }
    default: {
      zu_float target(floats_[i]);
      if (is_number(&v)) assign_number(&target, &v);
      else target.assign(v);
      floats_[i] = target.value;
      return;
    }
  }
}

// Built to its exact size: a name of up to 4095 characters and ten digits.
zu_type_name zu_vararray::current_name() {
  std::string s(name(), name_length() - 1);
  s += std::to_string(current);
  return zu_type_name(s.data(), static_cast<unsigned>(s.size()));
}

}  // namespace zu
