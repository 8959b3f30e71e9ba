// mlist.h - mlist, the circular doubly linked list with a cursor.
// Every table bucket, the instance registry and the GOSUB stack use it.
#pragma once

namespace zu {

template <class T>
struct mlist_container {
  T value;
  mlist_container *next;
  mlist_container *prev;
};

template <class T, class N>
class mlist {
 public:
  using node = mlist_container<T>;

  mlist() = default;
  mlist(const mlist &) = delete;
  mlist &operator=(const mlist &) = delete;
  virtual ~mlist() {
    clear();
    delete spare_;
  }

  N count() const { return count_; }
  N cursor_index() const { return cursor_index_; }
  bool empty() const { return count_ == 0; }
  T &value() { return cursor_->value; }  // the value at the cursor
  node *first() const { return first_; }

  // Moves the cursor to position i (clamped), taking the shortest of the
  // walks from the cursor, forward from first, or backward from first.
  void go(N i) {
    if (count_ == 0) return;
    if (i == 0) {
      cursor_index_ = 0;
      cursor_ = first_;
      return;
    }
    if (i >= count_) i = static_cast<N>(count_ - 1);
    node *p = cursor_;
    bool forward = i > cursor_index_;
    N n = forward ? static_cast<N>(i - cursor_index_) : static_cast<N>(cursor_index_ - i);
    if (i < n) {
      p = first_;
      forward = true;
      n = i;
    }
    if (static_cast<N>(count_ - i) < n) {
      p = first_;
      forward = false;
      n = static_cast<N>(count_ - i);
    }
    for (; n > 0; --n) p = forward ? p->next : p->prev;
    cursor_ = p;
    cursor_index_ = i;
  }

  // Searches positions min(a,b)..max(a,b) from the lowest up; on success the
  // cursor stays on the hit, otherwise it returns to where it was.
  template <class P>
  bool find(N a, N b, P pred) {
    if (count_ == 0) return false;
    N lo = a < b ? a : b;
    N hi = a < b ? b : a;
    if (hi >= count_) hi = static_cast<N>(count_ - 1);
    if (lo > hi) return false;
    N saved = cursor_index_;
    go(lo);
    for (N i = lo;; ++i) {
      if (pred(cursor_->value)) return true;
      if (i == hi) break;
      cursor_ = cursor_->next;
      cursor_index_ = static_cast<N>(i + 1);
    }
    go(saved);
    return false;
  }

  // Inserts v before the cursor; the cursor stays on its node.
  void insert(const T &v) {
    node *nd;
    if (spare_ != nullptr) {
      nd = spare_;
      spare_ = nullptr;
      *nd = node{v, nullptr, nullptr};
    } else {
      nd = new node{v, nullptr, nullptr};
    }
    if (count_ == 0) {
      nd->next = nd->prev = nd;
      first_ = cursor_ = nd;
      cursor_index_ = 0;
    } else {
      nd->next = cursor_;
      nd->prev = cursor_->prev;
      cursor_->prev->next = nd;
      cursor_->prev = nd;
      ++cursor_index_;
      if (cursor_ == first_) first_ = nd;
    }
    ++count_;
  }

  void push_front(const T &v) {
    go(0);
    insert(v);
    go(0);
  }

  // Unlinks and frees the cursor node; the value it holds is not destroyed.
  void remove() {
    if (count_ == 0) return;
    node *gone = cursor_;
    node *next_cursor;
    --count_;
    if (count_ == 0) {
      first_ = nullptr;
      cursor_index_ = 0;
      next_cursor = nullptr;
    } else if (gone->next == first_) {
      next_cursor = gone->prev;
      --cursor_index_;
    } else {
      next_cursor = gone->next;
      if (gone == first_) first_ = next_cursor;
    }
    gone->prev->next = gone->next;
    gone->next->prev = gone->prev;
    if (spare_ == nullptr) spare_ = gone;
    else delete gone;
    cursor_ = next_cursor;
  }

  void clear() {
    while (count_ != 0) remove();
  }

 protected:
  N count_ = 0;
  N cursor_index_ = 0;
  node *first_ = nullptr;
  node *cursor_ = nullptr;
  // The last node removed, kept for the next insertion: a GOSUB and its
  // RETURN then allocate nothing.
  node *spare_ = nullptr;
};

}  // namespace zu
