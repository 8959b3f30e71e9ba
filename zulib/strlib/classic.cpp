// classic.cpp - the classic library a host switches on with zudll_openclassic:
// print columns, classic number format, INT, RND, VAL, INPUT and DATA, built on the public
// interface alone.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "call_arguments.h"
#include "zulib.h"

namespace {

using strlib::argument;
using strlib::arguments;
using strlib::kLongestString;

// The print zones of the comma are this many columns wide.
constexpr int kZoneWidth = 14;
// Columns TAB and SPC accept, as the classic interpreters do.
constexpr double kWidestTab = 255;
// An answer line longer than this is cut, as the classic line buffers were.
constexpr std::size_t kLongestAnswer = 4095;
// The DATA items one instance may hold, in bytes: the library's own memory,
// which the host's memory limit does not see, stays bounded.
constexpr std::size_t kMostData = 16u << 20;
// The column stops counting here; no tab or zone reaches so far.
constexpr int kFarthestColumn = 1 << 30;

// The seed an instance starts with, so that a program without RANDOMIZE
// gets the same numbers every run.
constexpr std::uint32_t kFirstSeed = 0x2545F491u;

// Everything one instance's classic program keeps between calls.
struct classic_state {
  zudll_infn input = nullptr;  // where INPUT lines come from
  void *input_data = nullptr;
  bool input_ended = false;
  int column = 0;  // the print column, from 0
  std::uint32_t seed = kFirstSeed;
  float last_random = 0;
  // INPUT in progress: the kinds wanted ('N' number, 'S' string), the
  // values read so far, and the state of the last call (0 more to read,
  // 1 complete, -1 the input ended).
  std::string wanted;
  std::vector<std::string> values;
  int done = 1;
  // DATA items as written, quotes included, and the next one to read.
  std::vector<std::string> data;
  std::size_t data_bytes = 0;
  std::size_t next_item = 0;
};

// One state per instance handle, made by zudll_openclassic. A handle the
// library reuses after zudll_delete starts afresh at its next open.
std::map<zudll_handle, classic_state> &states() {
  static std::map<zudll_handle, classic_state> all;
  return all;
}

classic_state *state_of(zudll_handle h) {
  auto it = states().find(h);
  return it == states().end() ? nullptr : &it->second;
}

// A call that cannot be served fails with a code and a message of its own.
struct refused {
  int code;
  std::string message;
};

[[noreturn]] void refuse(const char *function, const std::string &why, int code = 23) {
  throw refused{code, std::string(function) + ": " + why};
}

double number_at(const arguments &a, int i, const char *function) {
  if (a[i].kind != argument::number)
    refuse(function, "argument " + std::to_string(i + 1) + " must be a number");
  return a[i].value;
}

const char *text_at(const arguments &a, int i, const char *function) {
  if (a[i].kind != argument::text)
    refuse(function, "argument " + std::to_string(i + 1) + " must be a string");
  return a[i].string;
}

void expect_count(const arguments &a, int least, int most, const char *function) {
  if (a.count() < least || a.count() > most) refuse(function, "wrong number of arguments");
}

classic_state &state_or_refuse(zudll_handle h, const char *function) {
  classic_state *s = state_of(h);
  if (s == nullptr) refuse(function, "the classic library is not open");
  return *s;
}

// ---- Numbers as classic BASIC writes them ----

// Six significant digits; fixed notation from 0.01 to 999999, otherwise
// exponent notation with a signed two-digit exponent; no leading zero
// before the point and no trailing zeros. No sign: the caller adds it.
std::string classic_digits(float value) {
  const double x = std::fabs(static_cast<double>(value));
  if (x == 0) return "0";
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return "INF";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.5e", x);  // d.ddddde+XX
  std::string digits = std::string(1, buffer[0]) + std::string(buffer + 2, 5);
  const int exponent = std::atoi(buffer + 8);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (exponent >= -2 && exponent <= 5) {
    if (exponent >= 0) {
      const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        out = digits + std::string(whole - digits.size(), '0');
      } else {
        out = digits.substr(0, whole) + "." + digits.substr(whole);
      }
    } else {
      out.assign(1, '.');
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits);
    }
    return out;
  }
  out = digits.substr(0, 1);
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1, std::string::npos);
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + tail;
}

std::string classic_str(float value) {
  std::string out(1, std::signbit(value) && value != 0 ? '-' : ' ');
  out.append(classic_digits(value));
  return out;
}

// A number at the start of a text as VAL and INPUT read it: blanks before
// it are skipped; `used` is how many characters it took (0 for none).
double leading_number(const std::string &s, std::size_t &used) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) {
    used = 0;
    return 0;
  }
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      i = j;
    }
  }
  used = i;
  return std::strtod(s.substr(start, i - start).c_str(), nullptr);
}

// A whole text that is one number (blanks around it allowed); an empty text
// is 0. False when anything else is in it.
bool whole_number(const std::string &s, double &value) {
  std::size_t used = 0;
  value = leading_number(s, used);
  std::size_t end = s.find_first_not_of(' ');
  if (end == std::string::npos) {
    value = 0;
    return true;
  }
  if (used == 0) return false;
  return s.find_first_not_of(' ', used) == std::string::npos;
}

// ---- Calls ----

using string_body = std::string (*)(zudll_handle, const arguments &);
using float_body = double (*)(zudll_handle, const arguments &);
using integer_body = long long (*)(zudll_handle, const arguments &);

void report(zudll_handle h, const refused &r) { zudll_raiseerror(h, r.code, r.message.c_str()); }

template <string_body Body>
const char *string_function(zudll_handle h, const char *, const int *descrf, const int *descri,
                            const int *descrc, const float *parf, const int *pari,
                            const char *parc) {
  try {
    const std::string s = Body(h, arguments(descrf, descri, descrc, parf, pari, parc));
    if (s.size() > kLongestString) refuse("PRINT", "a text longer than 4095 characters");
    char *out = zudll_new(static_cast<int>(s.size()) + 1);
    if (out == nullptr) {
      zudll_seterror(h, 11);
      return nullptr;
    }
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
  } catch (const refused &r) {
    report(h, r);
  } catch (...) {
    zudll_seterror(h, 11);
  }
  return nullptr;
}

template <float_body Body>
float float_function(zudll_handle h, const char *, const int *descrf, const int *descri,
                     const int *descrc, const float *parf, const int *pari, const char *parc) {
  try {
    return static_cast<float>(Body(h, arguments(descrf, descri, descrc, parf, pari, parc)));
  } catch (const refused &r) {
    report(h, r);
  } catch (...) {
    zudll_seterror(h, 11);
  }
  return 0;
}

template <integer_body Body>
int integer_function(zudll_handle h, const char *, const int *descrf, const int *descri,
                     const int *descrc, const float *parf, const int *pari, const char *parc) {
  try {
    return static_cast<int>(Body(h, arguments(descrf, descri, descrc, parf, pari, parc)));
  } catch (const refused &r) {
    report(h, r);
  } catch (...) {
    zudll_seterror(h, 11);
  }
  return 0;
}

// ---- Printing: every piece a converted PRINT writes passes through one of
// these, so the library knows the column. ----

// Text about to be printed moves the column; a line end starts it anew.
std::string printed(zudll_handle h, const std::string &s) {
  classic_state &st = state_or_refuse(h, "PRINT");
  for (char c : s)
    st.column = (c == '\n' || c == '\r')      ? 0
                : st.column < kFarthestColumn ? st.column + 1
                                              : st.column;
  return s;
}

std::string c_num(zudll_handle h, const arguments &a) {
  expect_count(a, 1, 1, "CNUM$");
  return printed(h, classic_str(static_cast<float>(number_at(a, 0, "CNUM$"))) + " ");
}

std::string c_txt(zudll_handle h, const arguments &a) {
  expect_count(a, 1, 1, "CTXT$");
  return printed(h, text_at(a, 0, "CTXT$"));
}

int column_count(const arguments &a, const char *function) {
  double n = std::floor(number_at(a, 0, function));
  if (!(n >= 0 && n <= kWidestTab)) refuse(function, "the column must be 0 to 255");
  return static_cast<int>(n);
}

std::string c_tab(zudll_handle h, const arguments &a) {
  expect_count(a, 1, 1, "CTAB$");
  const int to = column_count(a, "CTAB$");
  const int at = state_or_refuse(h, "CTAB$").column;
  return printed(h, to > at ? std::string(static_cast<std::size_t>(to - at), ' ') : "");
}

std::string c_spc(zudll_handle h, const arguments &a) {
  expect_count(a, 1, 1, "CSPC$");
  return printed(h, std::string(static_cast<std::size_t>(column_count(a, "CSPC$")), ' '));
}

std::string c_zone(zudll_handle h, const arguments &a) {
  expect_count(a, 0, 0, "CZONE$");
  const int at = state_or_refuse(h, "CZONE$").column;
  return printed(h, std::string(static_cast<std::size_t>(kZoneWidth - at % kZoneWidth), ' '));
}

// The line end PRINT is about to write.
std::string c_eol(zudll_handle h, const arguments &a) {
  expect_count(a, 0, 0, "CEOL$");
  state_or_refuse(h, "CEOL$").column = 0;
  return "";
}

double c_pos(zudll_handle h, const arguments &a) {
  expect_count(a, 0, 1, "CPOS");
  return state_or_refuse(h, "CPOS").column;
}

// STOP's report, before the program ends.
std::string c_break(zudll_handle h, const arguments &a) {
  expect_count(a, 1, 1, "CBREAK$");
  state_or_refuse(h, "CBREAK$").column = 0;
  char line[64];
  std::snprintf(line, sizeof line, "\nBREAK IN %.0f", number_at(a, 0, "CBREAK$"));
  return line;
}

// ---- Numbers ----

std::string c_str(zudll_handle, const arguments &a) {
  expect_count(a, 1, 1, "CSTR$");
  return classic_str(static_cast<float>(number_at(a, 0, "CSTR$")));
}

double c_val(zudll_handle, const arguments &a) {
  expect_count(a, 1, 1, "CVAL");
  std::size_t used = 0;
  return leading_number(text_at(a, 0, "CVAL"), used);
}

double c_int(zudll_handle, const arguments &a) {
  expect_count(a, 1, 1, "CINT");
  return std::floor(static_cast<float>(number_at(a, 0, "CINT")));
}

double c_tan(zudll_handle, const arguments &a) {
  expect_count(a, 1, 1, "CTAN");
  return std::tan(static_cast<float>(number_at(a, 0, "CTAN")));
}

// Classic ordering of strings: character codes from the first on, and a
// text that is the start of another comes first.
long long c_cmp(zudll_handle, const arguments &a) {
  expect_count(a, 2, 2, "CCMP%");
  const int c = std::strcmp(text_at(a, 0, "CCMP%"), text_at(a, 1, "CCMP%"));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- Random numbers: one 32-bit linear congruential sequence per
// instance; a value takes the top 24 bits, so it is exact in a float and
// below 1. ----

float next_random(classic_state &st) {
  st.seed = st.seed * 214013u + 2531011u;
  st.last_random = static_cast<float>(st.seed >> 8) / 16777216.0f;
  return st.last_random;
}

std::uint32_t seed_of(double x) {
  float f = static_cast<float>(x);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits ^ kFirstSeed;
}

// RND(x): x > 0 the next number, 0 the last one again, x < 0 starts the
// sequence x names and gives its first number.
double c_rnd(zudll_handle h, const arguments &a) {
  expect_count(a, 0, 1, "CRND");
  classic_state &st = state_or_refuse(h, "CRND");
  const double x = a.count() == 0 ? 1 : number_at(a, 0, "CRND");
  if (x == 0) return st.last_random;
  if (x < 0) st.seed = seed_of(x);
  return next_random(st);
}

// RANDOMIZE n starts the sequence n names; RANDOMIZE alone a sequence
// from the clock.
double c_randomize(zudll_handle h, const arguments &a) {
  expect_count(a, 0, 1, "CRANDOMIZE");
  classic_state &st = state_or_refuse(h, "CRANDOMIZE");
  st.seed = a.count() == 1 ? seed_of(number_at(a, 0, "CRANDOMIZE"))
                           : static_cast<std::uint32_t>(std::time(nullptr)) ^ kFirstSeed;
  return 0;
}

// ---- INPUT: whole lines, answers separated by commas, strings quoted or
// not. ----

// One line from the host's input function, without its line end; false
// when the input has ended.
bool read_line(classic_state &st, std::string &line) {
  line.clear();
  if (st.input == nullptr || st.input_ended) return false;
  bool any = false;
  char c = 0;
  for (;;) {
    const int n = st.input(st.input_data, &c, 1);
    if (n <= 0) {
      st.input_ended = true;
      return any;
    }
    any = true;
    if (c == '\n') break;
    if (line.size() < kLongestAnswer) line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Splits an answer line into its values: a comma ends a value unless it
// stands in quotes; blanks before a value are dropped, and a quoted value
// is what its quotes hold.
std::vector<std::string> split_answers(const std::string &line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::string value;
    if (i < line.size() && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      value = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      i = close == std::string::npos ? line.size() : close + 1;
      while (i < line.size() && line[i] != ',') ++i;
    } else {
      const std::size_t comma = line.find(',', i);
      value = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
      i = comma == std::string::npos ? line.size() : comma;
    }
    out.push_back(value);
    if (i >= line.size()) break;
    ++i;  // the comma
  }
  return out;
}

// CINPUT$(kinds$, prompt$) reads one line towards the INPUT whose variables
// have the kinds given ('N' number, 'S' string) and returns what must be
// printed next: "" when the values are complete, "?? " when more are
// needed, "?REDO FROM START" and the prompt again when a number was not a
// number. CDONE%() then says 1 complete, 0 read again, -1 input ended.
std::string c_input(zudll_handle h, const arguments &a) {
  expect_count(a, 2, 2, "CINPUT$");
  classic_state &st = state_or_refuse(h, "CINPUT$");
  const std::string wanted = text_at(a, 0, "CINPUT$");
  const std::string prompt = text_at(a, 1, "CINPUT$");
  if (st.done != 0 || st.wanted != wanted) st.values.clear();
  st.wanted = wanted;
  std::string line;
  if (!read_line(st, line)) {
    st.done = -1;
    return "";
  }
  st.column = 0;
  for (const std::string &v : split_answers(line)) {
    if (st.values.size() == wanted.size()) {
      st.done = 1;
      return printed(h, "?EXTRA IGNORED\n");
    }
    double ignored = 0;
    if (wanted[st.values.size()] == 'N' && !whole_number(v, ignored)) {
      st.values.clear();
      st.done = 0;
      return printed(h, "?REDO FROM START\n" + prompt);
    }
    st.values.push_back(v);
  }
  st.done = st.values.size() == wanted.size() ? 1 : 0;
  return st.done == 1 ? std::string() : printed(h, "?? ");
}

long long c_done(zudll_handle h, const arguments &a) {
  expect_count(a, 0, 0, "CDONE%");
  return state_or_refuse(h, "CDONE%").done;
}

const std::string &answer(zudll_handle h, const arguments &a, const char *function) {
  expect_count(a, 1, 1, function);
  classic_state &st = state_or_refuse(h, function);
  const double k = number_at(a, 0, function);
  if (!(k >= 1 && k <= static_cast<double>(st.values.size()))) refuse(function, "no such value");
  return st.values[static_cast<std::size_t>(k) - 1];
}

double c_in(zudll_handle h, const arguments &a) {
  double value = 0;
  whole_number(answer(h, a, "CIN"), value);
  return value;
}

std::string c_in_text(zudll_handle h, const arguments &a) { return answer(h, a, "CIN$"); }

// ---- DATA and READ: the items as the listing wrote them, each DATA line's
// items on their own, read in order. ----

double c_data(zudll_handle h, const arguments &a) {
  classic_state &st = state_or_refuse(h, "CDATA");
  for (int i = 0; i < a.count(); ++i) {
    const char *item = text_at(a, i, "CDATA");
    st.data_bytes += std::strlen(item) + sizeof(std::string);
    if (st.data_bytes > kMostData) refuse("CDATA", "more than 16 MB of DATA items", 11);
    st.data.push_back(item);
  }
  return 0;
}

double c_restore(zudll_handle h, const arguments &a) {
  expect_count(a, 0, 0, "CRESTORE");
  state_or_refuse(h, "CRESTORE").next_item = 0;
  return 0;
}

const std::string &next_item(zudll_handle h, const arguments &a, const char *function) {
  expect_count(a, 0, 0, function);
  classic_state &st = state_or_refuse(h, function);
  if (st.next_item >= st.data.size()) refuse(function, "out of DATA", 9);
  return st.data[st.next_item++];
}

double c_read(zudll_handle h, const arguments &a) {
  const std::string &item = next_item(h, a, "CREAD");
  double value = 0;
  if (item.empty() || item[0] == '"' || !whole_number(item, value))
    refuse("CREAD", "the DATA item " + item + " is not a number", 52);
  return value;
}

std::string c_read_text(zudll_handle h, const arguments &a) {
  const std::string &item = next_item(h, a, "CREAD$");
  if (!item.empty() && item[0] == '"') {
    const std::size_t close = item.find('"', 1);
    return item.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return item;
}

// CERROR(code, message$): the program fails as the classic interpreter
// would, with an error code of the library's table and a classic message.
double c_error(zudll_handle, const arguments &a) {
  expect_count(a, 2, 2, "CERROR");
  const double code = number_at(a, 0, "CERROR");
  if (!(code >= 1 && code <= 84)) refuse("CERROR", "no such error code");
  throw refused{static_cast<int>(code), text_at(a, 1, "CERROR")};
}

struct string_entry {
  const char *name;
  zudll_userfun3 fn;
};
struct float_entry {
  const char *name;
  zudll_userfun1 fn;
};
struct integer_entry {
  const char *name;
  zudll_userfun2 fn;
};

const string_entry kStringFunctions[] = {
    {"CNUM$", string_function<c_num>},        {"CTXT$", string_function<c_txt>},
    {"CTAB$", string_function<c_tab>},        {"CSPC$", string_function<c_spc>},
    {"CZONE$", string_function<c_zone>},      {"CEOL$", string_function<c_eol>},
    {"CBREAK$", string_function<c_break>},    {"CSTR$", string_function<c_str>},
    {"CINPUT$", string_function<c_input>},    {"CIN$", string_function<c_in_text>},
    {"CREAD$", string_function<c_read_text>},
};

const float_entry kFloatFunctions[] = {
    {"CVAL", float_function<c_val>},
    {"CINT", float_function<c_int>},
    {"CTAN", float_function<c_tan>},
    {"CRND", float_function<c_rnd>},
    {"CRANDOMIZE", float_function<c_randomize>},
    {"CIN", float_function<c_in>},
    {"CDATA", float_function<c_data>},
    {"CRESTORE", float_function<c_restore>},
    {"CREAD", float_function<c_read>},
    {"CERROR", float_function<c_error>},
    {"CPOS", float_function<c_pos>},
};

const integer_entry kIntegerFunctions[] = {
    {"CCMP%", integer_function<c_cmp>},
    {"CDONE%", integer_function<c_done>},
};

}  // namespace

extern "C" {

ZULIB_API int zudll_openclassic(zudll_handle h, zudll_infn input, void *userdata) {
  int replaced = 0;
  for (const string_entry &f : kStringFunctions)
    if (int code = zudll_setfun3(h, f.name, f.fn, 1, &replaced)) return code;
  for (const float_entry &f : kFloatFunctions)
    if (int code = zudll_setfun1(h, f.name, f.fn, &replaced)) return code;
  for (const integer_entry &f : kIntegerFunctions)
    if (int code = zudll_setfun2(h, f.name, f.fn, &replaced)) return code;
  try {
    classic_state fresh;
    fresh.input = input;
    fresh.input_data = userdata;
    states()[h] = fresh;
  } catch (...) {
    return 11;
  }
  return 0;
}

}  // extern "C"
