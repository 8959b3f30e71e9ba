// zu_savewrapper.h - zu_savewrappercommon, the owning slot of one value.
// Variables, array elements, evaluator levels and call results hold values here.
#pragma once

#include "base/zu_err.h"
#include "values/zu_var.h"  // complete, so that deleting a held value runs its destructor

namespace zu {

template <class T>
class zu_savewrappercommon {
 public:
  zu_savewrappercommon() = default;
  zu_savewrappercommon(const zu_savewrappercommon &) = delete;
  zu_savewrappercommon &operator=(const zu_savewrappercommon &) = delete;
  ~zu_savewrappercommon() { delete ptr_; }

  T *get() const { return ptr_; }
  bool empty() const { return ptr_ == nullptr; }

  // Stores p into an empty slot. An occupied slot is an internal fault: the
  // old value is destroyed and 78 raised, p is destroyed too so nothing leaks.
  void setptr(T *p) {
    if (ptr_ != nullptr && p != nullptr) {
      delete ptr_;
      ptr_ = nullptr;
      delete p;
      raise(E_SLOT_BUSY);
    }
    ptr_ = p;
  }
  // Gives up ownership without destroying the value.
  T *release() {
    T *p = ptr_;
    ptr_ = nullptr;
    return p;
  }
  // Destroys the held value and empties the slot.
  void reset() {
    delete ptr_;
    ptr_ = nullptr;
  }

 private:
  T *ptr_ = nullptr;
};

using zu_savewrapper = zu_savewrappercommon<zu_var>;

}  // namespace zu
