// alloc_sweep_test.cpp - allocation failure: this executable replaces the
// global allocation functions with a counter that fails the Nth allocation
// (once, or from N on) and sweeps N over every allocation of a whole host
// session. Every N: no crash, no leak, the call that met the failure returns
// 11, an entry being replaced is the old one or the new one whole, and the
// instance then loads and runs the program correctly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "../api/host_fixture.h"
#include "zulib.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TARVO_LEAK_CHECK 1
#endif

namespace {

// ---- The counting allocator ---------------------------------------------

struct counter {
  bool armed = false;           // count and fail only while armed
  unsigned long count = 0;      // allocations seen while armed
  unsigned long fail_at = 0;    // 0: never fail
  bool from_on = false;         // fail every allocation from fail_at on
  unsigned long failures = 0;   // allocations refused
  int first_failed_call = -1;  // index of the host call that met it
  int current_call = -1;
};
counter alloc;

bool refuse() {
  if (!alloc.armed) return false;
  ++alloc.count;
  bool fail = alloc.fail_at != 0 &&
              (alloc.count == alloc.fail_at || (alloc.from_on && alloc.count > alloc.fail_at));
  if (fail && alloc.failures++ == 0) alloc.first_failed_call = alloc.current_call;
  return fail;
}

void *allocate(std::size_t n) {
  if (refuse()) throw std::bad_alloc();
  void *p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Checks run with the counter paused, so that they neither count nor fail.
class paused {
 public:
  paused() : was_(alloc.armed) { alloc.armed = false; }
  ~paused() { alloc.armed = was_; }
  paused(const paused &) = delete;
  paused &operator=(const paused &) = delete;

 private:
  bool was_;
};

}  // namespace

void *operator new(std::size_t n) { return allocate(n); }
void *operator new[](std::size_t n) { return allocate(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
  if (refuse()) return nullptr;
  return std::malloc(n == 0 ? 1 : n);
}
void *operator new[](std::size_t n, const std::nothrow_t &t) noexcept {
  return operator new(n, t);
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

namespace {

// ---- The session ----------------------------------------------------------

// A realistic program: labels, nested FOR loops, a FOR that replaces the
// record of an earlier loop of the same counter, DIM over an existing array,
// DATA, GOSUB, strings and a host function.
const char kProgram[] =
    "REM the program of the session\n"
    "DIM A(3)\n"
    "A(1) = 7\n"
    "T = 0\n"
    "DATA 1, 2, \"three, a text longer than a short string holds\"\n"
    "READ P, Q, R$\n"
    "FOR I = 1 TO 3\n"
    "FOR J% = 1 TO 2\n"
    "T = T + TWICE(I) * J%\n"
    "NEXT J%\n"
    "NEXT I\n"
    "GOSUB 100\n"
    "DIM A(5)\n"
    "A(5) = 5\n"
    "S$ = \"total \" + D2STR$(T)\n"
    "PRINT S$; \" \"; P; Q; R$\n"
    "FOR I = 1 TO 2\n"
    "PRINT I;\n"
    "NEXT I\n"
    "GOTO 200\n"
    "PRINT \"skipped\"\n"
    "100 PRINT \"sub\"\n"
    "RETURN\n"
    "200 PRINT \"end\"; A(5)\n";

int version_called = 0;  // which registration of TWICE the program called

float twice_old(zudll_handle, const char *, const int *descrf, const int *, const int *,
                const float *parf, const int *, const char *) {
  version_called = 1;
  return descrf[0] > 0 ? parf[0] * 2 : 0;
}

float twice_new(zudll_handle, const char *, const int *descrf, const int *, const int *,
                const float *parf, const int *, const char *) {
  version_called = 2;
  return descrf[0] > 0 ? parf[0] * 2 : 0;
}

char output[4096];

// The calls of one session and what each returned. Fixed storage: the
// record itself must not allocate while the counter is armed.
struct call_record {
  const char *call;
  int rc;
};
struct session {
  call_record calls[64];
  int count = 0;
  int record(const char *call, int rc) {
    if (count < 64) calls[count++] = {call, rc};
    return rc;
  }
  int rc_of(const char *call) const {
    for (int i = count - 1; i >= 0; --i)
      if (std::strcmp(calls[i].call, call) == 0) return calls[i].rc;
    return -1;
  }
};

// Runs `f` as the call named `name`: a failure met inside is charged to it.
template <class F>
int host_call(session &s, const char *name, F f) {
  alloc.current_call = s.count;
  int rc = f();
  alloc.current_call = -1;
  return s.record(name, rc);
}

// Loads and runs the program on h, re-registering what a host registers,
// and returns the output (stop code and errors appended), with nothing
// failing.
std::string run_clean(zudll_handle h) {
  paused p;
  int replaced = 0;
  zudll_setfun1(h, "TWICE", twice_new, &replaced);
  std::memset(output, 0, sizeof output);
  zudll_setout(h, output, sizeof output - 1);
  std::string result;
  if (int rc = zudll_load1(h, kProgram, 0, 1); rc != 0) return "load " + std::to_string(rc);
  for (int i = 0; i < 100; ++i) {
    int stop = 0;
    int rc = zudll_run(h, &stop);
    if (rc != 0) return "run " + std::to_string(rc);
    if (stop == 1 || stop == 2) break;
  }
  zudll_ends(h);
  return output;
}

// Element values of a one-dimensional array, or "" when it is not whole.
std::string array_text(zudll_handle h, const char *name) {
  paused p;
  const unsigned *dims = nullptr;
  int count = 0;
  zudll_getarraysize(h, name, &dims, &count);
  if (dims == nullptr) return "none";
  std::string text = std::to_string(count) + ":";
  unsigned total = 1;
  for (int i = 0; i < count; ++i) total *= dims[i];
  for (unsigned k = 1; k <= total && count == 1; ++k) {
    float v = -1;
    int ok = 0;
    if (zudll_readvar1(h, name, &v, &k, &ok) != 0 || !ok) return "broken";
    text += ' ';
    text += std::to_string(static_cast<int>(v));
  }
  return text;
}

struct outcome {
  unsigned long failures = 0;
  std::string first_failed_call;  // the host call that met the first failure
  int first_failed_rc = 0;        // and what it returned
  std::string output;             // the program run again afterwards
  std::string problems;           // empty when every check held
  std::vector<int> rcs;           // what each host call returned, in order
};

// One session with allocation n failing (once, or from n on); n = 0 fails
// nothing and only counts.
outcome run_session(unsigned long n, bool from_on) {
  outcome o;
  session s;
  version_called = 0;
  alloc = counter{};
  alloc.fail_at = n;
  alloc.from_on = from_on;
  alloc.armed = true;
  auto problem = [&](const std::string &what) {
    paused p;
    o.problems += what + "; ";
  };

  zudll_handle h = 0;
  host_call(s, "zudll_create", [&] {
    h = zudll_create();
    return h != 0 ? 0 : 11;
  });
  if (h != 0) {
    int replaced = 0, ok = 0, stop = 0;
    host_call(s, "zudll_setout", [&] { return zudll_setout(h, output, sizeof output - 1); });
    host_call(s, "zudll_setin", [&] { return zudll_setin(h, "1, 2\n", 0); });
    host_call(s, "zudll_setfun1 new",
              [&] { return zudll_setfun1(h, "TWICE", twice_old, &replaced); });
    host_call(s, "zudll_setfun1 replace",
              [&] { return zudll_setfun1(h, "TWICE", twice_new, &replaced); });
    host_call(s, "zudll_load1", [&] { return zudll_load1(h, kProgram, 0, 1); });
    for (int i = 0; i < 20; ++i) {
      int rc = host_call(s, "zudll_run", [&] { return zudll_run(h, &stop); });
      if (rc != 0 || stop == 1 || stop == 2) break;
    }
    {
      // A run that called TWICE called the registration that stands: the
      // new one unless the replacement failed.
      paused p;
      int expected = s.rc_of("zudll_setfun1 replace") == 0 ? 2 : 1;
      if (version_called != 0 && version_called != expected) problem("TWICE is neither whole");
      // DIM over A(3) left the old array or the new one, whole.
      std::string a = array_text(h, "A");
      if (a != "none" && a != "1: 0 0 0" && a != "1: 7 0 0" && a != "1: 0 0 0 0 0" &&
          a != "1: 0 0 0 0 5")
        problem("array A after the run is " + a);
    }
    float f = 0;
    int i = 0;
    char text[64];
    unsigned element[] = {2};
    host_call(s, "zudll_writevar1", [&] { return zudll_writevar1(h, "X", 2.5f, nullptr, &ok); });
    host_call(s, "zudll_writevar2", [&] { return zudll_writevar2(h, "N%", 7, nullptr, &ok); });
    host_call(s, "zudll_writevar3", [&] { return zudll_writevar3(h, "W$", "text", nullptr, &ok); });
    host_call(s, "zudll_writevar1 element",
              [&] { return zudll_writevar1(h, "A(2)", 9.5f, nullptr, &ok); });
    host_call(s, "zudll_readvar1", [&] { return zudll_readvar1(h, "X", &f, nullptr, &ok); });
    host_call(s, "zudll_readvar2", [&] { return zudll_readvar2(h, "N%", &i, nullptr, &ok); });
    host_call(s, "zudll_readvar3n",
              [&] { return zudll_readvar3n(h, "W$", text, sizeof text, nullptr, &ok); });
    host_call(s, "zudll_readvar1 element",
              [&] { return zudll_readvar1(h, "A", &f, element, &ok); });
    std::string before = array_text(h, "A");
    unsigned sizes[] = {2, 2};
    int rc = host_call(s, "zudll_createarray replace",
                       [&] { return zudll_createarray(h, "A", 2, sizes); });
    std::string after = array_text(h, "A");
    if (rc == 0 && after != "2:") problem("createarray gave " + after);
    if (rc != 0 && after != before) problem("createarray failed and changed A to " + after);
    // The same instance, nothing failing, loads and runs the program.
    o.output = run_clean(h);
    int deleted = 0;
    host_call(s, "zudll_delete", [&] { return zudll_delete(h, &deleted); });
    if (!deleted) problem("zudll_delete did not delete");
  }
  alloc.armed = false;
  o.failures = alloc.failures;
  for (int k = 0; k < s.count; ++k) o.rcs.push_back(s.calls[k].rc);
  if (alloc.first_failed_call >= 0) {
    o.first_failed_call = s.calls[alloc.first_failed_call].call;
    o.first_failed_rc = s.calls[alloc.first_failed_call].rc;
  }
  if (h == 0) {
    // Creation failed: a new instance loads and runs the program.
    zudll_handle fresh = zudll_create();
    o.output = run_clean(fresh);
    int deleted = 0;
    zudll_delete(fresh, &deleted);
  }
  return o;
}

// Sweeps N over every allocation of the session, in one mode. The first
// session of the process also makes the library's one-time allocations (the
// value pool, the standard streams' locale); the count comes from the next.
void sweep(bool from_on) {
  run_session(0, false);
  outcome clean = run_session(0, false);
  unsigned long total = alloc.count;
  ASSERT_GT(total, 100u);
  ASSERT_EQ(clean.problems, "");
  ASSERT_NE(clean.output.find("end5"), std::string::npos) << clean.output;
  std::map<std::string, int> met;  // how many N failed inside each call
  for (unsigned long n = 1; n <= total; ++n) {
    outcome o = run_session(n, from_on);
    SCOPED_TRACE("allocation " + std::to_string(n) + " failing" + (from_on ? " from then on" : ""));
    ASSERT_GE(o.failures, 1u);
    ++met[o.first_failed_call];
    if (o.first_failed_rc == 0) {
      // A cache that cannot get memory does without it (the lexeme memo,
      // a kept expression): the call goes on unharmed. Then the first call
      // that answers otherwise than in the clean session must answer 11.
      ++met["(absorbed by a cache)"];
      std::size_t k = 0;
      while (k < o.rcs.size() && k < clean.rcs.size() && o.rcs[k] == clean.rcs[k]) ++k;
      if (k < o.rcs.size() && k < clean.rcs.size()) {
        EXPECT_EQ(o.rcs[k], 11) << "call " << k << " after an absorbed failure";
      }
    } else {
      EXPECT_EQ(o.first_failed_rc, 11) << "in " << o.first_failed_call;
    }
    EXPECT_EQ(o.problems, "");
    EXPECT_EQ(o.output, clean.output);
#ifdef TARVO_LEAK_CHECK
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
    if (::testing::Test::HasFailure()) return;  // the first N that fails tells
  }
  std::printf("swept N = 1..%lu, %s; failures met in:\n", total,
              from_on ? "failing from N on" : "failing once");
  for (const auto &[call, times] : met) std::printf("  %-28s %d\n", call.c_str(), times);
}

TEST(AllocationSweep, EveryAllocationFailingOnce) { sweep(false); }
TEST(AllocationSweep, EveryAllocationFailingFromThenOn) { sweep(true); }

// ---- Replacements, one allocation at a time -------------------------------

// Fails, one at a time, each allocation of one step of a host (`act`, after
// `prepare` ran with nothing failing) and checks what the failed step left
// with `check`. Returns how many allocations the step has.
template <class Prepare, class Act, class Check>
int each_allocation_of(Prepare prepare, Act act, Check check) {
  for (unsigned long k = 1;; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k) + " of the step failing");
    apitest::Host host;
    prepare(host);
    alloc = counter{};
    alloc.fail_at = k;
    alloc.armed = true;
    int rc = act(host);
    alloc.armed = false;
    if (alloc.failures == 0) return static_cast<int>(k - 1);
    // A cache that cannot get memory (the lexeme memo, a kept expression)
    // does without it: the step then ran whole, as it would have anyway.
    if (rc == 0) continue;
    EXPECT_EQ(rc, 11);
    check(host);
    if (::testing::Test::HasFailure()) return static_cast<int>(k);
  }
}

// A program run in step mode up to the statement under test.
struct replacing_statement {
  const char *what;
  const char *program;
  int steps_before;  // step runs before the statement
  void (*check)(apitest::Host &);
};

// A DIM that fails over A(3) leaves A(3) with its values.
void old_array_stays(apitest::Host &host) {
  const unsigned *dims = nullptr;
  int count = 0;
  zudll_getarraysize(host.h, "A", &dims, &count);
  ASSERT_NE(dims, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(dims[0], 3u);
  EXPECT_EQ(host.f("A(1)"), 7.0f);
}

// A FOR that fails leaves the record of the loop it would have replaced.
// The host steps over the failed line (back to where the last run stopped,
// then one line of lexemes peeked) and runs on: NEXT I still finds the
// record of FOR I = 1 TO 3 instead of failing with 71. I is 5 when the
// failure came after the FOR assigned the start, else still 1, and the
// old loop then runs the new FOR once more.
void old_loop_stays(apitest::Host &host) {
  zudll_restoreinputpointer(host.h);
  for (int type = 0, i = 0; type != 12 && i < 20; ++i) zudll_gettypenextlex(host.h, &type);
  EXPECT_EQ(host.run_to_end(), 1);
  std::string out = host.output();
  EXPECT_TRUE(out == "5done\n" || out == "156done\n") << out;
}

const replacing_statement kStatements[] = {
    {"DIM over an existing array", "\nDIM A(3)\nA(1) = 7\nDIM A(5)\n", 3, old_array_stays},
    {"FOR over a running loop of the same counter",
     "\nFOR I = 1 TO 3\nFOR I = 5 TO 6\nPRINT I;\nNEXT I\nPRINT \"done\"\n", 2,
     old_loop_stays},
};

TEST(AllocationFailure, StatementsReplaceWholeOrNotAtAll) {
  for (const replacing_statement &c : kStatements) {
    SCOPED_TRACE(c.what);
    int steps = each_allocation_of(
        [&](apitest::Host &host) {
          host.load(c.program);
          zudll_setstep(host.h, 1);
          for (int i = 0; i < c.steps_before; ++i) ASSERT_EQ(host.run(), 3);
          host.rearm();
        },
        [](apitest::Host &host) {
          int stop = 0;
          return zudll_run(host.h, &stop);
        },
        [&](apitest::Host &host) {
          zudll_setstep(host.h, 0);
          c.check(host);
        });
    EXPECT_GT(steps, 0);
  }
}

TEST(AllocationFailure, CreatearrayOverAnArrayLeavesItWhole) {
  int steps = each_allocation_of(
      [](apitest::Host &host) {
        ASSERT_EQ(host.load("\nDIM M%(2,2)\nM%(2,1) = 5\n"), 0);
        ASSERT_EQ(host.run_to_end(), 1);
      },
      [](apitest::Host &host) {
        unsigned sizes[] = {4};
        return zudll_createarray(host.h, "M%", 1, sizes);
      },
      [](apitest::Host &host) {
        const unsigned *dims = nullptr;
        int count = 0;
        zudll_getarraysize(host.h, "M%", &dims, &count);
        ASSERT_NE(dims, nullptr);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(host.i("M%(2,1)"), 5);
      });
  EXPECT_GT(steps, 0);
}

TEST(AllocationFailure, SetfunReplacingAFunctionKeepsTheOldOne) {
  int steps = each_allocation_of(
      [](apitest::Host &host) {
        int replaced = 0;
        ASSERT_EQ(zudll_setfun1(host.h, "TWICE", twice_old, &replaced), 0);
      },
      [](apitest::Host &host) {
        int replaced = -1;
        int rc = zudll_setfun1(host.h, "TWICE", twice_new, &replaced);
        if (rc != 0) {
          EXPECT_EQ(replaced, -1);
        }
        return rc;
      },
      [](apitest::Host &host) {
        version_called = 0;
        ASSERT_EQ(host.load("\nX = TWICE(2.5)\n"), 0);
        EXPECT_EQ(host.run_to_end(), 1);
        EXPECT_EQ(host.f("X"), 5.0f);
        EXPECT_EQ(version_called, 1);
      });
  EXPECT_GT(steps, 0);
}

}  // namespace
