/* c_host.c - a host in plain C: two instances, one stepped through a program
 * of comments and breakpoint marks, deleted, while the other keeps working;
 * a host function and variables reached by name from C; user data, an
 * output function and a host function that fails the program; handlers
 * called by label, whole lines, errors in the host's words, the place of a
 * stop and going on after an error. */
#include <stdio.h>
#include <string.h>

#include "zulib.h"

/* Drives the library through its C interface and counts every expectation that does not hold. main
   steps one instance while a second waits, deletes the first, then runs the second. Three further
   scenarios each create, use and delete an instance of their own. The order of calls inside a
   scenario matters, since later checks rely on the position, variables and output that earlier
   calls left behind. The shared failure count decides the exit status. */
static int failures = 0;

/* A failed check is reported and counted but does not stop the run, so one broken step can bring
   further FAIL lines after it. */
static void check(int cond, const char *what) {
  if (!cond) {
    printf("FAIL: %s\n", what);
    failures++;
  }
}

/* DOUBLE(x): twice its first float argument. */
static float twice(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                   const int *descrc, const float *parf, const int *pari, const char *parc) {
  (void)h, (void)argtext, (void)descri, (void)descrc, (void)pari, (void)parc;
  /* descrf[0] is the number of float arguments, so parf[0] is read only when there is one; a call
     without floats gives 0. */
  return descrf[0] > 0 ? 2.0f * parf[0] : 0.0f;
}

static void variables_and_functions(void) {
  static const char program[] = "Y = DOUBLE(X)\nS$ = \"from C\"\n";
  const unsigned sizes[2] = {2, 3};
  const unsigned at[2] = {2, 3};
  const unsigned *dims = NULL;
  char text[8];
  int ok = 0, replaced = -1, stop = 0, count = 0, deleted = 0;
  float y = 0.0f;
  zudll_handle h = zudll_create();
  /* replaced starts at -1, so finding 0 proves that the call wrote it. */
  check(zudll_setfun1(h, "DOUBLE", twice, &replaced) == 0 && replaced == 0, "register DOUBLE");
  check(zudll_load1(h, program, 0, 1) == 0, "load the variables program");
  /* The host's write makes X before the program first reads it; 1.25 doubled is exactly 2.5 in
     binary, so y can be compared with ==. */
  check(zudll_writevar1(h, "X", 1.25f, NULL, &ok) == 0 && ok == 1, "write X");
  check(zudll_run(h, &stop) == 0 && stop == 1, "run it");
  check(zudll_readvar1(h, "Y", &y, NULL, &ok) == 0 && ok == 1 && y == 2.5f, "read Y");
  check(zudll_readvar3n(h, "S$", text, (int)sizeof text, NULL, &ok) == 0 && ok == 1 &&
            strcmp(text, "from C") == 0,
        "read S$");
  /* The size counts the final zero: 4 bytes hold "fro" and the terminator. */
  check(zudll_readvar3n(h, "S$", text, 4, NULL, &ok) == 0 && ok == 1 && strcmp(text, "fro") == 0,
        "a bounded read cuts and terminates");
  check(zudll_createarray(h, "M%", 2, sizes) == 0, "create M%");
  check(zudll_writevar2(h, "M%", 9, at, &ok) == 0 && ok == 1, "write M%(2,3)");
  /* dims is pointed at the sizes by the library; it is read before the instance is deleted and not
     freed here. */
  check(zudll_getarraysize(h, "M%", &dims, &count) == 0 && count == 2 && dims[1] == 3,
        "size of M%");
  check(zudll_delete(h, &deleted) == 0 && deleted == 1, "delete the variables instance");
}

/* What a C host keeps per instance: its output and the calls it saw. */
struct c_session {
  char printed[64];
  size_t length;
  int calls;
};

/* Appends one piece of output, using length rather than a final zero. The session must be zeroed
   first, so that printed is a valid string even before any output. */
static void take_output(void *userdata, const char *text, int length) {
  struct c_session *s = (struct c_session *)userdata;
  /* Strictly less keeps a byte for the terminator: with 60 characters held, 3 more fit and 4 are
     dropped whole. */
  if (s->length + (size_t)length < sizeof s->printed) {
    memcpy(s->printed + s->length, text, (size_t)length);
    s->length += (size_t)length;
    s->printed[s->length] = '\0';
  }
}

/* POSITIVE%(n): n itself; the program fails with ZU_E_BUILTIN_ARGS for any
 * n below 1. */
static int positive(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                    const int *descrc, const float *parf, const int *pari, const char *parc) {
  struct c_session *s = (struct c_session *)zudll_getuserdata(h);
  (void)argtext, (void)descrf, (void)descrc, (void)parf, (void)parc;
  /* Counted before the arguments are tested, so the failing call is included. */
  s->calls++;
  /* The count is tested first, so pari[0] is read only when exactly one integer was passed. */
  if (descri[0] != 1 || pari[0] < 1) {
    zudll_seterror(h, ZU_E_BUILTIN_ARGS);
    return 0;
  }
  return pari[0];
}

static void host_context(void) {
  static const char program[] = "PRINT POSITIVE%(3)\nPRINT POSITIVE%(0)\n";
  /* The instance keeps this local's address as user data and output target, so it must be deleted
     before the function returns. */
  struct c_session s;
  int replaced = 0, stop = -1, deleted = 0;
  zudll_handle h = zudll_create();
  memset(&s, 0, sizeof s);
  check(zudll_setuserdata(h, &s) == ZU_E_OK && zudll_getuserdata(h) == &s, "user data");
  check(zudll_setoutfn(h, take_output, &s) == ZU_E_OK, "output function");
  check(zudll_setfun2(h, "POSITIVE%", positive, &replaced) == ZU_E_OK, "register POSITIVE%");
  check(zudll_seterror(h, ZU_E_SYNTAX) == ZU_E_BUSY, "no error outside a host function");
  check(zudll_load1(h, program, 0, 1) == ZU_E_OK, "load the host context program");
  check(zudll_run(h, &stop) == ZU_E_BUILTIN_ARGS && stop == 0, "the host function fails it");
  /* POSITIVE%(3) prints 3; POSITIVE%(0) is the second call and fails before its PRINT writes
     anything. */
  check(s.calls == 2 && strcmp(s.printed, "3\n") == 0, "output before the failure");
  check(zudll_delete(h, &deleted) == ZU_E_OK && deleted == 1, "delete the context instance");
}

/* NEAR%(n): fails in the host's words for n above 9. */
static int near(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                const int *descrc, const float *parf, const int *pari, const char *parc) {
  (void)argtext, (void)descrf, (void)descrc, (void)parf, (void)parc;
  if (descri[0] != 1 || pari[0] > 9) zudll_raiseerror(h, ZU_E_BUILTIN_ARGS, "NEAR%: too far");
  return 0;
}

static void handlers(void) {
  static const char program[] =
      "N% = 0\n@PRINT \"main\"\nGOTO 900\n100 N% = N% + 1\nPRINT \"n=\"; N%;\n"
      "PRINT \".\"\nRETURN\n200 NEAR%(D%)\nRETURN\n900 PRINT \"end\"\nX = 1 / 0\nPRINT \"on\"\n";
  struct c_session s;
  int stop = -1, replaced = 0, line = 0, column = 0, ok = 0, deleted = 0;
  zudll_handle h = zudll_create();
  memset(&s, 0, sizeof s);
  check(zudll_setoutlines(h, take_output, &s) == ZU_E_OK, "output in lines");
  check(zudll_setfun2(h, "NEAR%", near, &replaced) == ZU_E_OK, "register NEAR%");
  check(zudll_load1(h, program, 0, 1) == ZU_E_OK, "load the handlers program");
  check(zudll_gosub(h, "999", &stop) == ZU_E_NO_LABEL && stop == 0, "no such label");
  check(zudll_gosub(h, "x", &stop) == ZU_E_GOTO_LABEL && stop == 0, "no label text");
  /* The stop comes before PRINT "main" runs, but N% = 0 has already been done, so the handler
     below counts to 1. */
  check(zudll_run(h, &stop) == 0 && stop == ZU_BREAKPOINTEND, "main stops at its mark");
  check(zudll_getstoppos(h, &line, &column) == 0 && line == 2 && column == 2, "the mark's place");
  check(zudll_gosub(h, "100", &stop) == 0 && stop == ZU_RETURNEND, "the handler returns");
  check(strcmp(s.printed, "n=1.\n") == 0, "one whole line");
  /* The program never assigns D%; 12 is above the limit of 9 in near, which makes the next call
     fail. */
  zudll_writevar2(h, "D%", 12, NULL, &ok);
  check(zudll_gosub(h, "200", &stop) == ZU_E_BUILTIN_ARGS && stop == 0, "the handler fails");
  check(strcmp(zudll_getlastmessage(h), "NEAR%: too far") == 0, "in the host's words");
  check(zudll_skipline(h) == ZU_E_BUSY, "a failed call leaves nothing to skip");
  check(zudll_getstoppos(h, &line, &column) == 0 && line == 8, "the error's place");
  check(zudll_run(h, &stop) == ZU_E_DIVIDE_BY_ZERO, "the main program goes on to its error");
  /* Unlike the failed handler call, a failed run keeps its place, so the next run continues with
     PRINT "on". */
  check(zudll_skipline(h) == ZU_E_OK, "skip the failed line");
  check(zudll_run(h, &stop) == 0 && stop == ZU_ENDFILEEND, "and end");
  check(strcmp(s.printed, "n=1.\nmain\nend\non\n") == 0, "the main program's lines");
  check(zudll_flushout(h) == ZU_E_OK, "nothing held");
  check(zudll_delete(h, &deleted) == ZU_E_OK && deleted == 1, "delete the handlers instance");
}

int main(void) {
  static const char program[] = "REM one\nREM two\n@REM three\n";
  static const char other[] = "REM other\n";
  int stop = -1, rc, deleted = 0, mode = 0, found = 0;
  zudll_handle a = zudll_create();
  zudll_handle b = zudll_create();
  check(a != 0 && b != 0 && a != b, "two distinct instances");

  check(zudll_run(a, &stop) == 0 && stop == 5, "run before load gives NOLOADEND");
  check(zudll_load1(a, program, 0, 1) == 0, "load from memory");
  /* An explicit length here; the 0 passed for the other programs takes the text up to its final
     zero. */
  check(zudll_load1(b, other, (int)strlen(other), 1) == 0, "load the other");
  /* Stepping ends each run after one line, and the mark adds a stop before the third, so three
     lines take five runs. */
  zudll_setstep(a, 1);
  check(zudll_getstep(a, &mode) == 0 && mode == 1, "step mode on");

  rc = zudll_run(a, &stop);
  check(rc == 0 && stop == 3, "first line ends with EOLEND");
  rc = zudll_run(a, &stop);
  check(rc == 0 && stop == 3, "second line ends with EOLEND");
  rc = zudll_run(a, &stop);
  check(rc == 0 && stop == 4, "the mark stops with BREAKPOINTEND");
  rc = zudll_run(a, &stop);
  check(rc == 0 && stop == 3, "the rest of the third line");
  rc = zudll_run(a, &stop);
  check(rc == 0 && stop == 1, "end of text");

  check(zudll_setoperatorbreak(a, "REM", 1, 0, &found) == 0 && found == 1, "REM is a keyword");
  check(zudll_setoperatorbreak(a, "rem", 1, 0, &found) == 0 && found == 0, "rem is not");

  check(zudll_delete(a, &deleted) == 0 && deleted == 1, "delete the first");
  /* Deleting again is no error, only deleted tells the difference, while running the stale handle
     returns code 9. */
  check(zudll_delete(a, &deleted) == 0 && deleted == 0, "a second delete finds nothing");
  check(zudll_run(a, &stop) == 9, "a stale handle is refused");

  rc = zudll_run(b, &stop);
  check(rc == 0 && stop == 1, "the other instance still runs");
  check(strcmp(zudll_getmessage(0), "End programm OK") == 0, "message 0");
  /* These numbers are fixed here and must change together with the library's versions. */
  check(zudll_version() == 150 && zudll_versiondll() == 100, "versions");
  check(zudll_delete(b, &deleted) == 0 && deleted == 1, "delete the other");

  variables_and_functions();
  host_context();
  handlers();
  if (failures == 0) printf("c_host: all checks passed\n");
  /* The count itself is not returned, because an exit status cut to eight bits would turn 256
     failures into success. */
  return failures == 0 ? 0 : 1;
}
