/* messages.c - prints every error code with the message zulib gives for it,
 * one "CODE<TAB>MESSAGE" a line, for the check of the language reference. */
#include <stdio.h>

#include "zulib.h"

int main(void) {
  int code;
  for (code = 0; code <= 200; ++code) printf("%d\t%s\n", code, zudll_getmessage(code));
  printf("unknown\t%s\n", zudll_getmessage(100000));
  return 0;
}
