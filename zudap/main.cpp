// main.cpp - zudap, the program: runs a Tarvo file under the debug adapter,
// speaking the protocol on standard input and output, or on a loopback port.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "session.h"
#include "zudap.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: zudap [--stdio | --port N] [program.bas]\n"
               "  Serves the Debug Adapter Protocol on standard input and output, or on\n"
               "  127.0.0.1 port N (0: any; the port is printed). The editor's launch\n"
               "  request names the program when none is given here.\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  int port = -1;
  const char *program = nullptr;
  for (int i = 1; i < argc; ++i) {
    // "--port" as the last argument fails the second test and ends in the usage message through
    // the '-' branch.
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      char *end = nullptr;
      long p = std::strtol(argv[++i], &end, 10);
      // "80x" leaves end at the x and is refused.
      if (*end != '\0' || p < 0 || p > 65535) return usage();
      port = static_cast<int>(p);
    } else if (std::strcmp(argv[i], "--stdio") == 0) {
      // The default, named for clients that always pass an argument.
    } else if (argv[i][0] == '-') {
      return usage();
    } else if (program == nullptr) {
      program = argv[i];
    } else {
      return usage();
    }
  }
  zudll_handle h = zudll_create();
  if (h == 0) return 1;
  if (program != nullptr && zudll_load(h, program, 1) != 0) {
    std::fprintf(stderr, "zudap: %s: %s\n", program, zudll_getlastmessage(h));
    return 1;
  }
  int rc;
  if (port >= 0) {
    int bound = 0;
    zudap_session *s = zudap_listen(h, program, port, &bound);
    if (s == nullptr) {
      std::fprintf(stderr, "zudap: cannot listen on 127.0.0.1:%d\n", port);
      return 1;
    }
    std::printf("zudap listening on 127.0.0.1:%d\n", bound);
    // serve blocks next, and a piped stdout is fully buffered, so without the flush a client
    // waiting to read the port would not see it.
    std::fflush(stdout);
    rc = zudap_serve(s);
    zudap_close(s);
  } else {
    // Passing true lets a launch request load its own program over the one loaded above. The
    // session lives in this block so that its destructor, which still uses h, runs before
    // zudll_delete.
    zudap::dap_session session(h, program != nullptr ? program : "", 0, 1, true);
    rc = session.serve();
  }
  int deleted = 0;
  zudll_delete(h, &deleted);
  // Both 0 and 1 from serve, with or without a disconnect request, give exit code 0.
  return rc < 0 ? 1 : 0;
}
