/* c_host.c - a host in plain C: two instances, one stepped through a program
 * of comments and breakpoint marks, deleted, while the other keeps working. */
#include <stdio.h>
#include <string.h>

#include "zulib.h"

static int failures = 0;

static void check(int cond, const char *what) {
  if (!cond) {
    printf("FAIL: %s\n", what);
    failures++;
  }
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
  check(zudll_load1(b, other, (int)strlen(other), 1) == 0, "load the other");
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
  check(zudll_delete(a, &deleted) == 0 && deleted == 0, "a second delete finds nothing");
  check(zudll_run(a, &stop) == 9, "a stale handle is refused");

  rc = zudll_run(b, &stop);
  check(rc == 0 && stop == 1, "the other instance still runs");
  check(strcmp(zudll_getmessage(0), "End programm OK") == 0, "message 0");
  check(zudll_version() == 150 && zudll_versiondll() == 100, "versions");
  check(zudll_delete(b, &deleted) == 0 && deleted == 1, "delete the other");

  if (failures == 0) printf("c_host: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
