// userfun.cpp - the demonstration host functions USER_FUN1..USER_FUN4 and
// their registration; they own no state, only the text USER_FUN4 returns.
#include "userfun.h"

#include "check.h"

#include <cstdio>
#include <cstring>

namespace zurun {

namespace {

const char fun3_text[] = "string from userfun3";
// The variables USER_FUN1 and USER_FUN2 write for the program to read.
const char fun1_variable[] = "VARFORUSERFUN1";
const char fun2_variable[] = "jjj$";
const char fun4_text[] = "string from userfun4";

unsigned as_unsigned(int value) { return static_cast<unsigned>(value); }

// Prints `count` zero-terminated texts packed one after another in `block`.
void dump_texts(const char *block, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    std::printf("\n---string %u  ---> ", i);
    std::printf("%s", block);
    block += std::strlen(block) + 1;
  }
}

// Prints what a host function received: the argument texts, the counts and
// positions of each kind of argument, their values and the string values.
void dump_arguments(const char *argtext, const int *descrf, const int *descri, const int *descrc,
                    const float *parf, const int *pari, const char *parc) {
  const unsigned floats = as_unsigned(descrf[0]);
  const unsigned ints = as_unsigned(descri[0]);
  const unsigned strings = as_unsigned(descrc[0]);
  std::printf("\nNumber all parameters=%u", floats + ints + strings);
  dump_texts(argtext, floats + ints + strings);
  std::printf("\nNumber flo   parameters=%u", floats);
  std::printf("\nNumber int   parameters=%u", ints);
  std::printf("\nNumber char* parameters=%u", strings);
  for (unsigned i = 0; i < floats; ++i)
    std::printf("\ndescrf(%u)=%u parf(%u)=%f", i + 1, as_unsigned(descrf[i + 1]), i,
                static_cast<double>(parf[i]));
  for (unsigned i = 0; i < ints; ++i)
    std::printf("\ndescri(%u)=%u pari(%u)=%i", i + 1, as_unsigned(descri[i + 1]), i, pari[i]);
  for (unsigned i = 0; i < strings; ++i)
    std::printf("\ndescrc(%u)=%u", i + 1, as_unsigned(descrc[i + 1]));
  dump_texts(parc, strings);
}

}  // namespace

float user_fun1(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                const int *descrc, const float *parf, const int *pari, const char *parc) {
  std::printf("\nWork flo userfun");
  dump_arguments(argtext, descrf, descri, descrc, parf, pari, parc);

  const float written = 3.62f;
  int ok = 0;
  int code = zudll_writevar1(h, fun1_variable, written, nullptr, &ok);
  check(h, code, ok, msg_write_var);
  float read = 0.0f;
  ok = 0;
  code = zudll_readvar1(h, "VARFORUSERFUN1", &read, nullptr, &ok);
  check(h, code, ok, msg_read_var);
  if (read != written) check(h, 0, 0, msg_var_differs);

  // The indices are expressions the interpreter evaluates; both names
  // denote element (2,3,1), the second by calling USER_FUN2 mid-call.
  ok = 0;
  code = zudll_writevar1(h, "ARRAYFORUSERFUN1(1+1,5-2,1)", written, nullptr, &ok);
  check(h, code, ok, msg_write_array);
  read = 0.0f;
  ok = 0;
  code = zudll_readvar1(h, "ARRAYFORUSERFUN1(USER_FUN2()-1,3,1)", &read, nullptr, &ok);
  check(h, code, ok, msg_read_array);
  if (read != written) check(h, 0, 0, msg_element_differs);

  int kind = 3;
  check(h, zudll_typevar(h, "VARFORUSERFUN1", &kind), 1, 0);
  if (kind != 0) check(h, 0, 0, msg_var_kind);
  kind = 3;
  code = zudll_typearray(h, "ARRAYFORUSERFUN1", &kind);
  if (kind != 0) check(h, code, 0, msg_array_kind);

  const unsigned *dims = nullptr;
  int count = 0;
  code = zudll_getarraysize(h, "ARRAYFORUSERFUN1", &dims, &count);
  if (dims == nullptr) check(h, code, 0, msg_array_size);
  std::printf("\nsize of array:%u", as_unsigned(count));
  for (unsigned i = 0; i < as_unsigned(count); ++i) std::printf(" dim(%u)=%u", i, dims[i]);
  return 1.123f;
}

int user_fun2(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
              const int *descrc, const float *parf, const int *pari, const char *parc) {
  std::printf("\nWork int userfun");
  int ok = 0;
  const int code =
      zudll_writevar3(h, fun2_variable, "this is string for print syscall", nullptr, &ok);
  check(h, code, ok, msg_write_string);
  dump_arguments(argtext, descrf, descri, descrc, parf, pari, parc);
  return 3;
}

const char *user_fun3(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                      const int *descrc, const float *parf, const int *pari, const char *parc) {
  std::printf("\nWork char userfun and delete");
  if (h == 0) std::printf("\nerror");
  dump_arguments(argtext, descrf, descri, descrc, parf, pari, parc);
  // Registered with flag 1: the library copies the text and then frees
  // this block, so it must come from the library's own allocator.
  char *copy = zudll_new(static_cast<int>(sizeof fun3_text));
  if (copy != nullptr) std::memcpy(copy, fun3_text, sizeof fun3_text);
  return copy;
}

const char *user_fun4(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                      const int *descrc, const float *parf, const int *pari, const char *parc) {
  std::printf("\nWork char userfun without delete");
  if (h == 0) std::printf("\nerror");
  dump_arguments(argtext, descrf, descri, descrc, parf, pari, parc);
  return fun4_text;
}

void register_user_functions(zudll_handle h) {
  int replaced = 0;
  check(h, zudll_setfun1(h, "USER_FUN1", user_fun1, &replaced), 1, 0);
  check(h, zudll_setfun2(h, "USER_FUN2", user_fun2, &replaced), 1, 0);
  check(h, zudll_setfun3(h, "USER_FUN3", user_fun3, 1, &replaced), 1, 0);
  check(h, zudll_setfun3(h, "USER_FUN4", user_fun4, 0, &replaced), 1, 0);
}

void declare_user_variables(zudll_handle h) {
  check(h, zudll_createvar(h, fun1_variable), 1, 0);
  check(h, zudll_createvar(h, fun2_variable), 1, 0);
}

}  // namespace zurun
