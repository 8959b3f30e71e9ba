// zu_plain_output.h - numbers written to a stream by hand where the stream's
// formatting would write exactly the same characters, which PRINT does for
// every number it writes.
#pragma once

#include <charconv>
#include <cstdint>
#include <locale>
#include <ostream>

namespace zu {

namespace plain_output {

// The stream's word that remembers whether its locale is the classic one
// (0 not known yet, 1 classic, 2 another), forgotten when it is imbued.
inline int locale_word() {
  static const int index = std::ios_base::xalloc();
  return index;
}
inline void forget_on_imbue(std::ios_base::event e, std::ios_base &s, int index) {
  if (e == std::ios_base::imbue_event) s.iword(index) = 0;
}
inline bool classic_locale(std::ostream &s) {
  long &known = s.iword(locale_word());
  if (known == 0) {
    known = s.getloc() == std::locale::classic() ? 1 : 2;
    s.register_callback(forget_on_imbue, locale_word());
  }
  return known == 1;
}

// The characters as one block into the stream's buffer; the stream is
// good, untied and without unitbuf, so its sentry would do nothing more.
// A short write fails the stream as a write does.
inline void put(std::ostream &s, const char *text, std::streamsize n) {
  if (s.tie() != nullptr) {
    s.write(text, n);
  } else if (s.rdbuf() == nullptr || s.rdbuf()->sputn(text, n) != n) {
    s.setstate(std::ios_base::badbit);
  }
}

}  // namespace plain_output

// True when the stream, in good state, formats numbers as the classic
// locale does with default flags, width and precision: then an integer is
// its decimal digits and a double the %g form with six significant digits.
inline bool writes_plainly(std::ostream &s) {
  return s.good() && s.flags() == (std::ios_base::skipws | std::ios_base::dec) && s.width() == 0 &&
         s.precision() == 6 && plain_output::classic_locale(s);
}

// The number's characters, written as one block (failure and flushing as
// a formatted write); false where the stream would format it otherwise,
// and nothing is written.
inline bool write_plainly(std::ostream &s, std::int32_t v) {
  if (!writes_plainly(s)) return false;
  char text[16];
  char *end = std::to_chars(text, text + sizeof text, v).ptr;
  plain_output::put(s, text, end - text);
  return true;
}
inline bool write_plainly(std::ostream &s, double v) {
  if (!writes_plainly(s)) return false;
  char text[64];
  char *end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr;
  plain_output::put(s, text, end - text);
  return true;
}

// One character, as put writes it.
inline void put_plainly(std::ostream &s, char c) {
  bool plain = s.good() && s.tie() == nullptr && s.rdbuf() != nullptr &&
               !(s.flags() & std::ios_base::unitbuf);
  if (plain) {
    if (s.rdbuf()->sputc(c) == std::char_traits<char>::eof()) s.setstate(std::ios_base::badbit);
  } else {
    s.put(c);
  }
}

}  // namespace zu
