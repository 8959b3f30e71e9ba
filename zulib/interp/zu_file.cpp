// zu_file.cpp - the channel table: open files keyed by channel number.
// Destroying a record closes its file, so pending output reaches the disk.
#include "interp/zu_file.h"

namespace zu {

namespace {
// Channel numbers are hashed as a whole, so that numbers apart by a
// multiple of some power of two do not share slots.
inline std::uint32_t channel_hash(std::int32_t n) {
  std::uint64_t h =
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) + 1) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(h >> 32);
}

// The order close_all closes in.
inline unsigned close_group(std::int32_t n) {
  return (static_cast<std::uint32_t>(n) & 0xFFu) % 111u;
}
}  // namespace

zu_filetable::zu_filetable() = default;

zu_file *zu_filetable::find(std::int32_t number) {
  return hash_.find(channel_hash(number), [&](zu_file *f) { return f->number == number; });
}

zu_file *zu_filetable::remove(std::int32_t number) {
  return hash_.remove(channel_hash(number), [&](zu_file *f) { return f->number == number; });
}

// Room for the new record is made first (the one allocation), so that a
// failure leaves the table and the caller's record as they were.
void zu_filetable::insert(zu_file *record) {
  hash_.reserve_one();
  zu_file *old = remove(record->number);
  record->opened = ++insertions_;
  hash_.insert(channel_hash(record->number), record);
  (void)close(old);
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
  hash_.clear_sorted(
      [](zu_file *a, zu_file *b) {
        unsigned ga = close_group(a->number), gb = close_group(b->number);
        return ga != gb ? ga < gb : a->opened > b->opened;
      },
      [&](zu_file *f) {
        if (!close(f)) written = false;
      });
  return written;
}

}  // namespace zu
