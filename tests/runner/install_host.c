/* install_host.c - a minimal C host built against an installed zulib: runs a
 * Tarvo program into a memory buffer and checks what it printed. */
#include <stdio.h>
#include <string.h>

#include <zulib.h>

int main(void) {
    static const char program[] = "A% = 6\nPRINT A% * 7\n";
    char out[64];
    int stop = 0, deleted = 0, code;
    zudll_handle h = zudll_create();
    if (h == 0) {
        puts("zudll_create failed");
        return 1;
    }
    memset(out, 0, sizeof out);
    code = zudll_setout(h, out, (int)sizeof out - 1);
    if (code == 0)
        code = zudll_load1(h, program, 0, 1);
    if (code == 0)
        code = zudll_run(h, &stop);
    if (code == 0)
        code = zudll_ends(h);
    zudll_delete(h, &deleted);
    if (code != 0) {
        printf("error %d: %s\n", code, zudll_getmessage(code));
        return 1;
    }
    if (stop != 1 || strcmp(out, "42\n") != 0 || zudll_versiondll() != 100) {
        printf("unexpected: stop code %d, output \"%s\"\n", stop, out);
        return 1;
    }
    puts("install host: 42");
    return 0;
}
