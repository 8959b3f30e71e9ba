/*
 * zudap.h - a Debug Adapter Protocol server for Tarvo instances: an editor
 * (VS Code, Neovim's nvim-dap, Emacs' dape) debugs a program that runs in
 * an instance, over a pair of file descriptors or a TCP port on the
 * loopback interface. Built only on zulib.h. docs/debugging.md is the guide.
 *
 * A host serves one of its own instances: its host functions, output and
 * limits keep working; the session takes the instance's console output
 * (sent to the editor as output events) and, when the editor's launch
 * request gives one, its console input. Serving runs on the calling thread
 * until the editor disconnects; the host's functions are called back on it.
 */
#ifndef ZUDAP_H
#define ZUDAP_H

#include "zulib.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One debug session over one instance. */
typedef struct zudap_session zudap_session;

/* A session over a pair of file descriptors (the protocol's frames are read
 * from in_fd and written to out_fd; standard input and output: 0 and 1).
 * `source` is the path of the program the instance runs, shown by the
 * editor (null: the launch request's "program" names it). The descriptors
 * stay the caller's. Returns null for an unknown handle or when memory is
 * exhausted. */
zudap_session *zudap_open(zudll_handle h, const char *source, int in_fd, int out_fd);

/* A session over TCP: listens on 127.0.0.1 (never another interface) at
 * `port` (0: any free port, written to *bound when bound is not null) and
 * waits in zudap_serve for one editor to connect. Returns null when the
 * port cannot be bound or the handle is unknown. */
zudap_session *zudap_listen(zudll_handle h, const char *source, int port, int *bound);

/* Serves requests until the editor disconnects or terminates, or its
 * connection ends; runs the program as the editor asks. Returns 0 when the
 * session ended by the editor's request, 1 when the connection ended
 * without one, -1 for a null session. */
int zudap_serve(zudap_session *s);

/* Ends the session: closes what zudap_listen opened and frees it. The
 * instance stays the host's, loaded and with its variables, its line
 * breakpoints cleared; its console output is discarded and INPUT reads
 * nothing until the host redirects them again (zudll_setout...,
 * zudll_setin...). Null is ignored. */
void zudap_close(zudap_session *s);

#ifdef __cplusplus
}
#endif

#endif /* ZUDAP_H */
