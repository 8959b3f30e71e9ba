// zu_label.cpp - zu_forfor, the record of one active FOR loop, which owns
// its limit and step values.
#include "interp/zu_label.h"

#include "values/zu_var.h"

namespace zu {

zu_forfor::zu_forfor(const zu_type_name &counter, std::streampos body, zu_var *limit_value,
                     zu_var *step_value, unsigned char test_code)
    : zu_label(counter.name(), counter.name_length() ? counter.name_length() - 1 : 0, body),
      limit(limit_value),
      step(step_value),
      test(test_code) {}

zu_forfor::~zu_forfor() {
  delete limit;
  delete step;
}

}  // namespace zu
