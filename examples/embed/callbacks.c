/* callbacks.c - a Tarvo host in C that receives the program's output through
 * an output function, with no buffer to size, and lends the program a
 * function that fails it with an error code when its argument is bad. */
#include <stdio.h>
#include <string.h>

#include "zulib.h"

/* The program: a table printed line by line, then a call that fails. The
 * library reads the text in place, so it stays alive and unchanged. */
static const char program[] =
    "FOR N% = 10 TO 1000 STEP 330\n"
    "PRINT \"isqrt(\"; N%; \") = \"; ISQRT%(N%)\n"
    "NEXT N%\n"
    "PRINT \"isqrt(-4) = \"; ISQRT%(-4)\n"
    "PRINT \"not reached\"\n";

/* The host's console: numbers the lines it shows, counts what it received. */
struct console {
  int lines;
  int at_line_start;
  long bytes;
};

/* Called with each piece of text as PRINT writes it; `text` is not
 * NUL-terminated and belongs to the library. */
static void to_console(void *userdata, const char *text, int length) {
  struct console *c = (struct console *)userdata;
  int i;
  c->bytes += length;
  for (i = 0; i < length; ++i) {
    if (c->at_line_start) {
      printf("[%d] ", ++c->lines);
      c->at_line_start = 0;
    }
    putchar(text[i]);
    if (text[i] == '\n') c->at_line_start = 1;
  }
}

/* ISQRT%(n): the integer square root of one integer n >= 0. Anything else
 * fails the program with ZU_E_BUILTIN_ARGS, as a built-in function would;
 * the value returned alongside is then ignored. */
static int isqrt(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                 const int *descrc, const float *parf, const int *pari, const char *parc) {
  int n, r = 0;
  (void)argtext, (void)parf, (void)parc;
  if (descri[0] != 1 || descrf[0] != 0 || descrc[0] != 0 || pari[0] < 0) {
    zudll_seterror(h, ZU_E_BUILTIN_ARGS);
    return 0;
  }
  n = pari[0];
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

int main(void) {
  struct console console = {0, 1, 0};
  char before[128], line[128];
  int replaced = 0, stop = 0, deleted = 0, rc;
  zudll_handle h = zudll_create();
  if (h == 0) {
    printf("cannot create an instance\n");
    return 1;
  }
  zudll_setoutfn(h, to_console, &console);
  zudll_setfun2(h, "ISQRT%", isqrt, &replaced);

  rc = zudll_load1(h, program, 0, 1);
  if (rc == 0) rc = zudll_run(h, &stop);
  if (!console.at_line_start) printf("\n"); /* the failing PRINT's line */
  if (rc == ZU_E_OK) {
    printf("ended with stop code %d\n", stop);
  } else {
    /* The line that holds the program's read position: the failed one. */
    zudll_loadbreakstr(h, (int)sizeof line, before, line, NULL);
    printf("error %d (%s) in: %s\n", rc, zudll_getmessage(rc), line);
  }
  printf("%d lines, %ld bytes received\n", console.lines, console.bytes);

  zudll_delete(h, &deleted);
  return rc == ZU_E_BUILTIN_ARGS && deleted == 1 ? 0 : 1;
}
