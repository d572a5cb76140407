// The 1-D Bratu problem u'' + lambda*exp(u) = 0, u(0) = u(1) = 0, written
// as a user writes it: lambda and the step given by lines of their own and
// the grid by a DUPLICATE loop. The document goes the whole road of a
// solve (read, compile, blocking, the one-unknown pass, the Newton block
// and the judgement of where it converged), so what the lines that give
// the block its values cost is measured with it. newton_bench.cpp builds
// the same grid statement by statement, without those lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench_store.h"
#include "core/calc_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "platform/host.h"
#include "session/compile_driver.h"

namespace {

std::string BratuDocument(int n) {
  return "{ 1-D Bratu, lambda = 1 }\r\n"
         "lambda = 1\r\n"
         "N = " +
         std::to_string(n) +
         "\r\n"
         "hh = 1/(N+1)\r\n"
         "DUPLICATE i=1,N\r\n"
         "u[i-1] - 2*u[i] + u[i+1] + hh^2*lambda*exp(u[i]) = 0\r\n"
         "END\r\n"
         "u[0] = 0\r\n"
         "u[N+1] = 0\r\n";
}

void BM_SolveBratuDocument(benchmark::State& state) {
  const int n = int(state.range(0));
  voq::InMemoryEquationsEditor editor;
  const std::string text = BratuDocument(n);
  bool failed = false;
  for (auto _ : state) {
    state.PauseTiming();
    voq::bench::ResetStore();
    voq::SetEquationsEditor(&editor);
    editor.SetText(text);
    voq::ModelState.CheckOnlyMode = false;
    voq::ModelState.EquationsCompiled = false;
    state.ResumeTiming();
    voq::CompileEquations(false, false);
    state.PauseTiming();
    // Solved without error, the middle of the grid a number. (Its rows have
    // no right side and terms of the size h^2: met to 1E-6 taken
    // absolutely, a fine grid is solved near its guesses, as the document
    // is for a user.)
    voq::ModelState.CurrentProgramUnit = voq::ModelState.MainProgramUnit;
    const voq::TVariableRecord* middle =
        voq::ModelState.MainProgramUnit->Variable(voq::FindVariable("u[" + std::to_string((n + 1) / 2) + "]"));
    if (voq::CoreState.CalcErrorCode != 0 || middle == nullptr || !std::isfinite(middle->Value)) failed = true;
    state.ResumeTiming();
  }
  if (failed) state.SkipWithError("the grid did not solve");
  state.counters["unknowns"] = double(n);
  voq::SetEquationsEditor(nullptr);
  voq::bench::ResetStore();
}
BENCHMARK(BM_SolveBratuDocument)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
