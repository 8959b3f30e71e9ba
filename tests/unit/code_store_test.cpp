// code_store_test.cpp - the code store's allowance and what a memory limit
// counts: code stays within kCodeBytesPerTextByte per byte of text, a store
// that fills keeps its running code or drops it all and makes it again,
// and the program's text counts against the data's room past its free part.
#include <gtest/gtest.h>

#include <string>

#include "../api/host_fixture.h"
#include "api/registry.h"
#include "base/zu_limits.h"
#include "base/zu_meter.h"
#include "interp/zu_tarvo.h"
#include "reference_mode.h"

using apitest::Host;

namespace {

zu::zu_tarvo &interp(const Host &host) { return *zu::find_instance(host.h)->interpreter; }

struct outcome {
  int stop;
  std::string output;
};

outcome run_to_end(Host &host, const std::string &program) {
  EXPECT_EQ(host.load(program), 0);
  outcome o{};
  do o.stop = host.run();
  while (o.stop == 8);
  o.output = host.output();
  return o;
}

// n lines of distinct assignments run `passes` times, then a hot loop that
// prints a sum: far more code than the allowance of a text this size.
std::string big_then_hot(int n, int passes) {
  std::string s = "FOR P% = 1 TO " + std::to_string(passes) + "\n";
  for (int i = 0; i < n; ++i) s += "X% = X% + " + std::to_string(i % 7) + " * 2 - 1\n";
  s += "NEXT P%\nS% = 0\nFOR I% = 1 TO 20000\nS% = S% + I% - I% / 3 * 3\nNEXT I%\nPRINT X%; S%\n";
  return s;
}

TEST(CodeStore, StaysWithinItsAllowancePerByteOfText) {
  std::string program = big_then_hot(30000, 3);
  Host host;
  outcome fast = run_to_end(host, program);
  const zu::zu_forms &forms = interp(host).forms;
  std::uint64_t allowance = zu::kCodeBytesPerTextByte * program.size();
  ASSERT_GT(allowance, zu::kCodeFloorBytes);
  EXPECT_LE(forms.peak_bytes(), allowance);
  EXPECT_GT(forms.peak_bytes(), allowance / 2);  // the store did fill
  // The hot loop after the big body: once its statements had been refused
  // for room long enough, the store dropped what it held, made the loop's
  // code and ran it.
  EXPECT_GE(forms.counters.drops, 1u);
  EXPECT_GT(forms.counters.runs, 3u * 5000u);

  Host reference;
  apitest::read_every_time(reference.h);
  outcome read = run_to_end(reference, program);
  EXPECT_EQ(fast.stop, read.stop);
  EXPECT_EQ(fast.output, read.output);
}

// A body larger than the allowance run many times: the store keeps the
// part it holds and reads the rest, instead of remaking its code each pass.
TEST(CodeStore, AFullStoreKeepsTheCodeThatRuns) {
  std::string program = big_then_hot(30000, 8);
  Host host;
  outcome fast = run_to_end(host, program);
  const zu::zu_form_counters &c = interp(host).forms.counters;
  EXPECT_LE(c.drops, 2u);
  EXPECT_LT(c.compiled, 2u * 30000u);
  EXPECT_GT(c.runs, 5u * 10000u);
  Host reference;
  apitest::read_every_time(reference.h);
  EXPECT_EQ(fast.output, run_to_end(reference, program).output);
}

// Under a memory limit the code takes at most its share of it.
TEST(CodeStore, UnderAMemoryLimitTakesItsShare) {
  std::string program = big_then_hot(30000, 3);
  for (std::uint64_t limit : {std::uint64_t{1} << 20, std::uint64_t{4} << 20}) {
    Host host;
    ASSERT_EQ(zudll_setmemorylimit(host.h, static_cast<long long>(limit)), 0);
    outcome fast = run_to_end(host, program);
    EXPECT_EQ(fast.stop, 1) << limit;
    EXPECT_LE(interp(host).forms.peak_bytes(), limit / zu::kCodeShareOfLimit) << limit;
    EXPECT_GT(interp(host).forms.counters.runs, 0u) << limit;
  }
}

// The text's free part, at it and one byte past it, for a small limit
// (kTextFreeBytes) and a large one (a share of it).
TEST(CodeStore, TextCountsPastItsFreePart) {
  zu::zu_meter m;
  m.limit = 1 << 20;
  m.text = zu::kTextFreeBytes;
  EXPECT_EQ(m.room(), m.limit);
  m.text = zu::kTextFreeBytes + 1;
  EXPECT_EQ(m.room(), m.limit - 1);
  m.limit = std::uint64_t{64} << 20;
  m.text = m.limit / zu::kTextShareOfLimit;
  EXPECT_EQ(m.room(), m.limit);
  m.text += 1;
  EXPECT_EQ(m.room(), m.limit - 1);
  m.charge(m.limit - 1);
  EXPECT_THROW(m.charge(1), zu::zu_err);
  m.credit(m.limit - 1);
  // A text far past the limit leaves the data no room at all.
  m.text = 3 * m.limit;
  EXPECT_EQ(m.room(), 0u);
}

// A program whose text is past its free part meets 83 sooner by as many
// bytes, with the text held: the same in both ways of running.
TEST(CodeStore, ATextPastItsFreePartLeavesTheDataLess) {
  std::string padding;
  while (padding.size() < zu::kTextFreeBytes) padding += "REM " + std::string(60, 'x') + "\n";
  std::string program = padding + "DIM A(1000)\n";
  auto least = [&](bool reference) {
    long long low = 1, high = 1 << 22;
    while (low < high) {
      long long mid = low + (high - low) / 2;
      Host host;
      if (reference) apitest::read_every_time(host.h);
      zudll_setmemorylimit(host.h, mid);
      EXPECT_EQ(host.load(program), 0);
      if (host.run() == 1) high = mid;
      else low = mid + 1;
    }
    return low;
  };
  long long fast = least(false);
  EXPECT_EQ(fast, least(true));
  Host host;
  zudll_setmemorylimit(host.h, 1 << 20);
  ASSERT_EQ(host.load("DIM A(1000)\n"), 0);
  ASSERT_EQ(host.run(), 1);
  // The text past the free part: padding and the DIM line, less the free
  // part, and the bits that mark the statements seen (one per byte).
  EXPECT_GT(fast, 4000 + static_cast<long long>(program.size() - zu::kTextFreeBytes));
}

}  // namespace

// A DIM in a loop moves the stamp on every pass, so every statement after
// it is compiled again each pass: the new code is laid over the old, and
// the store neither fills nor falls back to reading.
TEST(CodeStore, CodeMadeAgainEachPassIsLaidOverTheOld) {
  const std::string program =
      "FOR R% = 1 TO 2000\nDIM C%(10)\nFOR I% = 1 TO 10\nC%(I%) = C%(I%) + I%\nNEXT I%\n"
      "S% = S% + C%(10)\nNEXT R%\nPRINT S%\n";
  Host host;
  outcome fast = run_to_end(host, program);
  const zu::zu_forms &forms = interp(host).forms;
  EXPECT_EQ(fast.output, "20000\n");
  EXPECT_EQ(forms.counters.refused[zu::REFUSED_ROOM], 0u);
  EXPECT_LE(forms.peak_bytes(), zu::kCodeFloorBytes);
  // Each pass reads only the statements whose stamp moved under them once.
  EXPECT_GT(forms.counters.runs, 2000u * 17u);
}
