// zu_varone.cpp - the scalar variable: a name and one owning value slot that
// always holds a value of the name's kind.
#include "symbols/zu_table.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_var.h"

namespace zu {

// An empty name (reachable only through the host's exact names) has no kind
// of its own; it holds a float so that the slot is never empty.
// Counted: the object, its name, its table entry and its value.
zu_varone::zu_varone(const char *name, unsigned n) : zu_varbase(name, n) {
  charge.take(zu_meter::active(), sizeof(zu_varone) + n + kTableEntryBytes + 2 * kBlockBytes +
                                      value_bytes(this->name(), name_length()));
  zu_var *v = make_default_value(this->name(), name_length());
  value.setptr(v != nullptr ? v : new zu_float());
}

zu_type_name zu_varone::current_name() { return zu_type_name(name(), name_length() - 1); }

}  // namespace zu
