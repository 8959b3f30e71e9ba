// zu_place.cpp - zu_place, the assignable place of a scalar or of one array
// element: copying, storing and looking at its value.
#include "symbols/zu_varbase.h"
#include "values/zu_str.h"
#include "values/zu_var.h"

namespace zu {

zu_var *zu_place::copy() const {
  if (array_ != nullptr) return array_->copy_element(index_);
  zu_var *v = slot_->get();
  if (v == nullptr) raise(E_UNDEFINED);
  return v->clone();
}

void zu_place::assign(zu_var &v) {
  if (array_ != nullptr) array_->assign_element(index_, v);
  else slot_->get()->assign(v);
}

void zu_place::assign_temporary(zu_var &v) {
  if (v.tag == T_STR) {
    zu_type_string &bytes = static_cast<zu_str &>(v).text;
    if (array_ != nullptr && array_->kind() == T_STR) {
      array_->take_string(index_, bytes);
      return;
    }
    if (array_ == nullptr && slot_->get()->tag == T_STR) {
      auto *target = static_cast<zu_str *>(slot_->get());
      target->account(bytes.count());
      target->text = std::move(bytes);
      return;
    }
  }
  assign(v);
}

zu_var &zu_place::value(zu_savewrapper &scratch) const {
  if (array_ == nullptr) return *slot_->get();
  scratch.reset();
  scratch.setptr(array_->whole_element(index_));
  return *scratch.get();
}

}  // namespace zu
