// userfun.h - the four demonstration host functions Tarvo programs call as
// USER_FUN1..USER_FUN4; they show the host side of the library from inside a run.
#ifndef ZURUN_USERFUN_H
#define ZURUN_USERFUN_H

#include "zulib.h"

namespace zurun {

// USER_FUN1: dumps its arguments, writes and reads back VARFORUSERFUN1 and an
// element of ARRAYFORUSERFUN1 (calling USER_FUN2 through an index), checks
// their kinds and prints the array's dimensions. Returns 1.123.
float user_fun1(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                const int *descrc, const float *parf, const int *pari, const char *parc);

// USER_FUN2: writes a text into jjj$, dumps its arguments and returns 3.
int user_fun2(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
              const int *descrc, const float *parf, const int *pari, const char *parc);

// USER_FUN3: dumps its arguments and returns a copy in memory from zudll_new,
// which the library frees (registered with flag 1).
const char *user_fun3(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                      const int *descrc, const float *parf, const int *pari, const char *parc);

// USER_FUN4: dumps its arguments and returns a constant text, which the
// library must not free (registered with flag 0).
const char *user_fun4(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                      const int *descrc, const float *parf, const int *pari, const char *parc);

// Registers the four functions with an instance, each registration checked.
void register_user_functions(zudll_handle h);

// Makes the variables USER_FUN1 and USER_FUN2 write, so that the checker
// takes them as the host's.
void declare_user_variables(zudll_handle h);

}  // namespace zurun

#endif
