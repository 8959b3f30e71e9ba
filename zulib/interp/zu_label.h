// zu_label.h - zu_label, a program label and the place it jumps to, and
// zu_forfor, the record of one active FOR loop.
#pragma once

#include <istream>

#include "base/zu_meter.h"
#include "base/zu_type_name.h"

namespace zu {

class zu_var;

class zu_label : public zu_type_name {
 public:
  zu_label(const char *text, unsigned n, std::streampos where)
      : zu_type_name(text, n), position(where) {}
  std::streampos position;
};

// Keyed by the counter's current_name; owns the limit and the step values.
class zu_forfor : public zu_label {
 public:
  zu_forfor(const zu_type_name &counter, std::streampos body, zu_var *limit_value,
            zu_var *step_value, unsigned char test_code);
  ~zu_forfor() override;
  zu_forfor(const zu_forfor &) = delete;
  zu_forfor &operator=(const zu_forfor &) = delete;

  zu_var *limit;
  zu_var *step;
  unsigned char test;  // comparison code of the continuation test
  zu_charge charge;    // the record's share of the memory account
};

}  // namespace zu
