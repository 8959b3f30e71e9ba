/* events.c - an event loop that calls a Tarvo program's handlers by label:
 * the host writes each event's arguments into variables, calls the handler
 * with zudll_gosub, and reads what it left; output comes in whole lines. */
#include <stdio.h>
#include <string.h>

#include "zulib.h"

static const char program[] =
    "REM the handlers of a small window; the host calls them by label\n"
    "CLICKS% = 0\n"
    "PRINT \"ready\"\n"
    "GOTO 900\n"
    "100 REM a click at X%, Y%\n"
    "INSIDE%(X%)\n"
    "CLICKS% = CLICKS% + 1\n"
    "PRINT \"click \"; CLICKS%; \" at \"; X%;\n"
    "PRINT \",\"; Y%\n"
    "RETURN\n"
    "200 REM a key K$; Q% = 1 asks the host to stop\n"
    "IF K$ = \"q\" THEN Q% = 1\n"
    "PRINT \"key \"; K$\n"
    "RETURN\n"
    "900 REM the end of the main program\n";

/* INSIDE%(x): fails the handler, in the host's words, for x off the window. */
static int inside(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                  const int *descrc, const float *parf, const int *pari, const char *parc) {
  char text[64];
  (void)argtext, (void)descrf, (void)descrc, (void)parf, (void)parc;
  if (descri[0] != 1 || pari[0] < 0 || pari[0] >= 640) {
    sprintf(text, "INSIDE%%: x = %d is off the window", descri[0] == 1 ? pari[0] : -1);
    zudll_raiseerror(h, ZU_E_BUILTIN_ARGS, text);
  }
  return 0;
}

/* Each line the program prints, once it is complete. */
static void show(void *userdata, const char *text, int length) {
  (void)userdata;
  printf("> %.*s", length, text);
}

struct event {
  const char *label; /* the handler */
  int x, y;          /* a click's place */
  const char *key;   /* a key's text */
};

int main(void) {
  static const struct event events[] = {
      {"100", 10, 20, NULL}, {"200", 0, 0, "a"}, {"100", 900, 5, NULL},
      {"100", 30, 40, NULL}, {"200", 0, 0, "q"}, {"100", 50, 60, NULL},
  };
  int stop = 0, ok = 0, quit = 0, clicks = 0, replaced = 0, deleted = 0, line = 0, column = 0;
  size_t i;
  zudll_handle h = zudll_create();
  if (h == 0) return 1;
  zudll_setoutlines(h, show, NULL);
  zudll_setfun2(h, "INSIDE%", inside, &replaced);
  /* The main program sets up and ends at the text's end; its labels stay. */
  if (zudll_load1(h, program, 0, 1) != 0 || zudll_run(h, &stop) != 0) return 1;
  for (i = 0; i < sizeof events / sizeof events[0] && !quit; ++i) {
    const struct event *e = &events[i];
    int code;
    if (e->key != NULL) {
      zudll_writevar3(h, "K$", e->key, NULL, &ok);
    } else {
      zudll_writevar2(h, "X%", e->x, NULL, &ok);
      zudll_writevar2(h, "Y%", e->y, NULL, &ok);
    }
    code = zudll_gosub(h, e->label, &stop);
    if (code != 0) {
      /* The handler failed; the program stays ready for the next event. */
      zudll_geterrorpos(h, &line, &column);
      printf("handler %s failed at %d:%d: %s\n", e->label, line, column,
             zudll_getlastmessage(h));
    } else if (stop != ZU_RETURNEND) {
      printf("handler %s stopped with code %d\n", e->label, stop);
    }
    if (zudll_readvar2(h, "Q%", &quit, NULL, &ok) != 0 || !ok) quit = 0;
  }
  zudll_readvar2(h, "CLICKS%", &clicks, NULL, &ok);
  printf("%d events, %d clicks\n", (int)i, clicks);
  zudll_delete(h, &deleted);
  return 0;
}
