// zu_par.cpp - the argument record of one call: allocating its arrays and
// giving them back.
#include "values/zu_par.h"

namespace zu {

void zu_par::allocate() {
  release();
  parc_charge.take(zu_meter::active(), 0);
  descrf = new std::int32_t[kArgumentSlots + 1]();
  descri = new std::int32_t[kArgumentSlots + 1]();
  descrc = new std::int32_t[kArgumentSlots + 1]();
  argtext = new std::string();
  parc = new std::string();
  parf = new float[kArgumentSlots]();
  pari = new std::int32_t[kArgumentSlots]();
}

void zu_par::release() {
  delete[] descrf;
  delete[] descri;
  delete[] descrc;
  delete argtext;
  delete parc;
  delete[] parf;
  delete[] pari;
  descrf = descri = descrc = nullptr;
  argtext = parc = nullptr;
  parf = nullptr;
  pari = nullptr;
  parc_charge.set(0);
}

}  // namespace zu
