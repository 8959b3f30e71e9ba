// charconv_float.h - the floating-point overloads of <charconv> that the
// library uses and that the C++ library of Debian's emscripten lacks.
// Force-included into the WebAssembly build only (web/CMakeLists.txt); the
// native builds use their standard library's own.
#ifndef TARVO_WEB_CHARCONV_FLOAT_H
#define TARVO_WEB_CHARCONV_FLOAT_H

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

// The general form with a precision is defined as printf's "%.*g" in the C
// locale, which is what the WebAssembly C library's printf is.
inline to_chars_result to_chars(char *first, char *last, double value, chars_format fmt,
                                int precision) {
  char text[512];
  const char *form = fmt == chars_format::fixed        ? "%.*f"
                     : fmt == chars_format::scientific ? "%.*e"
                                                       : "%.*g";
  int n = snprintf(text, sizeof text, form, precision, value);
  if (n < 0 || n >= static_cast<int>(sizeof text) || n > last - first)
    return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(n));
  return {first + n, errc{}};
}

// Decimal digits with an optional point, read to the nearest float; a value
// beyond the range is reported as out of range and leaves `value` alone.
inline from_chars_result from_chars(const char *first, const char *last, float &value,
                                    chars_format = chars_format::general) {
  if (first == last || !(*first == '.' || (*first >= '0' && *first <= '9')))
    return {first, errc::invalid_argument};
  string text(first, last);
  char *end = nullptr;
  errno = 0;
  float f = strtof(text.c_str(), &end);
  const char *stop = first + (end - text.c_str());
  if (stop == first) return {first, errc::invalid_argument};
  if (errno == ERANGE && (isinf(f) || f == 0.0f)) return {stop, errc::result_out_of_range};
  value = f;
  return {stop, errc{}};
}

}  // namespace std

#endif
