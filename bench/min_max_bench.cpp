// One optimisation of two independent variables whose objective needs a
// coupled nonlinear block of two equations solved at every trial point:
//   a + b = x,  a - b^3/10 = y,  z = (a-1)^2 + (b+2)^2 + a*b/10,
// minimised over x, y in [-5, 5] from x = y = 1, by the direction-set
// method (Method 1) and the variable-metric method (Method 2). The second
// argument is y's upper bound: 5 leaves the minimum (x, y) = (-0.95, 1.97)
// inside, 1 puts it on the bound y = 1, where the search moves on in x
// alone. A run is the whole RunMinMax: the one-unknown pass, the blocking,
// every solve and the look around the point found; the counter reports the
// solves one run takes (the look around counts none).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_store.h"
#include "core/program_flags.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "session/min_max.h"
#include "session/session_state.h"

namespace {

using namespace voq;

TVariableRecord* Named(const std::string& name) {
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  const int32_t i = FindVariable(name);
  return ModelState.MainProgramUnit->Variable(i);
}

void BM_MinMaxCoupledBlock(benchmark::State& state) {
  bench::ResetStore();
  if (!bench::CompileAll({"a + b = x", "a - b^3/10 = y", "z = (a-1)^2 + (b+2)^2 + a*b/10"})) {
    state.SkipWithError("compile failed");
    return;
  }
  CoreState.HiddenMode = true;
  ModelState.MinMaxMode = true;
  SessionState.MinMaxSetup = TMinMaxSettingsRecord{};
  SessionState.MinMaxSetup.Method = static_cast<int16_t>(state.range(0));
  SessionState.MinMaxSetup.ObjectiveVariable = static_cast<int16_t>(FindVariable("z"));
  SessionState.MinMaxSetup.IndependentCount = 2;
  SessionState.MinMaxSetup.IndependentVariables[1] = static_cast<int16_t>(FindVariable("x"));
  SessionState.MinMaxSetup.IndependentVariables[2] = static_cast<int16_t>(FindVariable("y"));
  for (const char* name : {"x", "y"}) {
    Named(name)->LowerLimit = -5;
    Named(name)->UpperLimit = 5;
  }
  Named("y")->UpperLimit = static_cast<Extended>(state.range(1));
  int32_t calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* name : {"x", "y"}) {
      Named(name)->Guess = 1;
      Named(name)->Value = 1;
    }
    CoreState.CalcErrorCode = 0;
    CoreState.AbortRequested = false;
    state.ResumeTiming();
    RunMinMax();
    if (CoreState.CalcErrorCode != 0) {
      state.SkipWithError("optimisation failed");
      break;
    }
    calls = SessionState.MinMaxCallCount;
  }
  state.counters["solves"] = calls;
  CoreState.HiddenMode = false;
  ModelState.MinMaxMode = false;
  bench::ResetStore();
}
BENCHMARK(BM_MinMaxCoupledBlock)->Args({1, 5})->Args({2, 5})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);

}  // namespace
