/* install_host.c - a minimal C host built against an installed zulib: runs a
 * Tarvo program into a memory buffer, calls one of its subroutines by label,
 * checks what it printed and that the header's version is the library's,
 * and prints that version for the install test to compare with the
 * package's. */
#include <stdio.h>
#include <string.h>

#include <zulib.h>

#if !defined(ZULIB_VERSION_NUM) || ZULIB_VERSION_NUM < 15000
#error "the installed zulib.h gives no version, or one below 1.50"
#endif

int main(void) {
    static const char program[] =
        "A% = 6\nPRINT A% * 7\nGOTO 900\n100 A% = A% + 1\nRETURN\n900 REM\n";
    char out[64];
    int stop = 0, deleted = 0, code, called = 0, a = 0, ok = 0;
    zudll_handle h = zudll_create();
    if (h == 0) {
        puts("zudll_create failed");
        return 1;
    }
    memset(out, 0, sizeof out);
    code = zudll_setout(h, out, (int)sizeof out - 1);
    if (code == ZU_E_OK)
        code = zudll_load1(h, program, 0, 1);
    if (code == ZU_E_OK)
        code = zudll_run(h, &stop);
    if (code == ZU_E_OK)
        code = zudll_ends(h);
    if (code == ZU_E_OK)
        code = zudll_gosub(h, "100", &called);
    if (code == ZU_E_OK)
        code = zudll_readvar2(h, "A%", &a, NULL, &ok);
    if (code != ZU_E_OK) {
        printf("error %d: %s\n", code, zudll_getlastmessage(h));
        zudll_delete(h, &deleted);
        return 1;
    }
    zudll_delete(h, &deleted);
    if (called != ZU_RETURNEND || a != 7) {
        printf("unexpected: the call stopped with %d, A%% = %d\n", called, a);
        return 1;
    }
    if (stop != ZU_ENDFILEEND || strcmp(out, "42\n") != 0) {
        printf("unexpected: stop code %d, output \"%s\"\n", stop, out);
        return 1;
    }
    if (zudll_version() != ZULIB_VERSION_NUM / 100 ||
        zudll_versiondll() != ZULIB_INTERFACE_VERSION) {
        printf("header version %s, library versions %d and %d\n", ZULIB_VERSION_STRING,
               zudll_version(), zudll_versiondll());
        return 1;
    }
    printf("install host: 42, zulib %d.%d.%d\n", ZULIB_VERSION_MAJOR, ZULIB_VERSION_MINOR,
           ZULIB_VERSION_PATCH);
    return 0;
}
