// zu_var.cpp - the default value of a variable's kind, chosen by the last
// character of its name.
#include "values/zu_var.h"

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

}  // namespace zu
