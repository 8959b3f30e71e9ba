// zu_table.h - the name-keyed symbol table over mhash with 111 buckets.
// Owns its objects; find_named, insert_replace and clear_table live here.
#pragma once

#include <cstdint>

#include "base/mhash.h"
#include "base/zu_meter.h"
#include "base/zu_type_name.h"

namespace zu {

// Every table of an instance has this many buckets; it never grows.
inline constexpr unsigned char kTableBuckets = 111;

using zu_typelist = mlist<void *, unsigned>;

// One entry of a table as the memory account counts it: its list node.
inline constexpr std::uint64_t kTableEntryBytes = sizeof(zu_typelist::node) + kBlockBytes;

// T derives from zu_type_name and is destroyed through its virtual destructor.
// Every change of the entries (insertion, replacement, removal, clearing)
// counts one up in `changes`, when given: whoever keeps what a lookup found
// uses it only while that count stands still.
template <class T>
class zu_table {
 public:
  explicit zu_table(std::uint64_t *changes = nullptr) : hash_(kTableBuckets), changes_(changes) {}
  zu_table(const zu_table &) = delete;
  zu_table &operator=(const zu_table &) = delete;
  ~zu_table() { clear_table(); }

  // The object whose name has this length (with its zero) and these bytes;
  // the bucket's cursor stays on it.
  T *find_named(const char *name, unsigned length_with_zero) {
    return find_named(name, length_with_zero, name_hash(name, length_with_zero));
  }
  // The same with the name's hash already computed: the lexer hashes a name
  // once and looks it up in up to three tables.
  T *find_named(const char *name, unsigned length_with_zero, unsigned char hash) {
    zu_typelist &b = hash_.bucket(hash);
    bool hit = b.find(0, b.count(), [&](void *p) {
      return static_cast<T *>(p)->same_name(name, length_with_zero);
    });
    return hit ? static_cast<T *>(b.value()) : nullptr;
  }
  T *find_named(const zu_type_name &n) { return find_named(n.name(), n.name_length()); }

  // Inserts obj at the front of its bucket, replacing (and then destroying)
  // an entry of the same name. Returns 1 when it replaced one. Atomic: when
  // it throws, the table is unchanged and the caller still owns obj.
  int insert_replace(T *obj) {
    T *old = insert_take(obj);
    delete old;
    return old ? 1 : 0;
  }

  // Inserts obj at the front of its bucket and unlinks an entry of the same
  // name, which it hands to the caller (or null). The one allocation, the
  // new list node, comes first: when it fails nothing has changed.
  T *insert_take(T *obj) {
    changed();
    zu_typelist &b = hash_.bucket(name_hash(obj->name(), obj->name_length()));
    b.push_front(obj);
    T *old = nullptr;
    if (b.count() > 1 && b.find(1, b.count() - 1, [&](void *p) {
          return static_cast<T *>(p)->same_name(obj->name(), obj->name_length());
        })) {
      old = static_cast<T *>(b.value());
      b.remove();
    }
    b.go(0);
    return old;
  }

  // Inserts at the front without searching; the caller searched already.
  void insert_front(T *obj) {
    changed();
    hash_.bucket(name_hash(obj->name(), obj->name_length())).push_front(obj);
  }

  // Unlinks the named entry and hands it to the caller (or null).
  T *take(const char *name, unsigned length_with_zero) {
    T *found = find_named(name, length_with_zero);
    changed();
    if (found) hash_.bucket(name_hash(name, length_with_zero)).remove();
    return found;
  }

  void clear_table() {
    changed();
    for (unsigned i = 0; i < hash_.count(); ++i) {
      zu_typelist &b = hash_[static_cast<unsigned char>(i)];
      while (!b.empty()) {
        b.go(0);
        T *p = static_cast<T *>(b.value());
        b.remove();
        delete p;
      }
    }
  }

 private:
  void changed() {
    if (changes_ != nullptr) ++*changes_;
  }

  mhash<void *, unsigned char, unsigned> hash_;
  std::uint64_t *changes_;
};

}  // namespace zu
