// builtins.cpp - the 18 built-in functions, written as ordinary callbacks of
// function records, and the library's one pseudo-random generator.
#include "interp/builtins.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <locale>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "base/zu_err.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_api.h"
#include "values/zu_numeric.h"

namespace zu {

namespace {

// The generator's state: one for the whole library, starting at 1, shared
// by every instance and never reset.
std::uint32_t g_random_state = 1;

// The argument counts and values a built-in reads; the positions, the
// argument texts and the handle are not used.
struct args {
  const int *descrf;
  const int *descri;
  const int *descrc;
  const float *parf;
  const int *pari;
  const char *parc;
};

// A one-number function takes exactly one argument, and it is a number;
// a float argument is used as it is, an integer rounded to single precision.
float one_number(const args &a) {
  int f = a.descrf[0], i = a.descri[0], c = a.descrc[0];
  if (f + i + c != 1 || f + i != 1) raise(E_BUILTIN_ARGS);
  return f > 0 ? a.parf[0] : static_cast<float>(a.pari[0]);
}

// A text result in memory from the library's allocator, which the record
// (registered with release set) frees after copying it.
const char *hand_out(const std::string &s) {
  char *p = library_new(static_cast<int>(s.size() + 1));
  if (p == nullptr) throw std::bad_alloc();
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// Formatting and reading use the classic locale whatever the host set. A
// failed allocation is raised, not swallowed into a text cut short.
std::ostringstream out_stream() {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os.exceptions(std::ios_base::badbit);
  return os;
}

std::tm local_now() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

// Adapters from a built-in over `args` to the eight-parameter callback.
template <float (*F)(const args &)>
float float_callback(zudll_handle, const char *, const int *descrf, const int *descri,
                     const int *descrc, const float *parf, const int *pari, const char *parc) {
  return F(args{descrf, descri, descrc, parf, pari, parc});
}
template <int (*F)(const args &)>
int int_callback(zudll_handle, const char *, const int *descrf, const int *descri,
                 const int *descrc, const float *parf, const int *pari, const char *parc) {
  return F(args{descrf, descri, descrc, parf, pari, parc});
}
template <std::string (*F)(const args &)>
const char *text_callback(zudll_handle, const char *, const int *descrf, const int *descri,
                          const int *descrc, const float *parf, const int *pari, const char *parc) {
  return hand_out(F(args{descrf, descri, descrc, parf, pari, parc}));
}

// Arguments are ignored; they were still evaluated by the caller.
float rnd(const args &) { return to_single(random_next() / 32767.0); }

// The one-number built-ins as functions of that number, shared by their
// callbacks and their direct calls.
float abs_of(float x) { return to_single(std::fabs(double{x})); }
float sin_of(float x) { return to_single(std::sin(double{x})); }
float cos_of(float x) { return to_single(std::cos(double{x})); }
float atn_of(float x) { return to_single(std::atan(double{x})); }
float sqr_of(float x) { return to_single(std::sqrt(double{x})); }
float exp_of(float x) { return to_single(std::exp(double{x})); }
float log_of(float x) { return to_single(std::log(double{x})); }
float log10_of(float x) { return to_single(std::log10(double{x})); }

// The ceiling; beyond the 32-bit range it saturates and a NaN gives 0.
std::int32_t int_of(float x) { return saturate_int32(std::ceil(double{x})); }

// A NaN is neither above nor below zero and gives 0.
std::int32_t sgn_of(float x) { return x > 0.0f ? 1 : x < 0.0f ? -1 : 0; }

template <float (*F)(float)>
float of_one_float(const args &a) {
  return F(one_number(a));
}
template <std::int32_t (*F)(float)>
int of_one_int(const args &a) {
  return F(one_number(a));
}

std::int32_t len_of(const char *text) { return static_cast<std::int32_t>(std::strlen(text)); }

int len(const args &a) {
  if (a.descrc[0] == 0) raise(E_BUILTIN_ARGS);
  return len_of(a.parc);
}

std::string dat(const args &) {
  std::tm t = local_now();
  std::ostringstream os = out_stream();
  os << t.tm_mon + 1 << '-' << t.tm_mday << '-' << t.tm_year + 1900;
  return os.str();
}

std::string clk(const args &) {
  std::tm t = local_now();
  std::ostringstream os = out_stream();
  os << t.tm_hour << ':' << t.tm_min << ':' << t.tm_sec;
  return os.str();
}

// A float argument wins over an integer wherever they stand; the float is
// widened and written in the %g form of PRINT (six significant digits, the
// C locale's point), which is what the classic stream writes, without
// making a stream per call.
unsigned d2str_of(bool is_int, std::int32_t i, float f, char *out) {
  char *end = is_int ? std::to_chars(out, out + kDirectText, i).ptr
                     : std::to_chars(out, out + kDirectText, static_cast<double>(f),
                                     std::chars_format::general, 6)
                           .ptr;
  return static_cast<unsigned>(end - out);
}

std::string d2str(const args &a) {
  char buf[kDirectText];
  unsigned n = 0;
  if (a.descrf[0] > 0) n = d2str_of(false, 0, a.parf[0], buf);
  else if (a.descri[0] > 0) n = d2str_of(true, a.pari[0], 0.0f, buf);
  return std::string(buf, n);
}

// The number at the start of the first string argument, as the stream
// extraction stores it: 0 when nothing could be read, the saturated value for
// one beyond the type's range. Other arguments are ignored.
template <class T>
T leading_number(const args &a) {
  T v = 0;
  if (a.descrc[0] > 0) {
    std::istringstream is(a.parc);
    is.imbue(std::locale::classic());
    is >> v;
  }
  return v;
}

float str2float(const args &a) { return leading_number<float>(a); }
int str2int(const args &a) { return leading_number<int>(a); }

// The 32-bit pattern in lower-case hexadecimal without leading zeros.
std::string d2hexstr(const args &a) {
  std::ostringstream os = out_stream();
  if (a.descri[0] > 0) os << "0x" << std::hex << static_cast<std::uint32_t>(a.pari[0]);
  return os.str();
}

template <class Record, class... Extra>
void add_direct(zu_tarvo &interp, const char *name, const zu_direct_forms &direct, Extra... extra) {
  std::unique_ptr<zu_api> record(new Record(name, extra...));
  record->wants_text = false;
  record->direct = direct;
  interp.functions.insert_replace(record.get());
  record.release();
}

template <class Record, class... Extra>
void add(zu_tarvo &interp, const char *name, Extra... extra) {
  add_direct<Record>(interp, name, zu_direct_forms{}, extra...);
}

// A one-number built-in to a float or an integer: its callback and its
// direct form from the same function.
template <float (*F)(float)>
void add_float(zu_tarvo &interp, const char *name) {
  zu_direct_forms d;
  d.float_of_number = F;
  add_direct<zu_apif>(interp, name, d, float_callback<of_one_float<F>>);
}
template <std::int32_t (*F)(float)>
void add_int(zu_tarvo &interp, const char *name) {
  zu_direct_forms d;
  d.int_of_number = F;
  add_direct<zu_apii>(interp, name, d, int_callback<of_one_int<F>>);
}

}  // namespace

int random_next() {
  g_random_state = g_random_state * 22695477u + 1u;
  return static_cast<int>((g_random_state >> 16) & 32767u);
}

void random_seed(std::uint32_t seed) {
  g_random_state = seed;
  random_next();
}

std::uint32_t random_state() { return g_random_state; }
void random_restore(std::uint32_t state) { g_random_state = state; }

void register_builtins(zu_tarvo &interp) {
  add<zu_apif>(interp, "RND", float_callback<rnd>);
  add_float<abs_of>(interp, "ABS");
  add_float<sin_of>(interp, "SIN");
  add_float<cos_of>(interp, "COS");
  add_float<atn_of>(interp, "ATN");
  add_float<sqr_of>(interp, "SQR");
  add_float<exp_of>(interp, "EXP");
  add_float<log_of>(interp, "LOG");
  add_float<log10_of>(interp, "LOG10");
  add_int<int_of>(interp, "INT%");
  add_int<sgn_of>(interp, "SGN%");
  zu_direct_forms length;
  length.int_of_text = len_of;
  add_direct<zu_apii>(interp, "LEN%", length, int_callback<len>);
  add<zu_apic>(interp, "DAT$", text_callback<dat>, true);
  add<zu_apic>(interp, "CLK$", text_callback<clk>, true);
  zu_direct_forms text;
  text.text_of_number = d2str_of;
  add_direct<zu_apic>(interp, "D2STR$", text, text_callback<d2str>, true);
  add<zu_apif>(interp, "STR2FLOAT", float_callback<str2float>);
  add<zu_apii>(interp, "STR2INT%", int_callback<str2int>);
  add<zu_apic>(interp, "D2HEXSTR$", text_callback<d2hexstr>, true);
}

}  // namespace zu
