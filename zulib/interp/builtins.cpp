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
                          const int *descrc, const float *parf, const int *pari,
                          const char *parc) {
  return hand_out(F(args{descrf, descri, descrc, parf, pari, parc}));
}

// Arguments are ignored; they were still evaluated by the caller.
float rnd(const args &) { return to_single(random_next() / 32767.0); }

float abs_(const args &a) { return to_single(std::fabs(double{one_number(a)})); }
float sin_(const args &a) { return to_single(std::sin(double{one_number(a)})); }
float cos_(const args &a) { return to_single(std::cos(double{one_number(a)})); }
float atn(const args &a) { return to_single(std::atan(double{one_number(a)})); }
float sqr(const args &a) { return to_single(std::sqrt(double{one_number(a)})); }
float exp_(const args &a) { return to_single(std::exp(double{one_number(a)})); }
float log_(const args &a) { return to_single(std::log(double{one_number(a)})); }
float log10_(const args &a) { return to_single(std::log10(double{one_number(a)})); }

// The ceiling; beyond the 32-bit range it saturates and a NaN gives 0.
int int_(const args &a) { return saturate_int32(std::ceil(double{one_number(a)})); }

// A NaN is neither above nor below zero and gives 0.
int sgn(const args &a) {
  float x = one_number(a);
  return x > 0.0f ? 1 : x < 0.0f ? -1 : 0;
}

int len(const args &a) {
  if (a.descrc[0] == 0) raise(E_BUILTIN_ARGS);
  return static_cast<int>(std::strlen(a.parc));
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
std::string d2str(const args &a) {
  char buf[64];
  char *end = buf;
  if (a.descrf[0] > 0)
    end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(a.parf[0]),
                        std::chars_format::general, 6).ptr;
  else if (a.descri[0] > 0)
    end = std::to_chars(buf, buf + sizeof buf, a.pari[0]).ptr;
  return std::string(buf, end);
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
void add(zu_tarvo &interp, const char *name, Extra... extra) {
  std::unique_ptr<zu_api> record(new Record(name, extra...));
  record->wants_text = false;
  interp.functions.insert_replace(record.get());
  record.release();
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
  add<zu_apif>(interp, "ABS", float_callback<abs_>);
  add<zu_apif>(interp, "SIN", float_callback<sin_>);
  add<zu_apif>(interp, "COS", float_callback<cos_>);
  add<zu_apif>(interp, "ATN", float_callback<atn>);
  add<zu_apif>(interp, "SQR", float_callback<sqr>);
  add<zu_apif>(interp, "EXP", float_callback<exp_>);
  add<zu_apif>(interp, "LOG", float_callback<log_>);
  add<zu_apif>(interp, "LOG10", float_callback<log10_>);
  add<zu_apii>(interp, "INT%", int_callback<int_>);
  add<zu_apii>(interp, "SGN%", int_callback<sgn>);
  add<zu_apii>(interp, "LEN%", int_callback<len>);
  add<zu_apic>(interp, "DAT$", text_callback<dat>, true);
  add<zu_apic>(interp, "CLK$", text_callback<clk>, true);
  add<zu_apic>(interp, "D2STR$", text_callback<d2str>, true);
  add<zu_apif>(interp, "STR2FLOAT", float_callback<str2float>);
  add<zu_apii>(interp, "STR2INT%", int_callback<str2int>);
  add<zu_apic>(interp, "D2HEXSTR$", text_callback<d2hexstr>, true);
}

}  // namespace zu
