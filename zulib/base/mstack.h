// mstack.h - mstack, a stack whose top is the cursor node of an mlist.
// Holds the GOSUB return positions.
#pragma once

#include "base/mlist.h"

namespace zu {

template <class T, class N>
class mstack : public mlist<T, N> {
 public:
  void push(const T &v) {
    this->insert(v);
    if (this->cursor_ != this->first_) {
      this->cursor_ = this->cursor_->prev;
      --this->cursor_index_;
    }
  }
  T &top() { return this->cursor_->value; }
  void pop() { this->remove(); }
};

}  // namespace zu
