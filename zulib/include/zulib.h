/*
 * zulib.h - the embedding interface of the Tarvo interpreter.
 *
 * Plain C: integers, zero-terminated byte strings, int out-parameters and
 * callback pointers cross this interface; no structure and no exception does.
 * A function that can fail returns 0 for success or an error code 1..82
 * (zudll_getmessage turns a code into its text). No call ever aborts the host.
 *
 * Threads: none. The library takes no lock; call it from one thread at a time.
 */
#ifndef ZULIB_H
#define ZULIB_H

#include <stdint.h>

#if defined(_WIN32)
#define ZULIB_API __declspec(dllexport)
#elif defined(__GNUC__)
#define ZULIB_API __attribute__((visibility("default")))
#else
#define ZULIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An instance handle: nonzero, as wide as a pointer. 0 is never valid. */
typedef intptr_t zudll_handle;

/*
 * Host function callbacks, called during zudll_run on the caller's thread.
 * h is the calling instance. The seven pointers describe the arguments of the
 * call and are valid only until the callback returns:
 *   argtext  the source text of every argument, each followed by a NUL, then
 *            one more NUL;
 *   descrf, descri, descrc  element 0 is the number of float, integer and
 *            string arguments; elements 1.. are their 0-based positions in
 *            the call;
 *   parf, pari  the float and integer values in order;
 *   parc     the string values, each followed by a NUL, then one more NUL.
 */
typedef float (*zudll_userfun1)(zudll_handle h, const char *argtext, const int *descrf,
                                const int *descri, const int *descrc, const float *parf,
                                const int *pari, const char *parc);
typedef int (*zudll_userfun2)(zudll_handle h, const char *argtext, const int *descrf,
                              const int *descri, const int *descrc, const float *parf,
                              const int *pari, const char *parc);
typedef const char *(*zudll_userfun3)(zudll_handle h, const char *argtext, const int *descrf,
                                      const int *descri, const int *descrc,
                                      const float *parf, const int *pari, const char *parc);

/* ---- Instance lifecycle and program control ---------------------------- */

/* Creates an instance with its console on the process's standard output and
 * input. Returns its handle, or 0 when it could not be built. */
ZULIB_API zudll_handle zudll_create(void);

/* Destroys an instance and everything it owns. Returns 0; *deleted = 1 when
 * h was a live instance, 0 otherwise (0 and stale handles are harmless). */
ZULIB_API int zudll_delete(zudll_handle h, int *deleted);

/* Loads the program file `filename` (read in binary mode). A file that cannot
 * be opened loads as an empty program. clearall nonzero also discards the
 * variables, arrays, open channels and DATA items of the previous program.
 * Returns 0, 9 for an unknown handle, or the error the load raised (10 for a
 * duplicate label, 6, 54, 55, 56, 57 for bad text). */
ZULIB_API int zudll_load(zudll_handle h, const char *filename, int clearall);

/* Loads a program from memory: `length` bytes of `text`, or up to its NUL
 * when length is 0 (or below). The text is read in place: keep it unchanged
 * and alive until the next load or zudll_delete. Returns as zudll_load. */
ZULIB_API int zudll_load1(zudll_handle h, const char *text, int length, int clearall);

/* Runs until the program stops. Returns 0 and the reason in *stopcode:
 * 1 end of text, 2 END ran, 3 end of line in step mode, 4 breakpoint "@",
 * 5 nothing loaded, 6 break before a keyword, 7 break after a keyword.
 * An error ends the run: the code is returned and *stopcode is 0. */
ZULIB_API int zudll_run(zudll_handle h, int *stopcode);

/* Step mode: on when mode is 1, off for any other value. Returns 0. */
ZULIB_API int zudll_setstep(zudll_handle h, int mode);
/* *mode = 1 when step mode is on, else 0. Returns 0. */
ZULIB_API int zudll_getstep(zudll_handle h, int *mode);

/* Sets the break flags of a statement keyword (exact, case-sensitive). Returns
 * 0; *found = 1 when `keyword` is a statement keyword, else 0 (nothing set). */
ZULIB_API int zudll_setoperatorbreak(zudll_handle h, const char *keyword, int before, int after,
                                     int *found);

/* The keyword most recently dispatched by a run; "" before any. The text is
 * the library's and stays valid while the instance lives. */
ZULIB_API const char *zudll_getcurrentoperatorname(zudll_handle h);

/* The message of an error code 0..82; any other code gives
 * "Unknown error code". The text is static. */
ZULIB_API const char *zudll_getmessage(int code);

/* Seconds since 1970 recorded when the last creation, load or run began and
 * ended; 0 for an unknown handle. */
ZULIB_API int zudll_getstarttime(zudll_handle h);
ZULIB_API int zudll_getstoptime(zudll_handle h);

/* Version of the interpreter (150 = 1.50) and of this interface (100). */
ZULIB_API int zudll_version(void);
ZULIB_API const char *zudll_about(void);
ZULIB_API int zudll_versiondll(void);
ZULIB_API const char *zudll_aboutdll(void);

/* ---- Console redirection and the program text around a stop ----------- */

ZULIB_API int zudll_setout(zudll_handle h, char *buffer, int size);
ZULIB_API int zudll_setin(zudll_handle h, const char *text, int size);
ZULIB_API int zudll_setout1(zudll_handle h, const char *filename);
ZULIB_API int zudll_setin1(zudll_handle h, const char *filename);
ZULIB_API int zudll_ends(zudll_handle h);
ZULIB_API int zudll_getinputptr(zudll_handle h);
ZULIB_API int zudll_gettypenextlex(zudll_handle h, int *type);
ZULIB_API int zudll_restoreinputpointer(zudll_handle h);
ZULIB_API int zudll_loadbreakstr(zudll_handle h, int size, char *before, char *current,
                                 char *after);

/* ---- Variables and arrays by name -------------------------------------- */

ZULIB_API int zudll_typevar(zudll_handle h, const char *name, int *kind);
ZULIB_API int zudll_typearray(zudll_handle h, const char *name, int *kind);
ZULIB_API int zudll_strlenvar(zudll_handle h, const char *name, int *length,
                              const unsigned *indices, int *kind);
ZULIB_API int zudll_createvar(zudll_handle h, const char *name);
ZULIB_API int zudll_createarray(zudll_handle h, const char *name, int count,
                                const unsigned *dims);
ZULIB_API int zudll_writevar1(zudll_handle h, const char *name, float value,
                              const unsigned *indices, int *ok);
ZULIB_API int zudll_writevar2(zudll_handle h, const char *name, int value,
                              const unsigned *indices, int *ok);
ZULIB_API int zudll_writevar3(zudll_handle h, const char *name, const char *value,
                              const unsigned *indices, int *ok);
ZULIB_API int zudll_readvar1(zudll_handle h, const char *name, float *value,
                             const unsigned *indices, int *ok);
ZULIB_API int zudll_readvar2(zudll_handle h, const char *name, int *value,
                             const unsigned *indices, int *ok);
ZULIB_API int zudll_readvar3(zudll_handle h, const char *name, char *buffer,
                             const unsigned *indices, int *ok);
ZULIB_API int zudll_readvar3n(zudll_handle h, const char *name, char *buffer, int size,
                              const unsigned *indices, int *ok);
ZULIB_API int zudll_getarraysize(zudll_handle h, const char *name, const unsigned **dims,
                                 int *count);
ZULIB_API int zudll_clrtabl(zudll_handle h, int flag);
ZULIB_API int zudll_clrtablfun(zudll_handle h);

/* ---- Host functions ------------------------------------------------------ */

ZULIB_API int zudll_setfun1(zudll_handle h, const char *name, zudll_userfun1 fn, int *replaced);
ZULIB_API int zudll_setfun2(zudll_handle h, const char *name, zudll_userfun2 fn, int *replaced);
ZULIB_API int zudll_setfun3(zudll_handle h, const char *name, zudll_userfun3 fn, int flag,
                            int *replaced);
ZULIB_API int zudll_delfun(zudll_handle h, const char *name, int *deleted);
ZULIB_API char *zudll_new(int size);
ZULIB_API const char *zudll_getstringparam(const int *descr, const char *block, int k);

#ifdef __cplusplus
}
#endif

#endif /* ZULIB_H */
