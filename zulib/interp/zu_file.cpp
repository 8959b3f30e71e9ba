// zu_file.cpp - the channel table: open files keyed by channel number.
// Destroying a record closes its file, so pending output reaches the disk.
#include "interp/zu_file.h"

#include "symbols/zu_table.h"

namespace zu {

namespace {
inline unsigned char low_byte(std::int32_t n) {
  return static_cast<unsigned char>(static_cast<std::uint32_t>(n) & 0xFFu);
}
}  // namespace

zu_filetable::zu_filetable() : hash_(kTableBuckets) {}

zu_file *zu_filetable::find(std::int32_t number) {
  auto &b = hash_.bucket(low_byte(number));
  bool hit = b.find(0, b.count(), [&](void *p) { return static_cast<zu_file *>(p)->number == number; });
  return hit ? static_cast<zu_file *>(b.value()) : nullptr;
}

zu_file *zu_filetable::remove(std::int32_t number) {
  zu_file *f = find(number);
  if (f) hash_.bucket(low_byte(number)).remove();
  return f;
}

// The new record is linked first (the one allocation), so that a failure
// leaves the table and the caller's record as they were.
void zu_filetable::insert(zu_file *record) {
  zu_file *old = find(record->number);
  hash_.bucket(low_byte(record->number)).push_front(record);
  if (old != nullptr) {
    auto &b = hash_.bucket(low_byte(record->number));
    b.find(1, b.count() - 1, [&](void *p) { return p == old; });
    b.remove();
    (void)close(old);
  }
}

// The stream's state cannot tell a close that failed from a write that had
// failed before; the file buffer's close can: it returns null when the
// output still pending could not be written.
bool zu_filetable::close(zu_file *record) {
  if (record == nullptr) return true;
  bool written = !record->stream.is_open() || record->stream.rdbuf()->close() != nullptr;
  delete record;
  return written;
}

// Every file is closed even when one of them fails.
bool zu_filetable::close_all() {
  bool written = true;
  for (unsigned i = 0; i < hash_.count(); ++i) {
    auto &b = hash_[static_cast<unsigned char>(i)];
    while (!b.empty()) {
      b.go(0);
      auto *f = static_cast<zu_file *>(b.value());
      b.remove();
      if (!close(f)) written = false;
    }
  }
  return written;
}

}  // namespace zu
