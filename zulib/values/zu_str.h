// zu_str.h - zu_str, the string value: its characters and a terminating zero
// in an exact-size byte vector, so that count is always length + 1.
#pragma once

#include <cstdint>

#include "base/zu_limits.h"
#include "base/zu_meter.h"
#include "base/zu_pool.h"
#include "base/zu_type_name.h"
#include "values/zu_var.h"

namespace zu {

// The bytes of a string value; count = characters + 1 (the zero).
using zu_type_string = mvect_common<mstore_dynamicalloc<char, unsigned>>;

// The string relations (comparison codes 0 to 5) between `n` bytes at `a`
// and `m` bytes at `b`: not a lexicographic order (zu_str.cpp).
bool compare_texts(const char *a, unsigned n, const char *b, unsigned m, int code);

class zu_str final : public zu_var {
 public:
  // String values come and go with every literal, copy and concatenation.
  static void *operator new(std::size_t size) {
    return size == sizeof(zu_str) ? zu_pool<sizeof(zu_str)>::take() : ::operator new(size);
  }
  static void operator delete(void *p, std::size_t size) noexcept {
    if (size == sizeof(zu_str)) zu_pool<sizeof(zu_str)>::give(p);
    else ::operator delete(p);
  }
  // The empty text: count 1, a lone zero.
  zu_str();
  // From zero-terminated text, cut to 4095 characters; null reads as "".
  explicit zu_str(const char *text);
  // From a byte pointer and a count that includes the terminator: copies
  // count - 1 characters and then writes the zero itself, so a caller may
  // point into text whose next byte is no zero (a quoted literal).
  zu_str(const char *bytes, unsigned count);

  zu_var *add(zu_var &r) override;
  zu_var *sub(zu_var &r) override;
  zu_var *mul(zu_var &r) override;
  zu_var *div(zu_var &r) override;
  zu_var *pow(zu_var &r) override;
  zu_var *assign(zu_var &r) override;
  bool compare(zu_var &r, int code) override;

  zu_var *float_add(zu_float &l) override;
  zu_var *float_sub(zu_float &l) override;
  zu_var *float_mul(zu_float &l) override;
  zu_var *float_div(zu_float &l) override;
  zu_var *float_pow(zu_float &l) override;
  zu_var *float_assign(zu_float &l) override;
  bool float_compare(zu_float &l, int code) override;

  zu_var *int_add(zu_int &l) override;
  zu_var *int_sub(zu_int &l) override;
  zu_var *int_mul(zu_int &l) override;
  zu_var *int_div(zu_int &l) override;
  zu_var *int_pow(zu_int &l) override;
  zu_var *int_assign(zu_int &l) override;
  bool int_compare(zu_int &l, int code) override;

  zu_var *str_add(zu_str &l) override;
  zu_var *str_sub(zu_str &l) override;
  zu_var *str_mul(zu_str &l) override;
  zu_var *str_div(zu_str &l) override;
  zu_var *str_pow(zu_str &l) override;
  zu_var *str_assign(zu_str &l) override;
  bool str_compare(zu_str &l, int code) override;

  zu_var *negate() override;
  bool is_zero() override;
  zu_var *clone() override;
  int type_code() override;
  void write(std::ostream *stream) override;
  void append_argument(zu_par &par, int position) override;
  float get_float() override;
  std::int32_t get_int() override;
  const char *get_string() override;
  unsigned size() override;

  // Appends `n` bytes, leaving the text and its account as concatenating
  // them and assigning the result back would (83 before anything changes).
  void append(const char *bytes, unsigned n);

  // Counts the text block of `count` bytes against the instance that made
  // this value (83 before anything is allocated).
  void account(unsigned count) { charge_.set(std::uint64_t{count} + kBlockBytes); }

  zu_charge charge_;
  zu_type_string text;
};

}  // namespace zu
