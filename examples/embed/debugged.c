/* debugged.c - a host that lets an editor debug the program it runs in its
 * own instance, with its own host function: the lines marked "attach" are
 * all it takes (zudap.h). Without an argument the editor speaks on standard
 * input and output; with a port number, on 127.0.0.1 at that port. */
#include <stdio.h>
#include <stdlib.h>

#include "zudap.h"

static int twice(zudll_handle h, const char *argtext, const int *descrf, const int *descri,
                 const int *descrc, const float *parf, const int *pari, const char *parc) {
  (void)h, (void)argtext, (void)descrf, (void)descri, (void)descrc, (void)parf, (void)parc;
  return 2 * pari[0];
}

int main(int argc, char **argv) {
  static const char program[] = "\nX% = TWICE%(21)\nPRINT \"X% =\"; X%\n";
  int replaced, deleted;
  zudll_handle h = zudll_create();
  zudll_setfun2(h, "TWICE%", twice, &replaced);
  zudll_load1(h, program, 0, 1);
  zudap_session *s = argc > 1 ? zudap_listen(h, "embedded.bas", atoi(argv[1]), NULL) /* attach */
                              : zudap_open(h, "embedded.bas", 0, 1);                 /* attach */
  int rc = zudap_serve(s);                                                           /* attach */
  zudap_close(s);                                                                    /* attach */
  zudll_delete(h, &deleted);
  return rc == 0 ? 0 : 1;
}
