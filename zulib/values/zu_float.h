// zu_float.h - zu_float, the single-precision floating value.
// Computes widened to double and stores the result rounded back to single.
#pragma once

#include <cstdint>

#include "base/zu_pool.h"
#include "values/zu_var.h"

namespace zu {

class zu_float final : public zu_var {
 public:
  // Numeric values come and go with every literal and variable read.
  static void *operator new(std::size_t size) {
    return size == sizeof(zu_float) ? zu_pool<sizeof(zu_float)>::take() : ::operator new(size);
  }
  static void operator delete(void *p, std::size_t size) noexcept {
    if (size == sizeof(zu_float)) zu_pool<sizeof(zu_float)>::give(p);
    else ::operator delete(p);
  }
  zu_float() : zu_var(T_FLOAT) {}
  explicit zu_float(float v) : zu_var(T_FLOAT), value(v) {}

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
  // How PRINT writes such a number to a good stream (the reading's write
  // and a PRINT form's both).
  static void write_value(std::ostream &stream, float value);
  void append_argument(zu_par &par, int position) override;
  float get_float() override;
  std::int32_t get_int() override;
  const char *get_string() override;
  unsigned size() override;

  float value = 0.0f;
};

}  // namespace zu
