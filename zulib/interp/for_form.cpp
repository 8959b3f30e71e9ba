// for_form.cpp - running a FOR entered again from its form: the counter
// assigned, the loop's record renewed in place, on into the body.
#include "interp/for_form.h"

#include <ios>

#include "base/zu_meter.h"
#include "interp/zu_label.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_numeric.h"

namespace zu {

namespace {

// A number into a value of its own kind, in place; false for another kind.
bool renew(zu_var *value, const zu_number &n) {
  if (value->tag != (n.is_int ? T_INT : T_FLOAT)) return false;
  if (n.is_int) static_cast<zu_int *>(value)->value = n.i;
  else static_cast<zu_float *>(value)->value = n.f;
  return true;
}

}  // namespace

bool run_for(const zu_code *o, const zu_number *top, std::uint32_t body) {
  // Reading makes a record and its values on the way, counted against a
  // limit: there reading does the work.
  zu_meter *m = zu_meter::active();
  if (m != nullptr && m->limit != 0) return false;
  zu_var *counter = o->x().scalar->value.get();
  if (counter == nullptr || counter->tag == T_STR) return false;
  zu_forfor &loop = *o[1].x().loop;
  const bool stepped = o->n != 0;
  const zu_number *values = top - (stepped ? 3 : 2);
  const zu_number &limit = values[1];
  zu_number step = stepped ? values[2] : int_number(1);
  if (loop.limit->tag != (limit.is_int ? T_INT : T_FLOAT) ||
      loop.step->tag != (step.is_int ? T_INT : T_FLOAT))
    return false;
  // The counter as the assignment stores the start; a loop that does not
  // run is skipped by reading.
  zu_number start = values[0];
  if (counter->tag == T_INT) start = int_number(as_int(start.is_int, start.i, start.f));
  else start = float_number(as_float(start.is_int, start.i, start.f));
  unsigned char test = compare_numbers(step.wide(), 0.0, C_LT) ? C_GE : C_LE;
  if (!compare_numbers(start.wide(), limit.wide(), test)) return false;
  renew(counter, start);
  renew(loop.limit, limit);
  renew(loop.step, step);
  loop.test = test;
  loop.position = std::streampos(static_cast<std::streamoff>(body));
  return true;
}

}  // namespace zu
