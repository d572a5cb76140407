// A whole Solve of a chain of 10,000 assignments, x1 = 1 and
// xk = x(k-1) + 1, written in order and shuffled: the read, the equations
// solved while the text is read, the one-unknown pass over the rest and the
// blocking. In order every equation is solved as it is read; shuffled, most
// of them wait for the pass, which must stay near linear in their number
// (the shuffled text at most twice the time of the ordered one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench_store.h"
#include "core/calc_state.h"
#include "model/program_units.h"
#include "platform/host.h"
#include "session/compile_driver.h"

namespace {

std::string ChainText(int n, bool shuffled) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(n));
  lines.push_back("x1 = 1");
  for (int k = 2; k <= n; ++k) lines.push_back("x" + std::to_string(k) + " = x" + std::to_string(k - 1) + " + 1");
  if (shuffled) std::shuffle(lines.begin(), lines.end(), std::mt19937(119));
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void OneUnknownChain(benchmark::State& state, bool shuffled) {
  const int n = static_cast<int>(state.range(0));
  voq::InMemoryEquationsEditor editor;
  const std::string text = ChainText(n, shuffled);
  for (auto _ : state) {
    state.PauseTiming();
    voq::bench::ResetStore();
    voq::SetEquationsEditor(&editor);
    editor.SetText(text);
    voq::ModelState.EquationsCompiled = false;
    voq::ModelState.CheckOnlyMode = false;
    state.ResumeTiming();
    voq::CompileEquations(false, true);
    state.PauseTiming();
    const std::string last = "x" + std::to_string(n);
    voq::ModelState.CurrentProgramUnit = voq::ModelState.MainProgramUnit;
    const voq::TVariableRecord* v = voq::ModelState.MainProgramUnit->Variable(voq::FindVariable(last));
    if (voq::CoreState.CalcErrorCode > 0 || v == nullptr || v->Value != n)
      state.SkipWithError("the chain was not solved");
    state.ResumeTiming();
  }
  voq::SetEquationsEditor(nullptr);
  voq::bench::ResetStore();
}

void BM_SolveChainInOrder(benchmark::State& state) { OneUnknownChain(state, false); }
BENCHMARK(BM_SolveChainInOrder)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SolveChainShuffled(benchmark::State& state) { OneUnknownChain(state, true); }
BENCHMARK(BM_SolveChainShuffled)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
