// bench_eval.cpp - evaluations per second of a typical arithmetic and a
// typical string expression, read from the program text every time.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "interp/evaluator.h"
#include "interp/zu_tarvo.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_str.h"

namespace {

using namespace zu;

// An interpreter with the variables the expressions read: A, B, C and the
// strings A$ and B$.
struct fixture {
  std::ostringstream out;
  std::istringstream in;
  zu_tarvo interp{nullptr, &out, &in};
  std::istringstream text;

  explicit fixture(const std::string &expression) : text(expression) {
    add_float("A", 3.5f);
    add_float("B", 2.0f);
    add_float("C", 10.0f);
    add_string("A$", "abc");
    add_string("B$", "defghij");
    interp.program_lexer.attach(&text);
  }
  ~fixture() { interp.program_lexer.attach(nullptr); }

  void add_float(const char *name, float v) {
    auto *var = new zu_varone(name, static_cast<unsigned>(std::char_traits<char>::length(name)));
    static_cast<zu_float *>(var->value.get())->value = v;
    interp.variables.insert_front(var);
  }
  void add_string(const char *name, const char *v) {
    auto *var = new zu_varone(name, static_cast<unsigned>(std::char_traits<char>::length(name)));
    static_cast<zu_str *>(var->value.get())->text = zu_str(v).text;
    interp.variables.insert_front(var);
  }

  // One evaluation from the start of the text, as a statement would do it.
  void evaluate_once() {
    zu_lex &lex = interp.program_lexer;
    lex.jump(lex.rewind_position());
    zu_savewrapper slot;
    evaluate_expression(lex, slot);
    benchmark::DoNotOptimize(slot.get());
  }
};

void run(benchmark::State &state, const char *expression) {
  fixture f(expression);
  for (auto _ : state) f.evaluate_once();
  state.SetItemsProcessed(state.iterations());
}

void BM_EvaluateArithmetic(benchmark::State &state) { run(state, "(A+2)*B-C/4+1.5\n"); }
void BM_EvaluateString(benchmark::State &state) { run(state, "A$+\"xyz\"+B$\n"); }

BENCHMARK(BM_EvaluateArithmetic);
BENCHMARK(BM_EvaluateString);

}  // namespace
