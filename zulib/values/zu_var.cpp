// zu_var.cpp - the default value of a variable's kind, chosen by the last
// character of its name.
#include "values/zu_var.h"

#include "base/zu_meter.h"

#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

namespace zu {

zu_var *make_default_value(const char *name, unsigned length_with_zero) {
  if (name == nullptr || length_with_zero < 2) return nullptr;
  switch (name[length_with_zero - 2]) {
    case '%': return new zu_int();
    case '$': return new zu_str();
    default: return new zu_float();
  }
}

std::uint64_t value_bytes(const char *name, unsigned length_with_zero) {
  std::uint64_t object = sizeof(zu_float);
  if (name != nullptr && length_with_zero >= 2) {
    char last = name[length_with_zero - 2];
    object = last == '%' ? sizeof(zu_int) : last == '$' ? sizeof(zu_str) : sizeof(zu_float);
  }
  return object + kBlockBytes;
}

}  // namespace zu
