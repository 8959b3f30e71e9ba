// bench_lex.cpp - the lexer, the interpreter's hot path: every line is lexed
// again each time it runs. Measures lexemes per second over a realistic
// program of a few hundred lines, and whole program loads.
#include <benchmark/benchmark.h>

#include <string>

#include "interp/zu_tarvo.h"
#include "lex/zu_membuf.h"

namespace {

// About 320 lines of typical statements: keywords, names, numbers, strings,
// operators, comments and DATA.
std::string realistic_program() {
  const char *block =
      "REM compute a table of squares and a running total\n"
      "DIM TABLE(100), NAMES$(10)\n"
      "TOTAL = 0\n"
      "FOR I% = 1 TO 100 STEP 1\n"
      "TABLE(I%) = I% * I% + 0.5\n"
      "IF TABLE(I%) > 2500 THEN TOTAL = TOTAL + TABLE(I%) / 2\n"
      "NEXT I%\n"
      "A$ = \"total: \" + D2STR$(TOTAL)\n"
      "PRINT A$; \" \", SQR(TOTAL), 0x1F\n"
      "GOSUB 500\n"
      "DATA 1, 2.5, \"three\", 4\n"
      "READ X, Y, Z$, W%\n"
      "IF X < Y THEN\n"
      "PRINT \"less\"\n"
      "ELSE\n"
      "PRINT \"not less\"\n"
      "ENDIF\n"
      "K = (X + Y) * (Z - W%) ^ 2 - -3\n"
      "LEN_A% = LEN%(A$)\n"
      "REM end of block\n";
  std::string text;
  for (int i = 0; i < 16; ++i) text += block;
  text += "500 RETURN\n";
  return text;
}

const std::string &program() {
  static const std::string p = realistic_program();
  return p;
}

void BM_LexProgram(benchmark::State &state) {
  zu::zu_tarvo interp(nullptr, nullptr, nullptr);
  const std::string &text = program();
  std::int64_t lexemes = 0;
  for (auto _ : state) {
    zu::zu_memistream in(text.data(), text.size());
    zu::zu_lex lex(&in, &interp, &interp);
    while (lex.next() != zu::LK_EOT) ++lexemes;
    benchmark::DoNotOptimize(lex.kind());
  }
  state.counters["lexemes/s"] = benchmark::Counter(static_cast<double>(lexemes),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LexProgram);

void BM_LoadProgram(benchmark::State &state) {
  zu::zu_tarvo interp(nullptr, nullptr, nullptr);
  const std::string &text = program();
  for (auto _ : state) {
    zu::zu_memistream in(text.data(), text.size());
    interp.load(&in, true);
    interp.load(nullptr, true);
  }
  state.counters["loads/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadProgram);

}  // namespace
