// host_fixture.h - a test host: one instance with its program text kept
// alive, console output collected in memory, and short run helpers.
#pragma once

#include <string>
#include <vector>

#include "zulib.h"

// The parameter list of a host function that uses the handle, and a
// statement that marks the other parameters as used.
#define ARGS zudll_handle h, const char *argtext, const int *descrf, const int *descri, \
             const int *descrc, const float *parf, const int *pari, const char *parc
#define UNUSED (void)argtext, (void)descrf, (void)descri, (void)descrc, (void)parf, (void)pari, \
               (void)parc

namespace apitest {

class Host {
 public:
  Host() : h(zudll_create()), out(1 << 16, '\0') {
    zudll_setout(h, out.data(), static_cast<int>(out.size()) - 1);
    zudll_setin(h, "", 0);
  }
  ~Host() {
    int deleted = 0;
    zudll_delete(h, &deleted);
  }
  Host(const Host &) = delete;
  Host &operator=(const Host &) = delete;

  int load(const std::string &text) {
    program = text;
    return zudll_load1(h, program.data(), static_cast<int>(program.size()), 1);
  }
  // The stop code, or minus the error code when the run failed.
  int run() {
    int stop = -1;
    int rc = zudll_run(h, &stop);
    return rc ? -rc : stop;
  }
  // Runs until a stop code other than 3, 4, 6, 7 or an error.
  int run_to_end() {
    for (int i = 0; i < 1000; ++i) {
      int s = run();
      if (s <= 0 || s == 1 || s == 2 || s == 5) return s;
    }
    return 999;
  }
  // Everything PRINT wrote since the buffer was last armed.
  std::string output() {
    zudll_ends(h);
    return out.data();
  }
  void rearm() { zudll_setout(h, out.data(), static_cast<int>(out.size()) - 1); }

  float f(const char *name) {
    float v = -999.0f;
    int ok = 0;
    zudll_readvar1(h, name, &v, nullptr, &ok);
    return ok ? v : -999.0f;
  }
  int i(const char *name) {
    int v = -999;
    int ok = 0;
    zudll_readvar2(h, name, &v, nullptr, &ok);
    return ok ? v : -999;
  }
  std::string s(const char *name) {
    int kind = 3, length = 0;
    if (zudll_strlenvar(h, name, &length, nullptr, &kind) != 0 || kind != 2) return "<none>";
    std::vector<char> buf(static_cast<std::size_t>(length) + 1);
    int ok = 0;
    zudll_readvar3(h, name, buf.data(), nullptr, &ok);
    return ok ? std::string(buf.data(), static_cast<std::size_t>(length)) : "<none>";
  }

  zudll_handle h;
  std::vector<char> out;
  std::string program;
};

}  // namespace apitest
