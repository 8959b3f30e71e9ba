// zu_file.h - zu_file, one open file channel, and the channel table keyed
// by channel number.
#pragma once

#include <cstdint>
#include <fstream>

#include "base/mhash.h"
#include "base/zu_meter.h"

namespace zu {

class zu_file {
 public:
  explicit zu_file(std::int32_t n) : number(n) {}
  std::fstream stream;
  std::int32_t number;
  std::uint64_t opened = 0;  // when it entered the table; see close_all
  zu_charge charge;          // the channel's share of the memory account
};

class zu_filetable {
 public:
  zu_filetable();
  ~zu_filetable() { (void)close_all(); }
  zu_filetable(const zu_filetable &) = delete;
  zu_filetable &operator=(const zu_filetable &) = delete;

  zu_file *find(std::int32_t number);
  // Closes and destroys a record of the same number first.
  void insert(zu_file *record);
  // Unlinks the record of that number and hands it over (or null).
  zu_file *remove(std::int32_t number);
  // Closes every file and destroys every record, in the order of the
  // channel numbers' low byte modulo 111 and, among equal ones, the most
  // recently opened first. Two channels on one file show that order in
  // what the file keeps, so it stays as it always was. False when the final
  // write of some file failed: output it still held is lost.
  [[nodiscard]] bool close_all();

  // Closes the record's file and destroys the record (null is nothing).
  // False when the final write failed.
  [[nodiscard]] static bool close(zu_file *record);

 private:
  mhash<zu_file> hash_;
  std::uint64_t insertions_ = 0;
};

}  // namespace zu
