// fuzz_hosts.h - the host functions the differential targets register: ones
// that read their arguments and return values, and ones that, called in the
// middle of a statement, change the tables, the budget, step mode or the
// breaks, or fail the call. Everything goes through the interface table of
// the library that runs, so the functions behave alike in every library.
//
// Registered names (a name argument is the first string argument, or else
// kNames[n mod 12] for the first number n; numbers are the numeric
// arguments in order, truncated toward zero):
//   ZF(...), ZI%(...), ZS$(...), ZN$(...)  values made from every argument
//                          (ZN$ returns memory from zudll_new, flag 1)
//   ZVAR%(name)            zudll_createvar
//   ZARR%(name, d1, ...)   zudll_createarray with the sizes d mod 12
//   ZSET%(name, value)     zudll_writevar1/2/3 by the value's kind
//   ZGET(name), ZGET%(name), ZGET$(name)   zudll_readvar1/2/3n
//   ZKIND%(name)           zudll_typevar, typearray, strlenvar, getarraysize
//   ZFUN%(name, k)         registers a float, integer, string or null
//                          function (k mod 4) under the name
//   ZDEL%(name)            zudll_delfun
//   ZERR%(code), ZRAISE%(code, text)       zudll_seterror, zudll_raiseerror
//   ZBUD%(n), ZSTEP%(m), ZBRK%(keyword, flags)
//                          the next run's budget, step mode, a keyword's
//                          breaks (a jump keyword keeps its break after)
//   ZBUSY%()               the calls refused inside a callback
// Each call also adds what it saw (argument texts, descriptors, values, the
// interface's answers) to a hash that the targets compare run by run.
#pragma once

#include <cstdint>

#include "fuzz_support.h"

namespace fuzz::hosts {

// Registers the stand-ins and every function above on h, through a.
void register_all(const api &a, zudll_handle h);

// Before each program: the library whose functions the callbacks call, and
// a fresh log.
void begin(const api &a);

// The hash of what the host functions saw since the last call, and resets it.
std::uint64_t take_log();

// Whether a host function registered, deleted or cleared functions since
// begin(): an instance reused across inputs must then be made again.
bool functions_changed();

}  // namespace fuzz::hosts
