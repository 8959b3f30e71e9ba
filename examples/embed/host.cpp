// host.cpp - a Tarvo host in C++: an owning session object, host functions
// that find their session through the instance's user data, errors turned
// into exceptions.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "zulib.h"

namespace {

// An interface error as a C++ exception, thrown on the host's side only:
// an exception must never leave a callback, it would cross the library.
class tarvo_error : public std::runtime_error {
 public:
  explicit tarvo_error(int code)
      : std::runtime_error(zudll_getmessage(code)), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// One instance with its console output collected at the breaks of PRINT.
class session {
 public:
  session() : h_(zudll_create()) {
    if (h_ == 0) throw std::runtime_error("cannot create a Tarvo instance");
    zudll_setuserdata(h_, this);  // the library keeps the pointer, never uses it
    int found = 0;
    zudll_setout(h_, out_, static_cast<int>(sizeof out_) - 1);
    zudll_setoperatorbreak(h_, "PRINT", 1, 1, &found);
  }
  ~session() {
    int deleted = 0;
    zudll_delete(h_, &deleted);
  }
  session(const session &) = delete;
  session &operator=(const session &) = delete;

  // The session a callback belongs to: the instance carries it.
  static session &of(zudll_handle h) { return *static_cast<session *>(zudll_getuserdata(h)); }

  void define(const char *name, zudll_userfun1 fn) {
    int replaced = 0;
    check(zudll_setfun1(h_, name, fn, &replaced));
  }
  void define(const char *name, zudll_userfun2 fn) {
    int replaced = 0;
    check(zudll_setfun2(h_, name, fn, &replaced));
  }

  // The text is kept here: the library reads it in place on every run.
  void load(std::string text) {
    program_ = std::move(text);
    check(zudll_load1(h_, program_.data(), static_cast<int>(program_.size()), 1));
  }

  // Runs to the end and returns everything PRINT wrote.
  std::string run() {
    std::string printed;
    for (;;) {
      int stop = 0;
      check(zudll_run(h_, &stop));
      if (stop == ZU_BREAKBEFOREOPERATOR) {
        zudll_setout(h_, out_, static_cast<int>(sizeof out_) - 1);
      } else if (stop == ZU_BREAKAFTEROPERATOR) {
        zudll_ends(h_);
        printed += out_;
      } else {
        return printed;
      }
    }
  }

  // The elements of a one-dimensional float array, read by exact name.
  std::vector<float> array(const char *name) {
    const unsigned *dims = nullptr;
    int count = 0;
    check(zudll_getarraysize(h_, name, &dims, &count));
    if (dims == nullptr || count != 1) throw std::runtime_error("no such array");
    std::vector<float> values(dims[0]);
    for (unsigned i = 0; i < dims[0]; ++i) {
      unsigned index[1] = {i + 1};
      int ok = 0;
      check(zudll_readvar1(h_, name, &values[i], index, &ok));
    }
    return values;
  }

  std::vector<std::string> notes;

 private:
  static void check(int rc) {
    if (rc != 0) throw tarvo_error(rc);
  }

  zudll_handle h_;
  std::string program_;
  char out_[4096] = {};
};

// SUM(...): the sum of all numeric arguments, floats and integers alike.
float sum(zudll_handle, const char *, const int *descrf, const int *descri, const int *,
          const float *parf, const int *pari, const char *) {
  float total = 0.0f;
  for (int i = 0; i < descrf[0]; ++i) total += parf[i];
  for (int i = 0; i < descri[0]; ++i) total += static_cast<float>(pari[i]);
  return total;
}

// NOTE("text"): keeps a note in the calling session; usable as a statement.
int note(zudll_handle h, const char *, const int *, const int *, const int *descrc,
         const float *, const int *, const char *parc) {
  session::of(h).notes.push_back(zudll_getstringparam(descrc, parc, 0));
  return 0;
}

const char *const kProgram =
    "DIM SQUARES(5)\n"
    "FOR I = 1 TO 5\n"
    "SQUARES(I) = I * I\n"
    "NEXT I\n"
    "PRINT \"sum of squares: \"; SUM(SQUARES(1), SQUARES(2), SQUARES(3), SQUARES(4), 25)\n"
    "NOTE(\"done\")\n";

}  // namespace

int main() {
  try {
    session s;
    s.define("SUM", sum);
    s.define("NOTE", note);
    s.load(kProgram);
    std::printf("%s", s.run().c_str());
    std::printf("squares:");
    for (float v : s.array("SQUARES")) std::printf(" %g", static_cast<double>(v));
    std::printf("\n");
    for (const std::string &n : s.notes) std::printf("note: %s\n", n.c_str());

    s.load("PRINT UNKNOWN + 1\n");
    try {
      s.run();
    } catch (const tarvo_error &e) {
      std::printf("caught error %d: %s\n", e.code(), e.what());
    }
  } catch (const std::exception &e) {
    std::printf("failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
