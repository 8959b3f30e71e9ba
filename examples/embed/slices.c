/* slices.c - a host that runs programs written by its users, several at once
 * on one thread: each instance gets a slice of statements in turn, a memory
 * limit, and no access to files. A program that never ends is stopped by the
 * host after its share of slices. */
#include <stdio.h>

#include "zulib.h"

#define USERS 4
#define SLICE 50          /* statements per turn */
#define MAX_SLICES 40     /* turns a program may take before the host stops it */
#define MEMORY (1 << 20)  /* bytes each program's data may hold */

struct user {
  const char *name;
  const char *program; /* read in place: lives as long as the instance */
  zudll_handle h;
  char out[256];
  int slices;
  int done;
};

static struct user users[USERS] = {
    {"ada", "S = 0\nFOR I = 1 TO 100\nS = S + I\nNEXT I\nPRINT S;\n", 0, "", 0, 0},
    {"bo", "OPEN \"/etc/passwd\" FOR INPUT AS FILE #1\n", 0, "", 0, 0},
    {"cy", "\n10 GOTO 10\n", 0, "", 0, 0},
    {"di", "DIM A(1000, 1000)\n", 0, "", 0, 0},
};

/* One turn of a user's program; reports and returns 1 when it is over. */
static int take_turn(struct user *u) {
  int stop = 0;
  int rc = zudll_run(u->h, &stop);
  u->slices++;
  if (rc != 0) {
    printf("%s: error %d (%s) in slice %d\n", u->name, rc, zudll_getmessage(rc), u->slices);
    return 1;
  }
  if (stop == ZU_BUDGETEND) {
    if (u->slices < MAX_SLICES) return 0;
    printf("%s: stopped after %d slices\n", u->name, u->slices);
    return 1;
  }
  zudll_ends(u->h);
  printf("%s: ended in slice %d, output: %s\n", u->name, u->slices, u->out);
  return 1;
}

int main(void) {
  int running = 0, i, deleted = 0;
  for (i = 0; i < USERS; ++i) {
    struct user *u = &users[i];
    u->h = zudll_create();
    if (u->h == 0) return 1;
    zudll_setout(u->h, u->out, (int)sizeof u->out - 1);
    zudll_setin(u->h, "", 0);
    zudll_setbudget(u->h, SLICE);
    zudll_setmemorylimit(u->h, MEMORY);
    zudll_setfileaccess(u->h, ZU_FILES_NONE);
    if (zudll_load1(u->h, u->program, 0, 1) != 0) return 1;
    running++;
  }
  /* Round robin until every program has ended or been stopped. */
  while (running > 0) {
    for (i = 0; i < USERS; ++i) {
      if (users[i].done) continue;
      if (take_turn(&users[i])) {
        users[i].done = 1;
        running--;
      }
    }
  }
  for (i = 0; i < USERS; ++i) zudll_delete(users[i].h, &deleted);
  return 0;
}
