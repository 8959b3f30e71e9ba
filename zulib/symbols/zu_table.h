// zu_table.h - the name-keyed symbol table over mhash, growing as it fills.
// Owns its objects; find_named, insert_replace and clear_table live here.
#pragma once

#include <cstdint>

#include "base/mhash.h"
#include "base/zu_meter.h"
#include "base/zu_type_name.h"

namespace zu {

// One entry's share of its table, as the memory account counts it. Its slot
// takes 12 bytes, 16 to 32 per entry as the table fills and doubles, and up
// to 48 for the moment of a doubling, when both blocks are held.
inline constexpr std::uint64_t kTableEntryBytes = 40;

// T derives from zu_type_name and is destroyed through its virtual destructor.
// Every change of the entries (insertion, replacement, removal, clearing)
// counts one up in `changes`, when given: whoever keeps what a lookup found
// uses it only while that count stands still. No order of the entries is
// kept or shown: names are unique in a table.
template <class T>
class zu_table {
 public:
  explicit zu_table(std::uint64_t *changes = nullptr) : changes_(changes) {}
  zu_table(const zu_table &) = delete;
  zu_table &operator=(const zu_table &) = delete;
  ~zu_table() { clear_table(); }

  std::uint32_t count() const { return hash_.count(); }
  // Calls f on every object, in no particular order; f changes no table.
  template <class F>
  void for_each(F f) const {
    hash_.for_each(f);
  }

  // The object whose name has this length (with its zero) and these bytes.
  T *find_named(const char *name, unsigned length_with_zero) {
    return find_named(name, length_with_zero, name_hash(name, length_with_zero));
  }
  // The same with the name's hash already computed: the lexer hashes a name
  // once and looks it up in up to three tables.
  T *find_named(const char *name, unsigned length_with_zero, std::uint32_t hash) {
    return hash_.find(hash, [&](T *p) { return p->same_name(name, length_with_zero); });
  }
  T *find_named(const zu_type_name &n) { return find_named(n.name(), n.name_length()); }

  // Inserts obj, replacing (and then destroying) an entry of the same name.
  // Returns 1 when it replaced one. Atomic: when it throws, the table is
  // unchanged and the caller still owns obj.
  int insert_replace(T *obj) {
    T *old = insert_take(obj);
    delete old;
    return old ? 1 : 0;
  }

  // Inserts obj and unlinks an entry of the same name, which it hands to
  // the caller (or null). The one allocation, room for the new entry, comes
  // first: when it fails nothing has changed.
  T *insert_take(T *obj) {
    changed();
    hash_.reserve_one();
    std::uint32_t h = name_hash(obj->name(), obj->name_length());
    T *old = hash_.remove(h, [&](T *p) { return p->same_name(obj->name(), obj->name_length()); });
    hash_.insert(h, obj);
    return old;
  }

  // Inserts without searching; the caller searched already.
  void insert_front(T *obj) {
    changed();
    hash_.insert(name_hash(obj->name(), obj->name_length()), obj);
  }

  // Unlinks the named entry and hands it to the caller (or null).
  T *take(const char *name, unsigned length_with_zero) {
    changed();
    return hash_.remove(name_hash(name, length_with_zero),
                        [&](T *p) { return p->same_name(name, length_with_zero); });
  }

  // Destroys every object and frees the slots.
  void clear_table() {
    changed();
    hash_.clear([](T *p) { delete p; });
  }

 private:
  void changed() {
    if (changes_ != nullptr) ++*changes_;
  }

  mhash<T> hash_;
  std::uint64_t *changes_;
};

}  // namespace zu
