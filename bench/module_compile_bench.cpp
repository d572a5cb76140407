// A text of many MODULE units must compile in time proportional to it:
// each header looks its unit up by name, and a search through every unit
// made so far took quadratic time (10,000 modules: about a second in
// voq-solve, where 1,000 took 0.03 s).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_store.h"
#include "core/calc_state.h"
#include "model/store_state.h"
#include "session/compile_driver.h"

namespace {

// n modules of one equation each, then one statement of the main program.
std::string MakeModuleText(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    text += "MODULE M" + k + "(a:b)\r\n  b = 2*a + " + k + "\r\nEND\r\n";
  }
  return text + "x = 1\r\n";
}

void BM_CompileModules(benchmark::State& state) {
  voq::InMemoryEquationsEditor editor;
  const std::string text = MakeModuleText(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    voq::bench::ResetStore();
    editor.SetText(text);
    voq::SetEquationsEditor(&editor);
    voq::ModelState.CheckOnlyMode = true;
    state.ResumeTiming();
    voq::CompileEquations(false, false);
  }
  if (voq::CoreState.CalcErrorCode != 0 || int(voq::ModelState.ProgramUnitList.size()) != state.range(0) + 1)
    state.SkipWithError("the modules did not compile");
  state.SetComplexityN(state.range(0));
  voq::bench::ResetStore();
}
BENCHMARK(BM_CompileModules)
    ->Arg(1000)->Arg(3000)->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
