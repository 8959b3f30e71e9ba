// zu_plain_output.h - numbers written to a stream by hand where the stream's
// formatting would write exactly the same characters, which PRINT does for
// every number it writes.
#pragma once

#include <charconv>
#include <cstdint>
#include <locale>
#include <ostream>

namespace zu {

// True when the stream formats numbers as the classic locale does with
// default flags, width and precision: then an integer is its decimal
// digits and a double the %g form with six significant digits.
inline bool writes_plainly(std::ostream &s) {
  return s.flags() == (std::ios_base::skipws | std::ios_base::dec) && s.width() == 0 &&
         s.precision() == 6 && s.getloc() == std::locale::classic();
}

// The number's characters, written as one block (the same sentry, failure
// and flushing rules as a formatted write); false where the stream would
// format it otherwise, and nothing is written.
inline bool write_plainly(std::ostream &s, std::int32_t v) {
  if (!writes_plainly(s)) return false;
  char text[16];
  char *end = std::to_chars(text, text + sizeof text, v).ptr;
  s.write(text, end - text);
  return true;
}
inline bool write_plainly(std::ostream &s, double v) {
  if (!writes_plainly(s)) return false;
  char text[64];
  char *end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr;
  s.write(text, end - text);
  return true;
}

}  // namespace zu
