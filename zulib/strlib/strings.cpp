// strings.cpp - the string library a host switches on with zudll_openstrings:
// MID$, LEFT$, CHR$, PAD$ and the rest, built on the public interface alone.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "call_arguments.h"
#include "zulib.h"

namespace {

using strlib::argument;
using strlib::arguments;
using strlib::kLongestString;

// A call whose arguments are wrong fails as a built-in's would: 23.
struct refused {};

const char *text_at(const arguments &a, int i) {
  if (a[i].kind != argument::text) throw refused{};
  return a[i].string;
}

// A whole number from a number argument, truncated toward zero.
long long number_at(const arguments &a, int i) {
  // The double is range-checked before the cast because converting a value outside long long is
  // undefined. Written as a negated "in range" test, it refuses NaN too, since NaN fails both
  // comparisons.
  if (a[i].kind != argument::number) throw refused{};
  double v = a[i].value;
  if (!(v > -1e15 && v < 1e15)) throw refused{};
  return static_cast<long long>(v);
}

// Each body calls this before it reads a[i], so the reads that follow stay within the arguments
// passed.
void expect_count(const arguments &a, int least, int most) {
  if (a.count() < least || a.count() > most) throw refused{};
}

// Hands a result to the library, which frees it (registered with flag 1).
const char *give(zudll_handle h, const std::string &s) {
  if (s.size() > kLongestString) throw refused{};
  char *out = zudll_new(static_cast<int>(s.size()) + 1);
  if (out == nullptr) {
    // Running out of memory is reported here as 11 and returns null rather than throwing refused,
    // which the caller would turn into 23.
    zudll_seterror(h, 11);
    return nullptr;
  }
  std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

using string_body = std::string (*)(const arguments &);
using number_body = long long (*)(const arguments &);

// Body is a template parameter, so each instantiation is a plain function whose address fits the
// callback table. Exceptions must not cross the C interface: refused becomes error 23, anything
// else, such as bad_alloc, becomes 11, and null is returned.
template <string_body Body>
const char *string_function(zudll_handle h, const char *, const int *descrf, const int *descri,
                            const int *descrc, const float *parf, const int *pari,
                            const char *parc) {
  try {
    return give(h, Body(arguments(descrf, descri, descrc, parf, pari, parc)));
  } catch (const refused &) {
    zudll_seterror(h, 23);
  } catch (...) {
    zudll_seterror(h, 11);
  }
  return nullptr;
}

template <number_body Body>
int integer_function(zudll_handle h, const char *, const int *descrf, const int *descri,
                     const int *descrc, const float *parf, const int *pari, const char *parc) {
  try {
    return static_cast<int>(Body(arguments(descrf, descri, descrc, parf, pari, parc)));
  } catch (const refused &) {
    zudll_seterror(h, 23);
  } catch (...) {
    zudll_seterror(h, 11);
  }
  return 0;
}

// A length or count: 0 or more.
std::size_t count_at(const arguments &a, int i) {
  long long n = number_at(a, i);
  if (n < 0) throw refused{};
  return static_cast<std::size_t>(n);
}

// A position in a string: 1 or more.
std::size_t position_at(const arguments &a, int i) {
  long long n = number_at(a, i);
  if (n < 1) throw refused{};
  return static_cast<std::size_t>(n);
}

// MID$("HELLO", 2, 3) gives from = 1 and n = 3, hence "ELL"; without a count, npos takes the rest.
// A start past the end gives an empty text, where substr could throw and end up as error 11.
std::string mid(const arguments &a) {
  expect_count(a, 2, 3);
  std::string s = text_at(a, 0);
  std::size_t from = position_at(a, 1) - 1;
  std::size_t n = a.count() == 3 ? count_at(a, 2) : std::string::npos;
  return from >= s.size() ? std::string() : s.substr(from, n);
}

std::string left(const arguments &a) {
  expect_count(a, 2, 2);
  std::string s = text_at(a, 0);
  // substr stops at the end of the text, so a count beyond its length returns all of it.
  return s.substr(0, count_at(a, 1));
}

std::string right(const arguments &a) {
  expect_count(a, 2, 2);
  std::string s = text_at(a, 0);
  std::size_t n = count_at(a, 1);
  // Testing n first keeps the unsigned subtraction from wrapping. For "HELLO" and 2 it takes
  // substr(3), "LO".
  return n >= s.size() ? s : s.substr(s.size() - n);
}

// A character code 1..255: a string value ends at a NUL, so 0 has none.
char code_at(const arguments &a, int i) {
  long long c = number_at(a, i);
  if (c < 1 || c > 255) throw refused{};
  return static_cast<char>(static_cast<unsigned char>(c));
}

std::string chr(const arguments &a) {
  expect_count(a, 1, 1);
  return std::string(1, code_at(a, 0));
}

long long asc(const arguments &a) {
  expect_count(a, 1, 1);
  const char *s = text_at(a, 0);
  if (s[0] == '\0') throw refused{};
  // Going through unsigned char makes codes above 127 come out as 128 to 255, not negative where
  // char is signed.
  return static_cast<unsigned char>(s[0]);
}

// Positions count from 1, and 0 means not found. INSTR%("ABCABC", "BC", 3) searches from index 2,
// finds index 4 and returns 5.
long long instr(const arguments &a) {
  expect_count(a, 2, 3);
  std::string s = text_at(a, 0);
  std::string find = text_at(a, 1);
  std::size_t from = a.count() == 3 ? position_at(a, 2) - 1 : 0;
  // A start just past the end is still searched, so an empty search text matches there:
  // INSTR%("ABC", "", 4) is 4.
  if (from > s.size()) return 0;
  std::size_t at = s.find(find, from);
  return at == std::string::npos ? 0 : static_cast<long long>(at + 1);
}

// Counts are checked against the longest string before anything is built.
std::size_t length_at(const arguments &a, int i) {
  std::size_t n = count_at(a, i);
  if (n > kLongestString) throw refused{};
  return n;
}

std::string space(const arguments &a) {
  expect_count(a, 1, 1);
  return std::string(length_at(a, 0), ' ');
}

// The second argument is a text, of which the first character is repeated, or a character code:
// STRING$(3, "AB") is "AAA". An empty text is refused even for a count of 0.
std::string string_of(const arguments &a) {
  expect_count(a, 2, 2);
  std::size_t n = length_at(a, 0);
  char c;
  if (a[1].kind == argument::text) {
    c = text_at(a, 1)[0];
    if (c == '\0') throw refused{};
  } else {
    c = code_at(a, 1);
  }
  return std::string(n, c);
}

int to_upper(int c) { return std::toupper(c); }
int to_lower(int c) { return std::tolower(c); }

template <int (*Change)(int)>
std::string recase(const arguments &a) {
  expect_count(a, 1, 1);
  std::string s = text_at(a, 0);
  for (char &c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 128 up stay as they are, so multi-byte characters are not altered.
    if (u < 128) c = static_cast<char>(Change(u));
  }
  return s;
}

// A number as PRINT writes it: an integer in decimal, a float in general
// notation with six significant digits.
std::string as_printed(const argument &v) {
  char buffer[64];
  if (v.integer) std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(v.value));
  else std::snprintf(buffer, sizeof buffer, "%g", v.value);
  return buffer;
}

// The sign of the width picks the side: 5 turns "AB" into "AB" plus three blanks, -5 puts the
// blanks first. A text already that wide comes back uncut.
std::string pad(const arguments &a) {
  expect_count(a, 2, 2);
  std::string s = a[0].kind == argument::text ? std::string(a[0].string) : as_printed(a[0]);
  if (a[0].kind == argument::none) throw refused{};
  long long width = number_at(a, 1);
  bool on_left = width < 0;
  // Negating cannot overflow, as number_at keeps the width within 1e15.
  std::size_t w = static_cast<std::size_t>(on_left ? -width : width);
  if (w > kLongestString) throw refused{};
  if (s.size() >= w) return s;
  return on_left ? std::string(w - s.size(), ' ') + s : s + std::string(w - s.size(), ' ');
}

struct string_entry {
  const char *name;
  zudll_userfun3 fn;
};

const string_entry kStringFunctions[] = {
    {"MID$", string_function<mid>},
    {"LEFT$", string_function<left>},
    {"RIGHT$", string_function<right>},
    {"CHR$", string_function<chr>},
    {"SPACE$", string_function<space>},
    {"STRING$", string_function<string_of>},
    {"UCASE$", string_function<recase<to_upper>>},
    {"LCASE$", string_function<recase<to_lower>>},
    {"PAD$", string_function<pad>},
};

}  // namespace

extern "C" {

ZULIB_API int zudll_openstrings(zudll_handle h) {
  int replaced = 0;
  // The first registration that fails ends the call with its code; functions registered before it
  // are not removed here.
  for (const string_entry &f : kStringFunctions)
    if (int code = zudll_setfun3(h, f.name, f.fn, 1, &replaced)) return code;
  if (int code = zudll_setfun2(h, "ASC%", integer_function<asc>, &replaced)) return code;
  return zudll_setfun2(h, "INSTR%", integer_function<instr>, &replaced);
}

}  // extern "C"
