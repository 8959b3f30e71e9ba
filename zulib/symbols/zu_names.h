// zu_names.h - zu_names, the three tables a name in program text is
// classified against: functions, scalar variables and arrays, in that order.
#pragma once

#include <cstdint>

#include "base/zu_meter.h"
#include "symbols/zu_api.h"
#include "symbols/zu_table.h"
#include "symbols/zu_varbase.h"

namespace zu {

// The lexer sees an instance through this object alone: it looks names up
// here and never reaches the interpreter that owns the tables.
class zu_names {
 public:
  zu_names() = default;
  zu_names(const zu_names &) = delete;
  zu_names &operator=(const zu_names &) = delete;

  // The instance's memory account. First, so that it outlives every object
  // counted against it.
  zu_meter meter;

  // Changes of the three tables so far: part of the interpreter's stamp,
  // which a statement's form is valid at.
  std::uint64_t changes() const { return changes_; }

 private:
  std::uint64_t changes_ = 0;  // before the tables, which count into it

 public:
  zu_table<zu_varone> variables{&changes_};
  zu_table<zu_vararray> arrays{&changes_};
  zu_table<zu_api> functions{&changes_};
};

}  // namespace zu
