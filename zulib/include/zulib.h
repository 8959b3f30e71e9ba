/*
 * zulib.h - the embedding interface of the Tarvo BASIC interpreter: the whole
 * manual a host needs to create instances, feed them programs and run them.
 *
 * CONVENTIONS
 *
 * Plain C: integers, NUL-terminated byte strings, int out-parameters and
 * callback pointers cross this interface; no structure and no exception does.
 * A function that can fail returns 0 for success or an error code 1..82, and
 * zudll_getmessage(code) gives the fixed English text of a code. Results come
 * back through out-parameters. Every out-parameter pointer may be null: a
 * null one is simply not written. An out-parameter the call did not reach
 * before an error keeps its old value unless the paragraph says otherwise.
 *
 * Handles. zudll_create returns a nonzero handle. Every function that takes a
 * handle first checks that it names a live instance. For an unknown handle
 * (0, deleted, or never created) nothing is touched, no out-parameter is
 * written, and the function returns 9 "Error read input stream"; the
 * exceptions are zudll_delete (returns 0 with *deleted = 0),
 * zudll_getinputptr (-1), zudll_getstarttime and zudll_getstoptime (0) and
 * zudll_getcurrentoperatorname ("").
 *
 * Failures that are not interpreter errors (memory exhaustion, a failure of
 * the C++ runtime) are caught inside the library and returned as code 11
 * "System error. Please contact your dealer". Nothing ever throws into the
 * host or aborts it, and a failed call leaves the instance usable: the next
 * call works.
 *
 * What the library cannot check: it checks every pointer against null and
 * every count and size against its range, but it cannot know how long a
 * buffer really is. Where a paragraph says a buffer must hold N bytes, or an
 * array must hold N entries, the host is bound to that; a shorter one is
 * read or written past its end.
 *
 * Strings handed in (names, values, file names, keywords, program text) are
 * only read during the call, except the buffers of zudll_setout and
 * zudll_setin, which the library uses in place for as long as their
 * paragraphs say. Strings handed back (messages, keyword names) are
 * the library's, read-only, and stay valid as their paragraphs say.
 *
 * Busy instances. While zudll_run runs on an instance, and while one of the
 * variable functions below reads a name as program text (index expressions
 * may call host functions), the instance is busy: a host function called
 * back during that time may use the interface on its own instance, but calls
 * that would destroy what the interrupted statement is using are refused
 * with code 15 (its message is the generic "System error. Please contact
 * your dealer"; no other situation returns 15) and change nothing. Refused
 * while busy: zudll_delete, zudll_load, zudll_load1, zudll_run,
 * zudll_gettypenextlex, zudll_restoreinputpointer, zudll_clrtabl,
 * zudll_clrtablfun, and zudll_createarray of a name that is already an
 * array. Everything else works during a callback, including registering,
 * replacing and deleting host functions (even the one being called: a
 * record replaced or deleted during a run is unlinked at once and destroyed
 * when the run returns) and redirecting the console.
 *
 * Threads: none. The library takes no lock; call it from one thread at a
 * time. Host functions are called back synchronously on the thread that
 * called zudll_run (or the variable function that evaluates an index).
 *
 * The usual order of calls: zudll_create; the redirections (zudll_setout,
 * zudll_setin, ...) and registrations (zudll_setfun1, ...); zudll_load or
 * zudll_load1; optionally zudll_setstep and zudll_setoperatorbreak; then
 * zudll_run repeatedly, acting on each stop code and reading or writing
 * variables between runs; finally zudll_delete.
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
 * Host functions. A Tarvo program calls a registered host function like a
 * built-in one, in an expression (X = F(1, "a")) or as a statement of its own
 * (F(2)). The library calls it back synchronously, during zudll_run (or while
 * a variable function evaluates an index expression), with:
 *   h        the calling instance; the function may call the interface on it
 *            (see Busy instances above for what is refused);
 *   argtext  the source text of every argument as written between the
 *            parentheses, each followed by a NUL, then one more NUL;
 *   descrf, descri, descrc
 *            element 0 is the number of float, integer and string arguments;
 *            elements 1.. are their 0-based positions in the argument list;
 *   parf, pari
 *            the float and the integer argument values, in order;
 *   parc     the string argument values, each followed by a NUL, then one
 *            more NUL (zudll_getstringparam walks it).
 * A call has at most 63 arguments. All seven pointers are the library's and
 * valid only until the callback returns; never free or keep them.
 * zudll_userfun1 returns a float, zudll_userfun2 an int. zudll_userfun3
 * returns a string, which the library copies (keeping at most 4095
 * characters, the language's limit) right after the call; a null result
 * reads as "". Whether the library then frees the returned pointer is set at
 * registration (zudll_setfun3).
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

/* Creates an instance: no program, the 22 statement keywords, the 18 built-in
 * functions, console output on the process's standard output and console
 * input from its standard input. Returns the new handle, or 0 when the
 * instance could not be built (memory exhausted).
 * An instance remembers what reading each part of its program found and
 * reuses it while the tables that part depends on are unchanged; nothing a
 * host or program can observe differs. With the environment variable
 * ZULIB_NOCACHE set to anything but "" or "0" when the instance is created,
 * it reads every lexeme from the text every time instead (a slower
 * reference mode, for checking). */
ZULIB_API zudll_handle zudll_create(void);

/* Destroys an instance and everything it owns: closes its files (their
 * output complete), forgets its variables and functions. Afterwards the
 * handle is unknown to every function. Returns 0 with *deleted = 1 when h was
 * live, 0 with *deleted = 0 for 0 or an unknown handle (harmless; other
 * instances are untouched). From inside a callback on h it is refused: 15
 * with *deleted = 0; delete after zudll_run has returned. */
ZULIB_API int zudll_delete(zudll_handle h, int *deleted);

/* Loads the program file `filename`, read in binary mode, whole, at this
 * call (the file may change or go afterwards). A file that cannot be opened,
 * and a null name, load as an empty program: the call returns 0 and the
 * first run returns stop code 1. The load collects the labels and the DATA
 * items and positions the program at its start; it always discards labels,
 * FOR loops and GOSUB returns of the previous program, and with clearall
 * nonzero also its variables, arrays, open file channels and DATA items.
 * Host functions and console redirections survive every load.
 * Returns 0; 9 unknown handle; 15 from inside a callback; 10 "Duplicate
 * label in program" or a lexical error (6, 54, 55, 56, 57) found anywhere in
 * the text. After a failed load nothing is loaded (runs return stop code 5)
 * until a load succeeds. */
ZULIB_API int zudll_load(zudll_handle h, const char *filename, int clearall);

/* Loads a program from memory: `length` bytes of `text`, or up to its NUL
 * when length is 0 or below; a null text is an empty program. The text is
 * copied during the call; the host may change or free it afterwards.
 * Otherwise as zudll_load, with the same return codes. */
ZULIB_API int zudll_load1(zudll_handle h, const char *text, int length, int clearall);

/* Runs the loaded program until it stops, on the calling thread; host
 * functions are called back during the run. Returns 0 and the reason in
 * *stopcode:
 *   1 ENDFILEEND            the text is exhausted (again 1 on the next run);
 *   2 ENDOPERATORDETECT     END ran (every run returns 2 until a new load);
 *   3 EOLEND                step mode is on and a line ended;
 *   4 BREAKPOINTEND         the run met a breakpoint mark "@";
 *   5 NOLOADEND             nothing is loaded;
 *   6 BREAKBEFOREOPERATOR   the next statement's keyword has break-before;
 *                           it has not run (the next run runs it);
 *   7 BREAKAFTEROPERATOR    the statement just run had break-after.
 * After 3, 4, 6 and 7 the next run continues where this one stopped.
 * An error ends the run: its code (1..82) is returned and *stopcode is 0;
 * what the failing statement did before the error stays done, and a further
 * run goes on from wherever the error left the program (load again to start
 * over). Returns 9 for an unknown handle (stop code untouched), and 15 with
 * *stopcode = 0 when called from inside a callback (runs do not nest). */
ZULIB_API int zudll_run(zudll_handle h, int *stopcode);

/* Step mode: on when mode is 1, off for any other value. With step mode on,
 * every end of a program line ends the run with stop code 3. May be called
 * at any time, also before a load. Returns 0, or 9 for an unknown handle. */
ZULIB_API int zudll_setstep(zudll_handle h, int mode);
/* *mode = 1 when step mode is on, else 0. Returns 0, or 9. */
ZULIB_API int zudll_getstep(zudll_handle h, int *mode);

/* Sets the break flags of a statement keyword, matched exactly and
 * case-sensitively ("PRINT", not "print"): before nonzero stops a run with
 * code 6 before each statement it begins, after nonzero with code 7 after.
 * *found = 1 when `keyword` is one of the 22 statement keywords, else 0 and
 * nothing is set (also for a null keyword). May be called at any time.
 * Returns 0, or 9. */
ZULIB_API int zudll_setoperatorbreak(zudll_handle h, const char *keyword, int before, int after,
                                     int *found);

/* The keyword of the statement most recently begun by a run: after stop
 * code 6 the one about to run, after 7 the one just run; "" before any run
 * has met a keyword, and for an unknown handle. The text is static and
 * read-only. */
ZULIB_API const char *zudll_getcurrentoperatorname(zudll_handle h);

/* The message of an error code 0..82 (0 is "End programm OK"); any other
 * code gives "Unknown error code". The text is static and read-only. */
ZULIB_API const char *zudll_getmessage(int code);

/* The time (seconds since 1970-01-01 UTC) at which the most recent creation,
 * load or run of h began, and at which it ended (also when it ended with an
 * error). 0 for an unknown handle. */
ZULIB_API int zudll_getstarttime(zudll_handle h);
ZULIB_API int zudll_getstoptime(zudll_handle h);

/* The interpreter's version (150, meaning 1.50) and identification text, and
 * this interface's version (100, meaning 1.00) and identification text. The
 * texts are static and read-only. */
ZULIB_API int zudll_version(void);
ZULIB_API const char *zudll_about(void);
ZULIB_API int zudll_versiondll(void);
ZULIB_API const char *zudll_aboutdll(void);

/* ---- Console redirection and the program text around a stop ----------- */

/*
 * An instance's console starts on the process's standard output and input.
 * Each direction follows the last call that set it (zudll_setout or
 * zudll_setout1; zudll_setin or zudll_setin1) and keeps that setting across
 * loads and runs. These functions may be called at any time while h is live:
 * before a load, between runs (typically at a break before or after PRINT or
 * INPUT) and from inside a callback, except the two that move the program's
 * read position (zudll_gettypenextlex, zudll_restoreinputpointer), which
 * belong between runs.
 */

/* Sends the output of PRINT without a channel to `buffer`, written from its
 * first byte. The room is: `size` bytes when size > 0; the length of the
 * NUL-terminated text already in the buffer when size is 0 (a buffer whose
 * first byte is NUL has no room); unbounded when size < 0 (the host vouches
 * for the room); none for a null buffer. No NUL is added: call zudll_ends.
 * Output that does not fit is dropped, the stream turns bad, and the next
 * value a PRINT writes fails with 81 "Error wrire to output stream" (a
 * newline or tab that does not fit is dropped without error). Calling it
 * again, with the same or another buffer, restarts at the first byte and
 * clears the bad state; it is the usual way to re-arm the buffer at each
 * break. The buffer must stay valid until the next zudll_setout on h or
 * zudll_delete (zudll_ends writes into it even after zudll_setout1); the host
 * may read it between runs. Called from inside a callback, a PRINT in
 * progress finishes into the previous buffer, which must therefore stay
 * valid until the run returns. Returns 0, or 9. */
ZULIB_API int zudll_setout(zudll_handle h, char *buffer, int size);

/* Takes the input of INPUT without a channel from `text`, read in place:
 * `size` bytes when size > 0 (a NUL byte inside is an ordinary character,
 * which is no value: an INPUT that reaches it fails with 5 "Missing
 * primary"); up to the text's NUL when size is 0 or below; nothing for a
 * null text. INPUT reads values as expressions separated by "," or line
 * ends; what one INPUT leaves unread the next one reads; at the end of the
 * text INPUT stops and the remaining variables keep their values. The text
 * must stay valid and unchanged until the next zudll_setin or zudll_setin1
 * on h, or zudll_delete. Returns 0, or 9. */
ZULIB_API int zudll_setin(zudll_handle h, const char *text, int size);

/* Sends the output of PRINT without a channel to the file `filename`, opened
 * for writing in text mode (created, or emptied). A file opened by an
 * earlier call is closed first, its output complete. A file that cannot be
 * opened (or a null name) is not reported here: the call returns 0 and the
 * first value PRINT writes fails with 81. Returns 0, or 9. */
ZULIB_API int zudll_setout1(zudll_handle h, const char *filename);

/* Takes the input of INPUT without a channel from the file `filename`,
 * opened in binary mode; an earlier input file is closed first. A file that
 * cannot be opened (or a null name) reads as empty: INPUT assigns nothing
 * and raises no error. Returns 0, or 9. */
ZULIB_API int zudll_setin1(zudll_handle h, const char *filename);

/* Writes one NUL into the buffer of zudll_setout at the current write
 * position, so that the output so far reads as a C string. The NUL is
 * written like an output character: it takes one byte of the room, and
 * output written later (without a new zudll_setout) lands after it. On a
 * full buffer nothing is stored and the stream turns bad; a host that wants
 * a terminated text reserves one byte beyond the longest output it allows
 * (for example passes sizeof buffer - 1). Returns 0, or 9. */
ZULIB_API int zudll_ends(zudll_handle h);

/* The read position in the loaded program text, as a count of characters
 * from its start (0 right after a load). Returns -1 for an unknown handle,
 * before any load, after a zudll_load whose file could not be opened, and
 * when the text's stream has failed. Changes nothing. */
ZULIB_API int zudll_getinputptr(zudll_handle h);

/* Reads the next lexeme of the program text and gives its kind in *type:
 *   0 "+"  1 "-"  2 "*"  3 "/"  4 "^"  5 "="  6 "("  7 ")"  8 string
 *   9 ";"  10 ","  11 end of text  12 end of line  13 "<"  14 ">"  15 "#"
 *   16 "@"  17 decimal integer  18 hexadecimal number  19 float number
 *   20 function name  21 statement keyword  22 scalar variable  23 array
 *   24 new name  25 anything else.
 * This moves the program's read position: after peeking, call
 * zudll_restoreinputpointer before the next run. At a stop before INPUT #1,
 * A two calls give 21 (INPUT) and then 15 ("#"). Returns 0; the lexical
 * error 6, 54, 55, 56 or 57 with *type = 25; 9 with *type = 25 when nothing
 * is loaded; 9 (type untouched) for an unknown handle; 15 with *type = 25
 * from inside a callback. */
ZULIB_API int zudll_gettypenextlex(zudll_handle h, int *type);

/* Moves the program's read position back to where the last run or load left
 * it (undoing zudll_gettypenextlex), so that the next run continues exactly
 * where the last one stopped. Returns 0, 9, or 15 from inside a callback. */
ZULIB_API int zudll_restoreinputpointer(zudll_handle h);

/* Copies the program lines around the read position into the host's
 * buffers, each line without its line end and followed by a NUL: `before`
 * gets the line before the line holding the position, `current` that line,
 * `after` the next one. CR LF, LF CR, a lone CR and a lone LF each end one
 * line; a blank line is a line. A null buffer takes no line, so the next
 * buffer gets the line the skipped one would have got: with only `current`
 * (before and after null) the host receives the line before the position,
 * which after stop code 3 is the line just run. `size` is the room of each
 * buffer, NUL included: a longer line is cut to size-1 characters and its
 * rest goes to the next buffer; size 0 or below fills nothing. Each non-null
 * buffer must hold `size` bytes. When the position is on the first line,
 * before gets line 1, current line 2 and after line 3; past the last line a
 * buffer gets "". Before any load every non-null buffer gets "". The read
 * position is unchanged afterwards. Returns 0, or 9. */
ZULIB_API int zudll_loadbreakstr(zudll_handle h, int size, char *before, char *current,
                                 char *after);

/* ---- Variables and arrays by name -------------------------------------- */

/*
 * Kind codes: 0 float, 1 integer, 2 string, 3 no such variable or array.
 * A variable's kind follows from the last character of its name: "%"
 * integer, "$" string, anything else float. Floats are single precision,
 * integers 32-bit; strings are byte strings with a NUL.
 *
 * Naming. zudll_typevar, zudll_typearray, zudll_createarray and
 * zudll_getarraysize take an exact name, compared byte for byte and
 * case-sensitively ("A(1)" is just a name that is not found). The other
 * functions take a pointer `indices`:
 *   - indices not null: `name` is the exact name of an array and `indices`
 *     points to one 1-based index per dimension of that array (the library
 *     reads exactly that many: the host must provide them). An index of 0
 *     returns 77, one beyond its dimension 59 (or 32).
 *   - indices null: `name` is program text, read as a program would read it;
 *     only its first variable reference counts. "X" is the scalar X;
 *     "A(I+1, F(2))" is an element of the array A, its index expressions
 *     evaluated with the program's variables and functions (host functions
 *     are called back; see Busy instances). An array name without "(" gives
 *     72; errors of the index expressions (26, 27, 29, 31, 7 for an unknown
 *     name, any error of the evaluator) are returned. Numbers, keywords and
 *     function names denote nothing.
 * A null name reads as the empty text, which names nothing a program can
 * reach. A name that is not found is no error: the function returns 0 and
 * reports "not found" (*ok = 0, *kind = 3, *dims = null).
 * Reading or writing an element selects it in its array, as a program's
 * access does. Variables and arrays made by the host are ordinary entries:
 * the program sees them by name, and loads with clearall and zudll_clrtabl
 * clear them with the program's own.
 * These functions may be called at any time while h is live: before any load
 * (only host-made variables exist), between runs, and from inside a callback.
 */

/* *kind = kind code of the scalar variable with exactly this name, 3 if there
 * is none. Returns 0, or 9. */
ZULIB_API int zudll_typevar(zudll_handle h, const char *name, int *kind);
/* *kind = kind code of the elements of the array with exactly this name, 3
 * if there is none. Returns 0, or 9. */
ZULIB_API int zudll_typearray(zudll_handle h, const char *name, int *kind);

/* Looks a variable or element up without creating anything. *kind = its kind
 * code and *length = the number of characters of a string (without the NUL;
 * the whole stored string, however long) or 4 for a number. When nothing is
 * found *kind = 3 and *length is not written. Returns 0, 9, or an error of
 * the naming rules above (then *kind = 3). */
ZULIB_API int zudll_strlenvar(zudll_handle h, const char *name, int *length,
                              const unsigned *indices, int *kind);

/* Reads `name` as program text and creates its first variable reference as a
 * scalar with the default value of its kind (0, 0 or "") if it is a new
 * name; existing variables are left alone; text that is no name ("123")
 * creates nothing. "B(2)" where B is not an array creates the scalar B.
 * Returns 0, 9, or an error of the naming rules. */
ZULIB_API int zudll_createvar(zudll_handle h, const char *name);

/* Creates an array with exactly this name (no rule of program names applies)
 * and `count` dimensions of the sizes dims[0] .. dims[count-1]; every element
 * gets the default value of the name's kind. An existing array of that name
 * is replaced, and a pointer obtained from zudll_getarraysize for it becomes
 * invalid. `dims` must hold `count` entries. Returns 0; 9; 79 "Array
 * dimension less than zero" for a count of 0 or below, a null dims, a size
 * of 0, more than 16777216 elements in all, or memory that cannot be had;
 * 26 for more than 20 dimensions; 15 from inside a callback when an array of
 * that name exists (a new name works). On any error an existing array of
 * that name is left unchanged. */
ZULIB_API int zudll_createarray(zudll_handle h, const char *name, int count,
                                const unsigned *dims);

/* Write `value` into a variable or element. With program text a new name
 * becomes a scalar first; with `indices` nothing is created. The value is
 * assigned as a program assigns: an integer into a float variable converts,
 * a float into an integer variable is truncated toward zero, and a number
 * into a string variable or a string into a number variable returns 52
 * "Arithmetic operator can not use for string type" (a scalar just created
 * stays). zudll_writevar3 copies the whole text (a null value is ""). *ok = 1
 * when the target was found (or created) and written, else 0. Returns 0, 9
 * (ok untouched), or an error of the naming rules or 52 (then *ok = 0). */
ZULIB_API int zudll_writevar1(zudll_handle h, const char *name, float value,
                              const unsigned *indices, int *ok);
ZULIB_API int zudll_writevar2(zudll_handle h, const char *name, int value,
                              const unsigned *indices, int *ok);
ZULIB_API int zudll_writevar3(zudll_handle h, const char *name, const char *value,
                              const unsigned *indices, int *ok);

/* Read a variable or element, never creating one. *ok = 1 and *value written
 * when it exists, else *ok = 0 and *value untouched. The value is converted
 * as an assignment converts: a float read as an integer is truncated toward
 * zero (-2.7 gives -2), an integer read as a float converts, and a string
 * read as a number or a number read with zudll_readvar3 / zudll_readvar3n
 * returns 52. Returns 0, 9 (ok untouched), or an error (then *ok = 0).
 *
 * zudll_readvar3 copies the whole string and its NUL into `buffer`, which
 * must hold at least the length zudll_strlenvar reports plus one byte (the
 * library cannot check; a null buffer has no room and returns 6).
 * zudll_readvar3n is the bounded form: `buffer` holds `size` bytes. It
 * stores at most size-1 characters and always a NUL when size > 0 (nothing
 * when size is 0 or below, or the buffer null). *ok = 1 whenever the variable
 * exists, even when the text was cut: compare with zudll_strlenvar to learn
 * whether it was. */
ZULIB_API int zudll_readvar1(zudll_handle h, const char *name, float *value,
                             const unsigned *indices, int *ok);
ZULIB_API int zudll_readvar2(zudll_handle h, const char *name, int *value,
                             const unsigned *indices, int *ok);
ZULIB_API int zudll_readvar3(zudll_handle h, const char *name, char *buffer,
                             const unsigned *indices, int *ok);
ZULIB_API int zudll_readvar3n(zudll_handle h, const char *name, char *buffer, int size,
                              const unsigned *indices, int *ok);

/* For the array with exactly this name: *count = its number of dimensions
 * and *dims = a pointer to its sizes (count entries). The pointer is the
 * library's, read-only, and valid until that array is replaced or cleared
 * (zudll_createarray, a DIM of the program, a load with clearall,
 * zudll_clrtabl with a nonzero flag) or the instance is deleted. No such
 * array: *dims = null and *count is not written. Returns 0, or 9. */
ZULIB_API int zudll_getarraysize(zudll_handle h, const char *name, const unsigned **dims,
                                 int *count);

/* Clears the program's run state: always every label, FOR loop and GOSUB
 * return (so GOTO and GOSUB fail with 12 until the next load); with flag
 * nonzero also every scalar variable and array, every open file channel
 * (closed, complete) and the DATA items. Host functions stay. Returns 0, 9,
 * or 15 from inside a callback. */
ZULIB_API int zudll_clrtabl(zudll_handle h, int flag);

/* Removes every callable function, the 18 built-ins included (they come back
 * only with a new instance; afterwards RND in an expression is an unknown
 * name, error 7). Returns 0, 9, or 15 from inside a callback. */
ZULIB_API int zudll_clrtablfun(zudll_handle h);

/* ---- Host functions ------------------------------------------------------ */

/* Register a host function under `name` (any text; compared exactly).
 * zudll_setfun1 makes a float function, zudll_setfun2 an integer one,
 * zudll_setfun3 a string one, whatever the name's last character. A function
 * of the same name, a built-in one included, is replaced: *replaced = 1,
 * else 0. A registration takes effect for program text read after it.
 * The name is copied; a name of 4096 or more characters is cut to 4095. A
 * null name is the empty name, and a name that program text does not read as
 * one name, or that equals a statement keyword, is accepted but can never be
 * called. A null callback is accepted: the function then returns 0, 0.0 or
 * "" without calling anything.
 * zudll_setfun3 with flag 1: the callback must return memory obtained from
 * zudll_new (or null); the library frees it exactly once, right after copying
 * the text. With any other flag the library never frees the result, which
 * may be static text; it must stay valid until the callback has returned.
 * May be called at any time while h is live, also from inside a callback;
 * a record replaced during a run is destroyed when the run returns, so
 * replacing even the function being called is safe. Returns 0, 9, or 11
 * when memory is exhausted. */
ZULIB_API int zudll_setfun1(zudll_handle h, const char *name, zudll_userfun1 fn, int *replaced);
ZULIB_API int zudll_setfun2(zudll_handle h, const char *name, zudll_userfun2 fn, int *replaced);
ZULIB_API int zudll_setfun3(zudll_handle h, const char *name, zudll_userfun3 fn, int flag,
                            int *replaced);

/* Removes the function with exactly this name (cut to 4095 characters as at
 * registration), built-in or registered: *deleted = 1, or 0 when there is
 * none. Afterwards the name is an unknown name in program text. May be
 * called from inside a callback, as zudll_setfun1. Returns 0, or 9. */
ZULIB_API int zudll_delfun(zudll_handle h, const char *name, int *deleted);

/* Allocates `size` bytes with the allocator the library frees the results of
 * flag-1 string functions with. Returns null for a size of 0 or below and
 * when memory is exhausted. The only way to release the block is to return
 * it from a function registered with zudll_setfun3 and flag 1; never pass it
 * to free() or delete. */
ZULIB_API char *zudll_new(int size);

/* Walks a packed string block: returns the start of string number k (from
 * 0) of `block`, skipping at most descr[0] strings. With descr = descrc and
 * block = parc it is the value of string argument k; with k >= descr[0] it is
 * the empty text at the block's end; k below 0 gives the first string. With
 * a descriptor whose element 0 is the total number of arguments it walks
 * argtext. A null descr or block gives "" (static). descr[0] must not exceed
 * the number of strings in the block (the library cannot check). Needs no
 * handle; valid as long as the block is. */
ZULIB_API const char *zudll_getstringparam(const int *descr, const char *block, int k);

#ifdef __cplusplus
}
#endif

#endif /* ZULIB_H */
