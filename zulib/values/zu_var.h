// zu_var.h - zu_var, the abstract typed value, and its double dispatch.
// Binary operations compute in place in one operand and return that operand.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace zu {

class zu_float;
class zu_int;
class zu_str;
struct zu_par;

// Type codes reported to statements and to the host.
enum type_code_t : int { T_FLOAT = 0, T_INT = 1, T_STR = 2, T_NONE = 3 };

// Comparison codes: "<", ">", "=", "<=", ">=", "<>".
enum compare_code : int { C_LT = 0, C_GT = 1, C_EQ = 2, C_LE = 3, C_GE = 4, C_NE = 5 };

// L is the value an entry operation is called on, R its argument. An entry
// operation calls R's operation for L's class; that one knows both kinds,
// stores the result into L or R and returns the holder. assign stores into L.
class zu_var {
 public:
  // The type code, fixed at construction: the evaluator's arithmetic on
  // two numbers reads it instead of dispatching twice.
  const unsigned char tag;

  explicit zu_var(unsigned char type) : tag(type) {}
  zu_var(const zu_var &) = delete;
  zu_var &operator=(const zu_var &) = delete;

  virtual zu_var *add(zu_var &r) = 0;
  virtual zu_var *sub(zu_var &r) = 0;
  virtual zu_var *mul(zu_var &r) = 0;
  virtual zu_var *div(zu_var &r) = 0;
  virtual zu_var *pow(zu_var &r) = 0;
  virtual zu_var *assign(zu_var &r) = 0;
  virtual bool compare(zu_var &r, int code) = 0;

  virtual zu_var *float_add(zu_float &l) = 0;
  virtual zu_var *float_sub(zu_float &l) = 0;
  virtual zu_var *float_mul(zu_float &l) = 0;
  virtual zu_var *float_div(zu_float &l) = 0;
  virtual zu_var *float_pow(zu_float &l) = 0;
  virtual zu_var *float_assign(zu_float &l) = 0;
  virtual bool float_compare(zu_float &l, int code) = 0;

  virtual zu_var *int_add(zu_int &l) = 0;
  virtual zu_var *int_sub(zu_int &l) = 0;
  virtual zu_var *int_mul(zu_int &l) = 0;
  virtual zu_var *int_div(zu_int &l) = 0;
  virtual zu_var *int_pow(zu_int &l) = 0;
  virtual zu_var *int_assign(zu_int &l) = 0;
  virtual bool int_compare(zu_int &l, int code) = 0;

  virtual zu_var *str_add(zu_str &l) = 0;
  virtual zu_var *str_sub(zu_str &l) = 0;
  virtual zu_var *str_mul(zu_str &l) = 0;
  virtual zu_var *str_div(zu_str &l) = 0;
  virtual zu_var *str_pow(zu_str &l) = 0;
  virtual zu_var *str_assign(zu_str &l) = 0;
  virtual bool str_compare(zu_str &l, int code) = 0;

  virtual zu_var *negate() = 0;
  virtual bool is_zero() = 0;
  virtual zu_var *clone() = 0;
  virtual int type_code() = 0;
  // Raises 81 when the stream is null or not good; writes nothing else.
  virtual void write(std::ostream *stream) = 0;
  virtual void append_argument(zu_par &par, int position) = 0;
  virtual ~zu_var() = default;
  virtual float get_float() = 0;
  virtual std::int32_t get_int() = 0;
  virtual const char *get_string() = 0;
  virtual unsigned size() = 0;
};

// The default value of a name's kind, from its last character ("%" integer,
// "$" string, anything else float); null for an empty name.
zu_var *make_default_value(const char *name, unsigned length_with_zero);
// What one value of that kind takes as the memory account counts it: the
// object and its block (a string's text is counted by the string).
std::uint64_t value_bytes(const char *name, unsigned length_with_zero);

}  // namespace zu
