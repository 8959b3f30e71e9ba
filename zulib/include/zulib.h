/*
 * zulib.h - the embedding interface of the Tarvo BASIC interpreter: the whole
 * manual a host needs to create instances, feed them programs and run them.
 * The language the programs are written in, and what every error code means,
 * is described in docs/language.md; docs/embedding.md is the guide.
 *
 * CONVENTIONS
 *
 * Plain C: integers, NUL-terminated byte strings, int out-parameters and
 * callback pointers cross this interface; no structure and no exception does.
 * A function that can fail returns 0 (ZU_E_OK) for success or an error code
 * 1..84 (named in enum zu_error_code below and in the limits block; each
 * paragraph says which codes the call returns), and zudll_getmessage(code)
 * gives the fixed English text of a code. Results come back through
 * out-parameters. Every out-parameter pointer may be null: a
 * null one is simply not written. An out-parameter the call did not reach
 * before an error keeps its old value unless the paragraph says otherwise.
 *
 * Handles. zudll_create returns a nonzero handle, a value never handed out
 * before in the life of the process (not an address): a deleted handle stays
 * unknown whatever instances are created later. Every function that takes a
 * handle first checks that it names a live instance. For an unknown handle
 * (0, deleted, or never created) nothing is touched, no out-parameter is
 * written, and the function returns 9 "Error read input stream"; the
 * exceptions are zudll_delete (returns 0 with *deleted = 0),
 * zudll_getinputptr (-1), zudll_getstarttime and zudll_getstoptime (0) and
 * zudll_getcurrentoperatorname ("").
 *
 * Failures that are not interpreter errors (memory exhaustion, a failure of
 * the C++ runtime) are caught inside the library and returned as code 11
 * (ZU_E_SYSTEM) "System error. Please contact your dealer", by any call
 * that returns a code, besides the codes its paragraph lists. Nothing ever throws into the
 * host or aborts it, and a failed call leaves the instance usable: the next
 * call works. What a call or a statement was replacing when memory ran out
 * (an array by zudll_createarray or DIM, a host function, a FOR loop of the
 * same counter) is left as it was, never half replaced or lost.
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
 * with code 15 (ZU_E_BUSY; its message is the generic "System error. Please
 * contact your dealer"; besides these refusals only zudll_seterror outside
 * a host function returns it, and a host function may raise it itself)
 * and change nothing. Refused while busy: zudll_delete, zudll_load,
 * zudll_load1, zudll_run, zudll_gosub, zudll_skipline,
 * zudll_gettypenextlex, zudll_restoreinputpointer,
 * zudll_clrtabl, zudll_clrtablfun, and zudll_createarray of a name that is
 * already an array. Everything else works during a callback, including
 * registering, replacing and deleting host functions (even the one being
 * called: a record replaced or deleted during a run is unlinked at once and
 * destroyed when the run returns), redirecting the console and the user
 * data. The same holds for an output function (zudll_setoutfn), which is
 * called during a run too.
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

#include "zulib_version.h"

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

/* An instance handle: nonzero, as wide as a pointer, never reused. 0 is never
 * valid. Host functions receive the same value the host holds. */
typedef intptr_t zudll_handle;

/* ---- Named constants ------------------------------------------------------ */

/* Stop codes: why zudll_run returned (see zudll_run). */
enum zu_stop_code {
  ZU_ENDFILEEND = 1,          /* the program text is exhausted */
  ZU_ENDOPERATORDETECT = 2,   /* END ran */
  ZU_EOLEND = 3,              /* step mode: a program line ended */
  ZU_BREAKPOINTEND = 4,       /* a breakpoint mark "@" */
  ZU_NOLOADEND = 5,           /* nothing is loaded */
  ZU_BREAKBEFOREOPERATOR = 6, /* break before a statement keyword */
  ZU_BREAKAFTEROPERATOR = 7,  /* break after a statement keyword */
  ZU_BUDGETEND = 8,           /* the statement budget is spent (zudll_setbudget) */
  ZU_RETURNEND = 9,           /* the subroutine zudll_gosub called has returned */
  ZU_LINEBREAKEND = 10        /* a line breakpoint (zudll_setlinebreak) */
};

/* Error codes, each with its fixed message (zudll_getmessage). Codes marked
 * "reserved" are never returned; their message is the generic "System
 * error. Please contact your dealer". The messages are kept byte for byte,
 * spelling included. */
enum zu_error_code {
  ZU_E_OK = 0,                    /* "End programm OK": success */
  ZU_E_DIVIDE_BY_ZERO = 1,        /* "Divide by zero" */
  ZU_E_INCOMPATIBLE = 2,          /* "Incompatible operand for this operation" */
  ZU_E_SYNTAX = 3,                /* "Sintax error" */
  ZU_E_MISSING_RPAREN = 4,        /* "Missing ')'" */
  ZU_E_MISSING_PRIMARY = 5,       /* "Missing primary" */
  ZU_E_TOO_LONG = 6,              /* "Too long name or string" */
  ZU_E_UNDEFINED = 7,             /* "Use variable before definition" */
  ZU_E_MISSING_EQ = 8,            /* "Missing '='" */
  ZU_E_READ_STREAM = 9,           /* "Error read input stream"; also: unknown handle */
  ZU_E_DUP_LABEL = 10,            /* "Duplicate label in program" */
  ZU_E_SYSTEM = 11,               /* "System error. Please contact your dealer":
                                     memory exhausted or another runtime failure */
  ZU_E_NO_LABEL = 12,             /* "Label not present in GOTO or GOSUB" */
  ZU_E_IF_COMPARE = 13,           /* "Missing compare operator in operator IF" */
  ZU_E_IF_THEN = 14,              /* "Missing keyword THEN in operator IF" */
  ZU_E_BUSY = 15,                 /* generic system message: a call refused at
                                     this moment (see Busy instances) */
  ZU_E_GOTO_LABEL = 16,           /* "Missing label in GOTO or GOSUB operator
                                     (label must be decimal number)" */
  ZU_E_RETURN_WITHOUT_GOSUB = 17, /* "Not GOSUB operator for this RETURN operator" */
  ZU_E_FOR_COUNTER = 18,          /* "Counter parameter of FOR operator must be
                                     variable or array element" */
  ZU_E_FOR_TO = 19,               /* "Missing keyword TO in operator FOR" */
  ZU_E_RESERVED_20 = 20,
  ZU_E_RESERVED_21 = 21,
  ZU_E_RESERVED_22 = 22,
  ZU_E_BUILTIN_ARGS = 23, /* "Error in parameters built-in function" */
  ZU_E_DIM_NAME = 24,     /* "Missing name array in DIM operator" */
  ZU_E_RESERVED_25 = 25,
  ZU_E_TOO_MANY_DIMS = 26, /* "Too many array dimension" */
  ZU_E_DIM_COMMA = 27,     /* "Missing ',' in DIM operator to separate value" */
  ZU_E_RESERVED_28 = 28,
  ZU_E_DIM_NEGATIVE = 29, /* "Size of array is negative or zero" */
  ZU_E_RESERVED_30 = 30,
  ZU_E_DIM_EMPTY = 31,     /* "Size of array is zero" */
  ZU_E_INDEX_TOO_BIG = 32, /* "Current index of array too big" */
  ZU_E_OPEN_FOR = 33,      /* "Missing keyword FOR in operator OPEN" */
  ZU_E_OPEN_MODE = 34,     /* "Missing mode opened file in operator OPEN" */
  ZU_E_OPEN_AS = 35,       /* "Missing keyword 'AS' or 'FILE' or '#' in
                              operator OPEN" */
  ZU_E_HOST_REFUSED = 36,  /* generic system message: an expression that
                              zudll_evaluate may not let call host functions
                              called one */
  ZU_E_RESERVED_37 = 37,
  ZU_E_FILE_NOT_OPEN = 38, /* "File not open" */
  ZU_E_RESERVED_39 = 39,
  ZU_E_RESERVED_40 = 40,
  ZU_E_TOO_MANY_ARGS = 41, /* "Too many parameters in call function" */
  ZU_E_RESERVED_42 = 42,
  ZU_E_RESERVED_43 = 43,
  ZU_E_RESERVED_44 = 44,
  ZU_E_RESERVED_45 = 45,
  ZU_E_RESERVED_46 = 46,
  ZU_E_RESERVED_47 = 47,
  ZU_E_RESERVED_48 = 48,
  ZU_E_RESERVED_49 = 49,
  ZU_E_NEG_STRING = 50,    /* "Unary minus can not use for string type" */
  ZU_E_ZERO_STRING = 51,   /* "Compare with zero can not use for string type" */
  ZU_E_ARITH_STRING = 52,  /* "Arithmetic operator can not use for string type" */
  ZU_E_COMPARE_KINDS = 53, /* "Can not compare string and digital type" */
  ZU_E_TWO_POINTS = 54,    /* "Error format of float number (is two point
                              in float number)" */
  ZU_E_HEX_FORMAT = 55,    /* "Error format of hex number" */
  ZU_E_POINT_IN_HEX = 56,  /* "Error format of number (is point and 'x'
                              letter in hex number)" */
  ZU_E_NO_QUOTE = 57,      /* "String do not have right quote" */
  ZU_E_DIM_COUNT = 58,     /* "Current count dimension of array is not
                              equal that DIM operator" */
  ZU_E_DIM_TOO_BIG = 59,   /* "One or many current dimension of array is
                              too big" */
  ZU_E_RESERVED_60 = 60,
  ZU_E_RESERVED_61 = 61,
  ZU_E_RESERVED_62 = 62,
  ZU_E_RESERVED_63 = 63,
  ZU_E_PRIMARY_SLOT = 64, /* "Do not clear left in primary (debug error)" */
  ZU_E_CALL_SLOT = 65,    /* "Do not clear left in run user function
                             (debug error)" */
  ZU_E_NO_NEXT = 66,      /* "Do not found NEXT operator for FOR operator" */
  ZU_E_RESERVED_67 = 67,
  ZU_E_RESERVED_68 = 68,
  ZU_E_NEXT_COUNTER = 69,   /* "Parameter of NEXT operator must be variable
                               or array element" */
  ZU_E_NO_ENDIF = 70,       /* "Do not found ELSE or ENDIF operator for IF
                               operator" */
  ZU_E_NO_FOR = 71,         /* "Do not found FOR operator for this NEXT operator" */
  ZU_E_MISSING_LPAREN = 72, /* "Missing '(' in DIM operator or array" */
  ZU_E_FLOAT_TO_STR = 73,   /* "Can not cast float to string" */
  ZU_E_INT_TO_STR = 74,     /* "Can not cast int to string" */
  ZU_E_STR_TO_FLOAT = 75,   /* "Can not cast string to float" */
  ZU_E_STR_TO_INT = 76,     /* "Can not cast string to int" */
  ZU_E_ZERO_INDEX = 77,     /* "Index of array must not be zero" */
  ZU_E_SLOT_BUSY = 78,      /* "Do not clear ptr in setptr for savewrapper
                               (debug error)" */
  ZU_E_DIM_ZERO = 79,       /* "Array dimension less than zero" */
  ZU_E_OPEN_NAME = 80,      /* "Error file name format in OPEN operator" */
  ZU_E_WRITE_STREAM = 81,   /* "Error wrire to output stream" */
  ZU_E_STOP_MESSAGE = 82,   /* "stop message" */
  ZU_E_MEMORY_LIMIT = 83,   /* "Memory limit exceeded" (zudll_setmemorylimit) */
  ZU_E_FILE_ACCESS = 84     /* "File access is disabled" (zudll_setfileaccess) */
};

/* Kind codes of variables and arrays (zudll_typevar, zudll_strlenvar, ...). */
enum zu_kind {
  ZU_KIND_FLOAT = 0,
  ZU_KIND_INT = 1,
  ZU_KIND_STRING = 2,
  ZU_KIND_NONE = 3 /* no such variable or array */
};

/* Lexeme kinds reported by zudll_gettypenextlex. */
enum zu_lex_kind {
  ZU_LEX_PLUS = 0,     /* "+" */
  ZU_LEX_MINUS = 1,    /* "-" */
  ZU_LEX_MUL = 2,      /* "*" */
  ZU_LEX_DIV = 3,      /* "/" */
  ZU_LEX_POW = 4,      /* "^" */
  ZU_LEX_EQ = 5,       /* "=" */
  ZU_LEX_LPAREN = 6,   /* "(" */
  ZU_LEX_RPAREN = 7,   /* ")" */
  ZU_LEX_STRING = 8,   /* a string in quotes */
  ZU_LEX_SEMI = 9,     /* ";" */
  ZU_LEX_COMMA = 10,   /* "," */
  ZU_LEX_EOT = 11,     /* end of the text */
  ZU_LEX_EOL = 12,     /* end of a line */
  ZU_LEX_LT = 13,      /* "<" */
  ZU_LEX_GT = 14,      /* ">" */
  ZU_LEX_HASH = 15,    /* "#" */
  ZU_LEX_AT = 16,      /* "@", a breakpoint mark */
  ZU_LEX_DEC = 17,     /* a decimal integer */
  ZU_LEX_HEX = 18,     /* a hexadecimal number */
  ZU_LEX_FLOAT = 19,   /* a float number */
  ZU_LEX_FUNC = 20,    /* a function name */
  ZU_LEX_KEYWORD = 21, /* a statement keyword */
  ZU_LEX_SCALAR = 22,  /* a scalar variable */
  ZU_LEX_ARRAY = 23,   /* an array */
  ZU_LEX_NEWNAME = 24, /* a name that is nothing yet */
  ZU_LEX_OTHER = 25    /* anything else */
};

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
                                      const int *descri, const int *descrc, const float *parf,
                                      const int *pari, const char *parc);

/*
 * Output functions (zudll_setoutfn, zudll_setoutlines). The library calls
 * fn(userdata, text, length) with each piece of text PRINT writes to the
 * console, the moment it is written (zudll_setoutfn), or with each whole
 * line (zudll_setoutlines): `length` bytes at `text` (length >= 1), not
 * NUL-terminated.
 * `text` is the library's and valid only during the call; copy what you
 * keep. `userdata` is the pointer given to zudll_setoutfn. The function is called during zudll_run
 * on the run's thread; it may use the interface on the instance as a host
 * function may (see Busy instances), and must return normally (a C++ host
 * must not let an exception leave it).
 */
typedef void (*zudll_outfn)(void *userdata, const char *text, int length);

/*
 * Input functions (zudll_setinfn). The library calls fn(userdata, buffer,
 * size) when INPUT without a channel must consume a character and the text
 * given so far is used up. The function stores up to `size` bytes (size is
 * 4096) at `buffer`, no NUL needed, and returns how many it stored; 0 or
 * less means the input has ended: INPUT then assigns nothing more, the
 * program goes on, and the function is never called again. Give one line at
 * a time, with its line end: the library never asks merely to look past a
 * line end, so an INPUT answered by a line completes as soon as the line is
 * there, and the next line is asked for only when a variable still waits
 * for a value (INPUT A, B answered by 3 and 4 on two lines). A piece that
 * does not end with a line end is taken as the start of a longer line, and
 * its continuation is asked for at once. As in any text, a quoted string
 * runs on over line ends until its closing quote (more lines are asked
 * for), and fails with 57 "String do not have right quote" only at the end
 * of the input.
 * The function is called during zudll_run on the run's thread and may use
 * the interface on the instance as a host function may (see Busy
 * instances); it must return normally.
 */
typedef int (*zudll_infn)(void *userdata, char *buffer, int size);

/* ---- Instance lifecycle and program control ---------------------------- */

/* Creates an instance: no program, the 22 statement keywords, the 18 built-in
 * functions, console output on the process's standard output and console
 * input from its standard input. Returns the new handle, or 0 when the
 * instance could not be built (memory exhausted).
 * An instance compiles a statement that runs a second time into a form it
 * runs instead of reading the text while the tables the statement uses are
 * unchanged; nothing a host or program can observe differs. Under a memory
 * limit the forms have an allowance of their own as large as the limit. */
ZULIB_API zudll_handle zudll_create(void);

/* Destroys an instance and everything it owns: hands a line begun to an
 * output function of zudll_setoutlines, closes its files and its console
 * file (their output complete), forgets its variables and functions.
 * Afterwards the handle is unknown to every function. Returns 0 with
 * *deleted = 1 when h was live, 0 with *deleted = 0 for 0 or an unknown
 * handle (harmless; other instances are untouched). Returns 81 "Error wrire
 * to output stream" with *deleted = 1 when a file channel's or the console
 * file's final write failed (a full disk, say) and no call reported that
 * loss before: the instance is gone all the same, but output the program
 * wrote was lost.
 * From inside a callback on h it is refused: 15 with *deleted = 0; delete
 * after zudll_run has returned. When the last instance goes, the memory the
 * library kept for reuse goes back to the allocator (and, on glibc, its free
 * pages to the system). */
ZULIB_API int zudll_delete(zudll_handle h, int *deleted);

/* Loads the program file `filename`, read in binary mode, whole, at this
 * call (the file may change or go afterwards). A file that cannot be opened
 * or read (a directory, for one), and a null name, load as an empty program:
 * the call returns 0 and the first run returns stop code 1. The load
 * collects the labels and the DATA items and positions the program at its
 * start; it always discards labels, FOR loops and GOSUB returns of the
 * previous program, and with clearall nonzero also its variables, arrays,
 * open file channels and DATA items.
 * Host functions and console redirections survive every load.
 * Returns 0; 9 unknown handle; 15 from inside a callback; 10 "Duplicate
 * label in program" or a lexical error (6, 54, 55, 56, 57) found anywhere in
 * the text; 11 when memory ran out. After a failed load nothing is loaded
 * (runs return stop code 5) until a load succeeds. With clearall nonzero it
 * may also return 81 "Error wrire to output stream": a file channel it
 * closed lost output in its final write; the program is loaded all the same
 * and runs. */
ZULIB_API int zudll_load(zudll_handle h, const char *filename, int clearall);

/* Loads a program from memory: `length` bytes of `text`, or up to its NUL
 * when length is 0 or below; a null text is an empty program. The text is
 * copied during the call; the host may change or free it afterwards.
 * Otherwise as zudll_load, with the same return codes. */
ZULIB_API int zudll_load1(zudll_handle h, const char *text, int length, int clearall);

/* Runs the loaded program until it stops, on the calling thread; host
 * functions are called back during the run. Returns 0 and the reason in
 * *stopcode:
 *   1 ZU_ENDFILEEND           the text is exhausted (again 1 on the next run);
 *   2 ZU_ENDOPERATORDETECT    END ran (every run returns 2 until a new load);
 *   3 ZU_EOLEND               step mode is on and a line ended;
 *   4 ZU_BREAKPOINTEND        the run met a breakpoint mark "@";
 *   5 ZU_NOLOADEND            nothing is loaded;
 *   6 ZU_BREAKBEFOREOPERATOR  the next statement's keyword has break-before;
 *                             it has not run (the next run runs it);
 *   7 ZU_BREAKAFTEROPERATOR   the statement just run had break-after;
 *   8 ZU_BUDGETEND            the run executed the statement budget set with
 *                             zudll_setbudget; the next statement has not run;
 *   9 ZU_RETURNEND            the subroutine a zudll_gosub called, and left
 *                             pending at one of the stops above, has returned
 *                             (see zudll_gosub);
 *  10 ZU_LINEBREAKEND         the run came to the first statement of a line
 *                             with a breakpoint (zudll_setlinebreak); it has
 *                             not run (the next run runs it).
 * After 3, 4, 6, 7, 8 and 10 the next run continues where this one stopped.
 * An error ends the run: its code (1..84) is returned and *stopcode is 0;
 * what the failing statement did before the error stays done, and a further
 * run goes on from wherever the error left the program (zudll_skipline
 * moves it on to the next line; load again to start over).
 * As the run returns, the console file (zudll_setout1) has its output
 * written; when that write fails, or a write to it failed unreported during
 * the run, a run that would have succeeded returns 81 with *stopcode 0 (the
 * program stands where it stopped; the loss is reported once). After stop
 * codes 1, 2 and 5 and after an error, an output function of
 * zudll_setoutlines gets the line begun. Returns 9 for an unknown handle
 * (stop code untouched), and 15 with *stopcode = 0 when called from inside a
 * callback (runs do not nest). */
ZULIB_API int zudll_run(zudll_handle h, int *stopcode);

/* Calls the loaded program's subroutine at `label` (its decimal text exactly
 * as the program writes it at the start of a line: "100"; "0100" is another
 * label) as a GOSUB would, and runs it until its matching RETURN has run:
 * returns 0 with *stopcode = 9 (ZU_RETURNEND). It is an event handler's
 * call: the program's variables (zudll_writevar1.. before, zudll_readvar1..
 * after) are its arguments and results. Everything a run obeys applies
 * inside it: breakpoint marks, step mode, keyword breaks, the budget, the
 * memory limit, the file access; it returns the same stop codes and errors
 * as zudll_run, and settles the console output as zudll_run does.
 *
 * The main program. Before the call the program stands where its last run
 * (or load) left it; the call saves that place (the read position, and the
 * stop before a keyword that the next run will run), pushes its own return
 * point on the GOSUB stack above the program's, and puts the place back
 * when its RETURN has run, so that the next zudll_run goes on exactly where
 * the main program stopped. The call shares everything else with the
 * program, as a GOSUB does: variables, arrays, file channels, DATA
 * position, and FOR loops (a handler that runs FOR on the counter of a loop
 * the main program is inside replaces that loop's record: give handlers
 * counters of their own). The subroutine's own GOSUBs nest above the call's
 * return point; a RETURN with no GOSUB of the subroutine's left returns from
 * the call, and the call's end is then the stop (a break after RETURN does
 * not stop there first).
 *
 * A stop inside. When the call stops before its RETURN (codes 3, 4, 6, 7,
 * 8), it stays pending: the host may read variables and the place
 * (zudll_getstoppos), and zudll_run goes on with the subroutine; the run in
 * which its RETURN runs returns stop code 9, and the next zudll_run goes on
 * with the main program. zudll_gosub on a pending call calls a subroutine
 * inside it: calls nest, each returning to where the one below stood.
 * An error inside the call ends it: zudll_gosub (or the zudll_run that went
 * on with it) returns the error with *stopcode = 0, zudll_geterrorpos and
 * zudll_getlastmessage tell where and why, the subroutine's GOSUB returns
 * are dropped and the program stands where it stood before the call, ready
 * for the next call or run (zudll_skipline has nothing to skip). END inside
 * ends the program: stop code 2, no call pending. STOP, a load and
 * zudll_clrtabl empty the GOSUB stack and so forget pending calls with their
 * saved places: the run goes on from where it is.
 *
 * Returns 0 (stop code in *stopcode); 5 as *stopcode when nothing is loaded;
 * 9 for an unknown handle (stopcode untouched); 16 "Missing label in GOTO or
 * GOSUB operator (label must be decimal number)" for a null, empty or
 * non-decimal label and 12 "Label not present in GOTO or GOSUB" for a label
 * the program does not have (both with *stopcode = 0, nothing run and
 * nothing changed; after an END or STOP the program has no labels until it
 * is loaded again); 11 when the GOSUB stack is 1000000 deep; 83 when the
 * return point passes the memory limit; 15 with *stopcode = 0 from inside a
 * callback (a host function or output function cannot call a subroutine:
 * the statement in progress owns the program's place); any error of the
 * subroutine's statements. The label text is read during the call only. */
ZULIB_API int zudll_gosub(zudll_handle h, const char *label, int *stopcode);

/* Goes on after an error: when the last zudll_run failed in the main
 * program, moves the program to the end of the line where the error arose
 * (zudll_geterrorpos), so that the next run goes on with the next line.
 * What the failed statement did stays done; variables, FOR loops and GOSUB
 * returns are as the error left them. Clears the error's place (as a
 * successful run would: zudll_geterrorpos gives 0 0 and zudll_getstoppos
 * the new place). Returns 0; 9 for an unknown handle; 15 when there is no
 * such error to go on from (the last load or run succeeded, it was a load,
 * the error ended a zudll_gosub call, or zudll_skipline already moved on)
 * and from inside a callback, changing nothing. */
ZULIB_API int zudll_skipline(zudll_handle h);

/* One pointer per instance for the host's own use (its session object, say),
 * typically fetched with zudll_getuserdata(h) inside a host function. The
 * library never reads, writes or frees what it points to, and keeps it
 * across loads, runs and clearing; it is null after zudll_create. May be
 * called at any time, also from inside a callback. Returns 0, or 9 for an
 * unknown handle (nothing is stored). */
ZULIB_API int zudll_setuserdata(zudll_handle h, void *userdata);
/* The pointer last given to zudll_setuserdata for h; null when none was
 * given and for an unknown handle. */
ZULIB_API void *zudll_getuserdata(zudll_handle h);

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

/* The message of an error code 0..84 (0 is "End programm OK"); any other
 * code gives "Unknown error code". The text is static and read-only. */
ZULIB_API const char *zudll_getmessage(int code);

/* The message of the last failed zudll_load, zudll_load1, zudll_run or
 * zudll_gosub of h: the text a host function gave with zudll_raiseerror, or
 * else zudll_getmessage of the code; "" when that load or run succeeded,
 * before any, and for an unknown handle. The text is the library's,
 * read-only, and valid until the next load, run or call of h, or its
 * deletion. */
ZULIB_API const char *zudll_getlastmessage(zudll_handle h);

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

/* ---- Limits for programs the host does not trust ------------------------ */

/*
 * A host that runs programs written by others bounds each instance: how many
 * statements a run executes, how much memory the program's data holds, and
 * whether the program may open and delete files. Each limit belongs to one
 * instance, starts off (no limit, all file access), survives loads and runs,
 * and may be changed at any time while h is live, also from inside a
 * callback. The calls refuse a value outside their range with 23 (the
 * generic code for a wrong argument) and change nothing.
 */

/* Stop code ZU_BUDGETEND (8) and error codes ZU_E_MEMORY_LIMIT (83) and
 * ZU_E_FILE_ACCESS (84) are in the enums above. The modes of
 * zudll_setfileaccess: */
enum zu_file_access {
  ZU_FILES_ALL = 0,     /* OPEN and KILL as usual */
  ZU_FILES_NONE = 1,    /* OPEN and KILL raise 84 */
  ZU_FILES_READONLY = 2 /* OPEN FOR INPUT only; OUTPUT and KILL raise 84 */
};

/* The statement budget: a run that has executed n statements stops with
 * stop code 8 (ZU_BUDGETEND) on the statement after them, which has not run;
 * the next zudll_run goes on from there with a fresh budget of n. A
 * statement is a keyword statement (PRINT, GOTO, NEXT, ...), an assignment
 * or a call; line ends, labels and the statements skipped by IF or FOR are
 * not counted. A run that reaches another stop first returns that one, so a
 * program of n statements run with budget n ends normally. n = 0 means no
 * budget (the default). Calling it during a run sets the budget of the next
 * run. Lets a host time-slice many instances on one thread and stop a
 * program that loops forever (10 GOTO 10, FOR I = 1 TO 2 STEP 0). Returns 0;
 * 9 for an unknown handle; 23 for n < 0. */
ZULIB_API int zudll_setbudget(zudll_handle h, long long n);

/* The memory limit: the bytes that the instance's variables, arrays,
 * strings, FOR loops, GOSUB returns, open file channels and the values of
 * expressions and host calls being evaluated may hold together; 0 means none
 * (the default). A statement (or a host call such as zudll_writevar3 or
 * zudll_createarray) that would pass it fails with 83 "Memory limit
 * exceeded" before taking the memory; what the program holds stays as it
 * was, and the instance stays usable: freeing (a load with clearall,
 * zudll_clrtabl, STOP, END, RETURN) makes room again. Replacing an array
 * needs room for the old and the new one while the new one is built.
 * The count is an estimate per object, made when the object is created or
 * grows; on a 64-bit system: 152 bytes and the name per scalar variable (176
 * for a string variable); 200 bytes, the name and 8 per dimension per array,
 * plus 4 bytes per number element (16 for a string element, and 17 bytes
 * plus the length for the text it holds); 17 bytes plus the length per
 * string value, whether it is held by a variable, a FOR loop or an
 * expression being evaluated; 48 bytes per GOSUB return; 216
 * bytes and the counter's name per FOR loop; 8816 bytes per open file
 * channel (its stream and buffer); the string arguments of a call being
 * made. Measured against the allocator, these figures are within 10% of
 * what the objects really take. Not counted: the program text and what the
 * load derives from it (labels, DATA items), host functions, and the
 * library's fixed per-instance state (about 20 KB). A limit below what the
 * instance already holds refuses all growth until enough is freed. Returns
 * 0; 9 for an unknown handle; 23 for bytes < 0. */
ZULIB_API int zudll_setmemorylimit(zudll_handle h, long long bytes);

/* What OPEN and KILL may do: ZU_FILES_ALL (0, the default), ZU_FILES_NONE (1:
 * every OPEN and KILL fails with 84 "File access is disabled") or
 * ZU_FILES_READONLY (2: OPEN FOR INPUT works; OPEN FOR OUTPUT and KILL fail
 * with 84). A refused OPEN opens nothing and leaves a channel of that number
 * as it was; a refused KILL deletes nothing. Channels already open stay
 * usable. The host's own calls (zudll_load, zudll_setout1, zudll_setin1) are
 * not affected. Returns 0; 9 for an unknown handle; 23 for another mode. */
ZULIB_API int zudll_setfileaccess(zudll_handle h, int mode);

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
 * valid until the run returns. Returns 0, 9, or 81 when the console file it
 * replaces lost output (see zudll_setout1; the buffer is set all the same). */
ZULIB_API int zudll_setout(zudll_handle h, char *buffer, int size);

/* Sends the output of PRINT without a channel to the output function `fn`
 * (see zudll_outfn): every piece of text is handed over as it is written,
 * whole and in order, with no buffer of the library's in between, so
 * nothing is ever cut and no size limit applies. Replaces zudll_setout and
 * zudll_setout1 as the console's output, and is replaced by them (a later
 * zudll_setoutfn replaces it too); zudll_ends still writes into the buffer
 * of the last zudll_setout. A null fn discards the output: PRINT succeeds
 * and nothing is delivered. `userdata` is passed to fn unread. Called from
 * inside a callback (the output function itself included), a PRINT in
 * progress finishes with the previous function. Returns 0, 9 for an unknown
 * handle, 11 when memory is exhausted, or 81 when the console file it
 * replaces lost output (see zudll_setout1; the new output is set all the
 * same). */
ZULIB_API int zudll_setoutfn(zudll_handle h, zudll_outfn fn, void *userdata);

/* As zudll_setoutfn, but fn gets whole lines: each line PRINT completes is
 * handed over once, with its "\n", however many pieces made it. PRINT A; B
 * (a ";" between values) writes them side by side and PRINT A, B puts a TAB
 * between them, on the same line; a PRINT that ends with ";" or "," leaves
 * its line open, for the next PRINT to go on with. The line begun is held
 * by the library and handed over when it is complete; when the program ends
 * or fails (a run or zudll_gosub returning stop code 1, 2 or 5, or an
 * error); when the host asks (zudll_flushout); when the console's output is
 * redirected (zudll_setout, zudll_setout1, zudll_setoutfn, zudll_setoutlines
 * again); and at zudll_delete. It is not handed over at a stop that the
 * program goes on from (codes 3, 4, 6, 7, 8, 9). A line longer than 65536
 * bytes is handed over in pieces of 65536 bytes, so the library never holds
 * more. Returns as zudll_setoutfn. */
ZULIB_API int zudll_setoutlines(zudll_handle h, zudll_outfn fn, void *userdata);

/* Writes out what the console holds: the line begun for an output function
 * of zudll_setoutlines, which gets it now, and the buffer of the console
 * file of zudll_setout1. Between runs, or from inside a callback. Returns 0,
 * 9 for an unknown handle, or 81 when the console file lost output (it is
 * reported once). */
ZULIB_API int zudll_flushout(zudll_handle h);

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

/* Takes the input of INPUT without a channel from the input function `fn`
 * (see zudll_infn), asked for text as INPUT needs it; what one INPUT leaves
 * unread of a line the next one reads. Replaces zudll_setin and
 * zudll_setin1 as the console's input and is replaced by them (or by
 * another zudll_setinfn, which starts afresh). A null fn is an input that
 * has ended. `userdata` is passed to fn unread. Returns 0, 9 for an unknown
 * handle, or 11 when memory is exhausted. */
ZULIB_API int zudll_setinfn(zudll_handle h, zudll_infn fn, void *userdata);

/* Sends the output of PRINT without a channel to the file `filename`, opened
 * for writing in text mode (created, or emptied). A file opened by an
 * earlier call is closed first, its output complete. A file that cannot be
 * opened (or a null name) is not reported here: the call returns 0 and the
 * first value PRINT writes fails with 81. Output to the console file is
 * never lost silently: a write that fails (a full disk, /dev/full) makes
 * the next value PRINT writes fail with 81; what the file still holds is
 * written as each run returns (zudll_run, zudll_gosub), when this file is
 * replaced (zudll_setout, zudll_setoutfn, zudll_setoutlines, zudll_setout1
 * again), at zudll_flushout and at zudll_delete, and a loss found there
 * makes that call return 81 (once per file). Returns 0; 9; or 81 when the
 * file this call closes lost output (the new file is opened all the same). */
ZULIB_API int zudll_setout1(zudll_handle h, const char *filename);

/* Takes the input of INPUT without a channel from the file `filename`,
 * opened in binary mode; an earlier input file is closed first. A file that
 * cannot be opened or read (a directory, a null name) reads as empty: INPUT
 * assigns nothing and raises no error. Returns 0, or 9. */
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

/* Reads the next lexeme of the program text and gives its kind in *type
 * (named in enum zu_lex_kind):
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
 * buffer gets "". Before any load every non-null buffer gets "". After a
 * load or run that returned an error (until the next load or run), the
 * lines are those around the error's place instead (zudll_geterrorpos), and
 * every buffer gets its own line whether the others are null or not:
 * `current` the line of the error, `before` the line before it ("" when the
 * error is on line 1) and `after` the line after it. The read position
 * is unchanged afterwards. Returns 0, or 9. */
ZULIB_API int zudll_loadbreakstr(zudll_handle h, int size, char *before, char *current,
                                 char *after);

/* Where the last zudll_load, zudll_load1 or zudll_run of the instance
 * failed: *line and *column (both from 1) of the lexeme where the error
 * arose. Lines are counted as the lexer counts them (CR LF, LF CR, a lone CR
 * and a lone LF each end one line); columns count bytes from 1, a TAB as
 * one. An error found at the end of a line (an expression cut short) is at
 * the column just after the line's last character; a failed operation
 * (divide by zero, a string in arithmetic) is at its operator; an IF
 * without ENDIF (70) or a FOR without NEXT (66) at the end of the IF's or
 * FOR's line. An error of INPUT or READ is at the statement's variable
 * list, since the value that failed is not program text. Both are 0 when
 * the last load or run succeeded, before any load or run, and after a load
 * of an empty program. Each zudll_load, zudll_load1 and zudll_run clears
 * them as it begins, and so does zudll_gosub; zudll_skipline clears them;
 * no other call changes them. Returns 0 or, for an
 * unknown handle, 9 with nothing written. What each code means and what
 * causes it: docs/language.md. */
ZULIB_API int zudll_geterrorpos(zudll_handle h, int *line, int *column);

/* Where the program stands, for a host that shows a cursor: *line and
 * *column (both from 1, counted as zudll_geterrorpos counts them) of the
 * first lexeme the next run will read, blanks passed over. After stop code
 * 6 and 8 that is the statement that has not run yet; after 7 and 2 what
 * follows the statement just run (at a line's end: the column after its
 * last character); after 3 the start of the next line; after 4 what
 * follows the "@" mark; after 1 the end of the text; after 9 where the
 * main program stands; after a load the program's first lexeme. After a
 * failed load or run it is the error's place, as zudll_geterrorpos gives.
 * Both are 0 before any load and when nothing is loaded. From inside a
 * callback it gives the place of the last stop, not of the statement in
 * progress. Returns 0, or 9 for an unknown handle (nothing written). */
ZULIB_API int zudll_getstoppos(zudll_handle h, int *line, int *column);

/* ---- Variables and arrays by name -------------------------------------- */

/*
 * Kind codes (enum zu_kind): 0 float, 1 integer, 2 string, 3 no such
 * variable or array.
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
 * Cost: a plain name ("X", no index list) is found without reading it as
 * text, and a name passed again at the same address (a literal, a string
 * the host keeps) is found without a lookup while no variable, array or
 * function has been created, replaced or cleared since; the text there is
 * compared on every call, so a reused buffer is safe. An index list in
 * program text is read by the lexer each call: in a loop, prefer the exact
 * name with indices. The embedding guide gives the figures.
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
 * of 0, or more than 16777216 elements in all; 11 when memory cannot be
 * had; 26 for more than 20 dimensions; 15 from inside a callback when an
 * array of that name exists (a new name works). On any error an existing
 * array of that name is left unchanged, its values included. */
ZULIB_API int zudll_createarray(zudll_handle h, const char *name, int count, const unsigned *dims);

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
ZULIB_API int zudll_writevar2(zudll_handle h, const char *name, int value, const unsigned *indices,
                              int *ok);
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
ZULIB_API int zudll_readvar2(zudll_handle h, const char *name, int *value, const unsigned *indices,
                             int *ok);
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
 * or 15 from inside a callback; 81 "Error wrire to output stream" when a
 * channel's final write failed: everything is cleared all the same, but
 * output the program wrote was lost. */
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
 * when memory is exhausted; a function of that name then stays as it was. */
ZULIB_API int zudll_setfun1(zudll_handle h, const char *name, zudll_userfun1 fn, int *replaced);
ZULIB_API int zudll_setfun2(zudll_handle h, const char *name, zudll_userfun2 fn, int *replaced);
ZULIB_API int zudll_setfun3(zudll_handle h, const char *name, zudll_userfun3 fn, int flag,
                            int *replaced);

/* Removes the function with exactly this name (cut to 4095 characters as at
 * registration), built-in or registered: *deleted = 1, or 0 when there is
 * none. Afterwards the name is an unknown name in program text. May be
 * called from inside a callback, as zudll_setfun1. Returns 0, or 9. */
ZULIB_API int zudll_delfun(zudll_handle h, const char *name, int *deleted);

/* Called by a host function during its call, makes that call fail with
 * `code` (any code of zu_error_code but ZU_E_OK) as soon as the callback
 * returns: the program sees exactly what a built-in function's error would
 * do at the same place. The callback's result is discarded (a flag-1 string
 * result is still freed); the statement ends there, what it did before the
 * call stays done (output already printed is kept), and zudll_run returns
 * `code` with stop code 0, or the variable function whose index expression
 * made the call returns it. A later run continues from where the error left
 * the program, as after any error. Calling it again during the same
 * callback replaces the code. A host function called inside another one's
 * call (through an index expression) fails only its own call.
 * Returns 0; 9 for an unknown handle; 23 "Error in parameters built-in
 * function" for a code that is no error code (0, negative, beyond the
 * table); 15 when no host function of h is being called (between runs, or
 * from an output function). Nothing is recorded on any of these. */
ZULIB_API int zudll_seterror(zudll_handle h, int code);

/* As zudll_seterror, with a message in the host's own words, as the
 * scripting hosts' "raise an error" calls: the call fails with `code`, and
 * `text` is the message of that error where a host reads it
 * (zudll_getlastmessage, zurun's report "PROGRAM:LINE:COLUMN: text"); the
 * code keeps its meaning for a host that tests it. Name the function and
 * the argument in it ("SQRT%: argument 1 must not be negative"). The text
 * is copied during the call, ends at its first line end (CR or LF), and
 * keeps at most 1023 characters; a null or empty text leaves the code's own
 * message. A later zudll_seterror or zudll_raiseerror in the same callback
 * replaces code and text. Returns as zudll_seterror, and 11 when memory is
 * exhausted (nothing recorded). */
ZULIB_API int zudll_raiseerror(zudll_handle h, int code, const char *text);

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

/* ---- Checking a program without running it ------------------------------ */

/* Codes of the checker's warnings (zudll_check). Its errors carry the code
 * (1..84) that loading the text would return. */
enum zu_check_code {
  ZU_W_THEN_NUMBER = 201,      /* THEN 240 or ELSE 240: the number is read as
                                  a label, so nothing jumps */
  ZU_W_PRINT_RUNS_ON = 202,    /* PRINT X Y = 1: PRINT takes what looks like
                                  the next statement as more to print */
  ZU_W_NEXT_LIST = 203,        /* NEXT J, I: NEXT takes one counter */
  ZU_W_NO_ENDIF = 204,         /* a block IF (THEN ends its line) no ENDIF closes */
  ZU_W_NO_LABEL = 205,         /* GOTO or GOSUB to a label no line has */
  ZU_W_FIRST_LINE_LABEL = 206, /* a number at the start of the first line,
                                  which cannot have a label */
  ZU_W_REM_WORDS = 207,        /* words in a REM that fail the load (AHL'S, ...) */
  ZU_W_FOREIGN = 208,          /* DEF, WHILE and other BASICs' statements, a
                                  lower-case keyword, ':' between statements */
  ZU_W_ELSE_SINGLE_LINE = 209, /* ELSE after a single-line IF */
  ZU_W_STRING_LIBRARY = 210,   /* MID$(...) and the other string-library
                                  functions called while the library is off */
  ZU_W_NEVER_ASSIGNED = 211    /* a scalar the program reads but assigns
                                  nowhere (INPUT and READ assign), which is
                                  not the host's: a misspelling, most often.
                                  A program declares the variables its host
                                  sets with a comment line REM HOST A%, B$;
                                  a host checks with zudll_checkinstance */
};

/* Called once per finding, in the order of their places: `line` and
 * `column` from 1 (counted as zudll_geterrorpos counts them), `code` (an
 * error code 1..84, or a warning code 201 and above) and a one-line English
 * `message`, the library's and valid only during the call. */
typedef void (*zudll_checkfn)(void *userdata, int line, int column, int code, const char *message);

/* Checks a program text without running it and without any instance:
 * `length` bytes of `text`, or up to its NUL when length is 0 or below (a
 * null text is empty). Reports what loading it would refuse (a lexical
 * error, a duplicate label: at most one error, as the load stops at the
 * first) and the warnings of enum zu_check_code, each to fn(userdata, ...)
 * (a null fn only counts). Any bytes are accepted; nothing of the program
 * runs, no file is touched. *errors and *warnings receive the counts.
 * The warnings come from each line's lexemes read on their own, by the
 * load's rules: a string that runs over a line end is not followed into the
 * next line (but a string opened in a REM is), and host functions are not
 * known. Warnings never count as errors. Returns 0, or 11 when memory is
 * exhausted (counts untouched). */
ZULIB_API int zudll_check(const char *text, int length, zudll_checkfn fn, void *userdata,
                          int *errors, int *warnings);

/* The same check against what instance h provides, for a host that checks
 * the program it is about to load: the host functions registered on h (the
 * string library's too, once zudll_openstrings ran) are known functions,
 * and the variables and arrays that exist on h (made with zudll_createvar,
 * zudll_createarray or a zudll_writevar call) may be read by the program
 * without assigning them. Nothing of h changes. Returns 0, 9 for an unknown
 * handle, or 11 when memory is exhausted. */
ZULIB_API int zudll_checkinstance(zudll_handle h, const char *text, int length, zudll_checkfn fn,
                                  void *userdata, int *errors, int *warnings);

/* ---- The string library ------------------------------------------------- */

/* Registers the string and formatting functions below on instance h, as
 * host functions (zudll_setfun1..3; any of them can be replaced or deleted
 * like one). Off until this call, so a program means what it meant without
 * them; once on, the names are function names, which are looked up before
 * variables: a program variable LEFT$ then reads as the function.
 *   MID$(s$, start [, count])  the count characters from position start
 *                              (from 1; all the rest without count)
 *   LEFT$(s$, n), RIGHT$(s$, n)  the first, last n characters
 *   CHR$(code)                 the character of code 0..255
 *   ASC%(s$)                   the code 0..255 of the first character
 *   INSTR%(s$, find$ [, start])  the position of find$ in s$ from start
 *                              (from 1), 0 when absent
 *   SPACE$(n)                  n blanks
 *   STRING$(n, c$ or code)     n copies of a character
 *   UCASE$(s$), LCASE$(s$)     upper, lower case (ASCII letters)
 *   PAD$(value, width)         the value (a string, or a number written as
 *                              PRINT writes it) padded with blanks to width
 *                              characters, on the right; a negative width
 *                              pads on the left (right-aligns); never cut
 * Wrong argument kinds or counts, a negative count or length, a position
 * below 1, a code outside 0..255 and a result over 4095 characters raise
 * 23 "Error in parameters built-in function" at the call. Returns 0, 9 for
 * an unknown handle, or 11 when memory is exhausted. */
ZULIB_API int zudll_openstrings(zudll_handle h);

/* ---- The classic library ------------------------------------------------ */

/* Registers on instance h the functions that programs converted from classic
 * line-numbered BASIC call (zurun --classic writes such programs), as host
 * functions like the string library's; off until this call. They keep, per
 * instance, the print column, a random sequence, the answers of the INPUT
 * being read and the DATA items:
 *   CTXT$(s$), CNUM$(x)        s$, and x in the classic format (a blank or
 *                              "-", six significant digits, a blank after),
 *                              as text to print; both move the column
 *   CTAB$(n), CSPC$(n), CZONE$()  blanks to column n, n blanks, blanks to
 *                              the next print zone (14 columns wide)
 *   CEOL$()                    "" for the line end PRINT writes: column 0
 *   CPOS()                     the column, from 0
 *   CBREAK$(n)                 STOP's report "BREAK IN n" on a new line
 *   CSTR$(x), CVAL(s$)         STR$ and VAL of classic BASIC
 *   CINT(x), CTAN(x)           x rounded down; the tangent
 *   CRND(x), CRANDOMIZE([n])   RND: x > 0 the next number (0 to below 1),
 *                              0 the last again, x < 0 the sequence x names;
 *                              the sequence n names, or one from the clock
 *   CCMP%(a$, b$)              -1, 0 or 1: a$ before, equal to, after b$
 *   CINPUT$(kinds$, prompt$), CDONE%(), CIN(k), CIN$(k)
 *                              one INPUT line read through `input` (a
 *                              zudll_infn, asked for one byte at a time;
 *                              null reads as an ended input), the text to
 *                              print next ("?? ", "?REDO FROM START"),
 *                              whether the answers are complete (1), wanted
 *                              again (0) or the input ended (-1), answer k
 *   CDATA(item$, ...), CREAD(), CREAD$(), CRESTORE()
 *                              DATA items as written, READ, RESTORE
 *   CERROR(code, message$)     fails the call with code and message: the
 *                              classic errors a converted program meets
 * A call that cannot be served raises 23 (9 out of DATA, 52 a DATA item that
 * is no number) with a message naming the function. Calling it again starts
 * the instance's classic state afresh. Returns 0, 9 for an unknown handle,
 * or 11 when memory is exhausted. */
ZULIB_API int zudll_openclassic(zudll_handle h, zudll_infn input, void *userdata);

/* ---- Debugging ------------------------------------------------------------ */

/* What a debugger needs beside the stops above: breakpoints by line, the
 * frames of the GOSUB stack, the names of the variables and arrays, and the
 * value of an expression written as text. zudap (docs/debugging.md) is a
 * Debug Adapter Protocol server made of these calls and no others. */

/* Sets (on nonzero) or clears (on 0) the breakpoint of a line of the loaded
 * program (lines from 1, counted as zudll_getstoppos counts them). A run that
 * comes to the line's first statement (after its label, if it has one)
 * stops before it with stop code 10 (ZU_LINEBREAKEND), the statement not
 * run; the next run runs it. It stops there each time it comes to it again
 * (a loop that goes back to the line stops on every pass); a statement
 * reached in the middle of a line (a RETURN, a NEXT back to a FOR on the
 * same line) is not the line's first and does not stop. A line breakpoint
 * is met before a keyword's break before (stop code 6) on the same
 * statement, and after the budget (8). Breakpoints belong to the loaded
 * program: a load clears them all. A run with none set pays nothing for
 * them. *found = 1 when the line has a statement to stop before and the
 * breakpoint was set or cleared; 0 when it has none (a blank line, a label
 * alone, a line past the end, a line below 1, nothing loaded), and nothing
 * changes. Returns 0; 9 for an unknown handle (nothing written); 15 with
 * *found = 0 from inside a callback (finding the lines reads the program
 * text, which the run in progress owns); 11 when memory is exhausted. */
ZULIB_API int zudll_setlinebreak(zudll_handle h, int line, int on, int *found);

/* Clears every line breakpoint. Returns 0, or 9 for an unknown handle. It
 * may be called from inside a callback. */
ZULIB_API int zudll_clearlinebreaks(zudll_handle h);

/* The number of frames: 0 when nothing is loaded; otherwise 1 (where the
 * program stands) and one for each GOSUB return waiting on the stack,
 * those of subroutines the host called with zudll_gosub included. Returns
 * 0, or 9 for an unknown handle (nothing written). */
ZULIB_API int zudll_getframecount(zudll_handle h, int *count);

/* One frame, innermost first: depth 0 is where the program stands (*line
 * and *column as zudll_getstoppos gives them) with *kind = 0; depth 1 is
 * the newest GOSUB return, depth 2 the one below it, and so on, each with
 * the line and column of the return point (just after the GOSUB statement,
 * so its line is the GOSUB's) and *kind = 1, or *kind = 2 for the return
 * point of a zudll_gosub call (the line is where the program stood when the
 * host called; frames above it are the called subroutine's). Returns 0; 9
 * for an unknown handle; 23 (ZU_E_BUILTIN_ARGS) for a depth below 0 or not
 * below zudll_getframecount's count, nothing written. */
ZULIB_API int zudll_getframe(zudll_handle h, int depth, int *line, int *column, int *kind);

/* Called by zudll_walknames once per name: the instance, the name (the
 * library's, valid during the call only), the kind of the value (0 float,
 * 1 integer, 2 string) and 0 for a scalar or the array's number of
 * dimensions; `data` as given to zudll_walknames. Nonzero ends the walk. */
typedef int (*zudll_namefn)(zudll_handle h, const char *name, int kind, int dims, void *data);

/* Walks the names of the instance's scalar variables (tables 1), arrays
 * (2) or both (3, scalars first), each group in byte order of the names.
 * The names are copied before the first call, so the function may use the
 * whole interface on the instance (read values, create or clear names: the
 * walk goes on over the names it copied). Returns 0 (also when fn ended the
 * walk); 9 for an unknown handle; 23 (ZU_E_BUILTIN_ARGS) for tables outside
 * 1..3 or a null fn, nothing called; 11 when memory is exhausted. */
ZULIB_API int zudll_walknames(zudll_handle h, int tables, zudll_namefn fn, void *data);

/* The value of an expression given as text (the whole text is one
 * expression of the language, as a PRINT item or an IF condition would
 * read it: "A% * 2 + LEN%(B$)", "X > 3"; a comparison gives the integer 1
 * or 0). *kind = 0, 1 or 2; the value as text into `buffer` (a number
 * written as PRINT writes it, a string as it is), at most size - 1 bytes
 * and a NUL (nothing written when buffer is null or size below 1), and
 * *length = the whole text's length, so that a short buffer can be sized
 * and the call made again. The expression is evaluated with the program's
 * variables, arrays and functions; it changes nothing of the program's
 * state: it creates no name (a new one raises 7), the numbers RND gives
 * the program are not moved on, the run's place is not touched. Only a
 * host function can change something, and with hostcalls 0 calling one
 * raises 36 (ZU_E_HOST_REFUSED) instead (the built-ins are not host
 * functions); with hostcalls nonzero they are called as during a run. It
 * may be called between runs and from inside a callback. Returns 0; 9 for
 * an unknown handle; any error of the expression (3 "Sintax error" when
 * text follows it, 5 for an empty text, 7 for an unknown name, 36 as
 * above, and the errors of its operations and calls), nothing written. */
ZULIB_API int zudll_evaluate(zudll_handle h, const char *text, int hostcalls, char *buffer,
                             int size, int *kind, int *length);

#ifdef __cplusplus
}
#endif

#endif /* ZULIB_H */
