// fuzz_dap.cpp - arbitrary bytes as what an editor sends the debug adapter:
// the framing, the JSON and every request, against an instance that holds a
// small program with a loop, a subroutine, arrays and INPUT. The session must
// answer or end, never crash, leak or hang.
#include <sys/mman.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstddef>
#include <cstdint>

#include "session.h"
#include "zulib.h"

namespace {
const char kProgram[] =
    "S% = 0\nFOR I% = 1 TO 3\nS% = S% + I%\nNEXT I%\nDIM M%(2, 3)\nM%(2, 3) = 7\n"
    "N$ = \"abc\"\nGOSUB 100\nINPUT A\nPRINT S%; N$\nEND\n100 T% = S% * 2\nRETURN\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  int in = memfd_create("fuzz_dap", 0);
  if (in < 0) return 0;
  if (size > 0 && write(in, data, size) != static_cast<ssize_t>(size)) {
    close(in);
    return 0;
  }
  lseek(in, 0, SEEK_SET);
  int out = open("/dev/null", O_WRONLY);
  zudll_handle h = zudll_create();
  zudll_load1(h, kProgram, 0, 1);
  {
    // Not the session's own instance: "program" in a launch loads nothing,
    // so no input names a file to read.
    zudap::dap_session session(h, "fuzz.bas", in, out, false);
    session.serve();
  }
  int deleted = 0;
  zudll_delete(h, &deleted);
  close(out);
  close(in);
  return 0;
}
