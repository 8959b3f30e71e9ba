/* host.c - a complete Tarvo host in plain C: registers functions, answers
 * INPUT from memory, collects PRINT output at breaks, reads a result. */
#include <stdio.h>
#include <string.h>

#include "zulib.h"

/* The program the host runs; it stays alive (and unchanged) for the whole
 * life of the instance, because the library reads it in place. */
static const char program[] =
    "REM add two numbers the user typed, let the host scale the sum\n"
    "INPUT A, B\n"
    "PRINT \"A + B = \"; A + B\n"
    "TOTAL = SCALE(A + B)\n"
    "PRINT \"scaled: \"; TOTAL\n"
    "PRINT GREETING$(\"Tarvo\")\n";

/* What "the user types" at each INPUT: one line per INPUT statement. */
static const char *const typed[] = {"3, 4"};

/* SCALE(x): a float function; the host multiplies by a factor it keeps in
 * a program variable, read through the interface during the call. */
static float scale(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                   const int *descrc, const float *parf, const int *pari, const char *parc) {
  float factor = 1.0f;
  int ok = 0;
  float x = descrf[0] > 0 ? parf[0] : descri[0] > 0 ? (float)pari[0] : 0.0f;
  (void)argtext, (void)descrc, (void)parc;
  zudll_readvar1(h, "FACTOR", &factor, NULL, &ok);
  return x * factor;
}

/* GREETING$(name): a string function registered with flag 1, so it returns
 * memory from zudll_new and the library frees it after copying. */
static const char *greeting(zudll_handle h, const char *argtext, const int *descrf,
                            const int *descri, const int *descrc, const float *parf,
                            const int *pari, const char *parc) {
  const char *name = zudll_getstringparam(descrc, parc, 0);
  size_t n = strlen(name) + sizeof "Hello, !";
  char *text = zudll_new((int)n);
  (void)h, (void)argtext, (void)descrf, (void)descri, (void)parf, (void)pari;
  if (text != NULL) sprintf(text, "Hello, %s!", name);
  return text;
}

/* Runs the loaded program to its end, feeding INPUT and printing PRINT
 * output at the breaks. Returns 0 or the error code that ended it. */
static int run_program(zudll_handle h, char *out, int out_size, char *in, int in_size) {
  size_t next_input = 0;
  for (;;) {
    int stop = 0;
    int rc = zudll_run(h, &stop);
    if (rc != 0) return rc;
    if (stop == ZU_BREAKBEFOREOPERATOR && strcmp(zudll_getcurrentoperatorname(h), "PRINT") == 0) {
      zudll_setout(h, out, out_size - 1); /* re-arm: output starts at byte 0 */
    } else if (stop == ZU_BREAKAFTEROPERATOR) {
      zudll_ends(h); /* terminate what PRINT wrote; one byte was kept for it */
      printf("%s", out);
    } else if (stop == ZU_BREAKBEFOREOPERATOR) { /* before INPUT */
      int type = 0;
      zudll_gettypenextlex(h, &type); /* the INPUT keyword itself */
      zudll_gettypenextlex(h, &type); /* what follows it */
      zudll_restoreinputpointer(h);   /* the next run starts at INPUT again */
      if (type != ZU_LEX_HASH) {      /* "#": INPUT reads a file channel */
        const char *line = next_input < sizeof typed / sizeof typed[0] ? typed[next_input++] : "";
        strncpy(in, line, (size_t)in_size - 1);
        in[in_size - 1] = '\0';
        zudll_setin(h, in, 0);
      }
    } else {
      return 0; /* ZU_ENDFILEEND, ZU_ENDOPERATORDETECT, ... */
    }
  }
}

int main(void) {
  static char out[4096], in[256];
  int found = 0, replaced = 0, ok = 0, rc, deleted = 0;
  float total = 0.0f;
  char line[128];
  zudll_handle h = zudll_create();
  if (h == 0) {
    printf("cannot create an instance\n");
    return 1;
  }
  zudll_setout(h, out, (int)sizeof out - 1);
  zudll_setoperatorbreak(h, "PRINT", 1, 1, &found);
  zudll_setoperatorbreak(h, "INPUT", 1, 0, &found);
  zudll_setfun1(h, "SCALE", scale, &replaced);
  zudll_setfun3(h, "GREETING$", greeting, 1, &replaced);

  rc = zudll_load1(h, program, 0, 1);
  if (rc == 0) {
    /* A load with clearall 0 keeps variables made before it: FACTOR. */
    zudll_writevar1(h, "FACTOR", 2.0f, NULL, &ok);
    rc = run_program(h, out, (int)sizeof out, in, (int)sizeof in);
  }
  if (rc != 0) {
    printf("error %d: %s\n", rc, zudll_getmessage(rc));
  } else if (zudll_readvar1(h, "TOTAL", &total, NULL, &ok) == 0 && ok) {
    printf("TOTAL = %g\n", (double)total);
  }

  /* A program that fails: report the error by its message, its line and
   * column, and the text of that line. */
  rc = zudll_load1(h, "X = 1\nY = X / 0\nPRINT Y\n", 0, 1);
  if (rc == 0) rc = run_program(h, out, (int)sizeof out, in, (int)sizeof in);
  if (rc != 0) {
    int at_line = 0, at_column = 0;
    zudll_geterrorpos(h, &at_line, &at_column);
    zudll_loadbreakstr(h, (int)sizeof line, NULL, line, NULL);
    printf("error %d (%s) at %d:%d: %s\n", rc, zudll_getmessage(rc), at_line, at_column, line);
  }

  zudll_delete(h, &deleted);
  return deleted == 1 ? 0 : 1;
}
