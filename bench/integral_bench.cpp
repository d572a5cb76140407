// The integral stepping of a transient problem: a lumped body cooling,
//   dTdt = -(T - 20)/200;  T = 100 + INTEGRAL(dTdt, time, 0, 600, step)
// solved after one compile, with a fixed step of 600/N (one block solve per
// position) and with the controlled step (full steps compared with two
// halves). Two oscillating cases show what following an oscillation costs
// the controlled step: a damped sine over 30 of its half periods, and a
// spring and damper written as two integrals over 1.6 periods. A fast decay
// over a long range and a singular lower limit show what every step
// compared from the first costs where the step must shrink far below
// 1/2,000 of the range. A Gaussian whose range starts deep in its tail and
// a peak narrower than the flat part's steps show what the samples taken
// over the whole range first cost, and save. Nested integrals show what
// looking at the inner range once per outer integration saves, and a decay
// to 1E-13 of its start what measuring a state against its own size costs.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_store.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "session/compile_driver.h"
#include "session/solve_after_compile.h"

namespace {

using namespace voq;

void SolveEquations(benchmark::State& state, const std::string& text) {
  bench::ResetStore();
  InMemoryEquationsEditor editor;
  SetEquationsEditor(&editor);
  editor.SetText(text);
  ModelState.CheckOnlyMode = true;
  ModelState.EquationsCompiled = false;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  if (CoreState.CalcErrorCode != 0) state.SkipWithError("compile failed");
  for (auto _ : state) {
    CoreState.CalcErrorCode = 0;
    SolveCompiledEquations();
    if (CoreState.CalcErrorCode > 0) {
      state.SkipWithError("solve failed");
      break;
    }
  }
  SetEquationsEditor(nullptr);
  bench::ResetStore();
}

void SolveCooling(benchmark::State& state, const std::string& stepArgument) {
  SolveEquations(state, "dTdt = -(T - 20)/200\nT = 100 + INTEGRAL(dTdt, time, 0, 600" + stepArgument + ")\n");
}

void BM_IntegralFixedStep(benchmark::State& state) {
  SolveCooling(state, ", " + std::to_string(600.0 / double(state.range(0))));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IntegralFixedStep)->Arg(100)->Arg(1000);

void BM_IntegralControlledStep(benchmark::State& state) { SolveCooling(state, ""); }
BENCHMARK(BM_IntegralControlledStep);

void BM_IntegralOscillating(benchmark::State& state) {
  SolveEquations(state, "$UnitSystem RADIAN\ny = INTEGRAL(exp(-x)*sin(20*x), x, 0, 10)\n");
}
BENCHMARK(BM_IntegralOscillating);

void BM_IntegralSpringDamper(benchmark::State& state) {
  SolveEquations(state,
                 "m = 1\nc = 2\nk = 400\na = -(c*v + k*x)/m\n"
                 "v = 0 + INTEGRAL(a, t, 0, 0.5)\nx = 0.1 + INTEGRAL(v, t, 0, 0.5)\n");
}
BENCHMARK(BM_IntegralSpringDamper);

void BM_IntegralFastDecay(benchmark::State& state) {
  SolveEquations(state, "y = INTEGRAL(exp(-30*x), x, 0, 100)\n");
}
BENCHMARK(BM_IntegralFastDecay);

void BM_IntegralSingularLimit(benchmark::State& state) { SolveEquations(state, "y = INTEGRAL(x^(-0.5), x, 0, 1)\n"); }
BENCHMARK(BM_IntegralSingularLimit);

// A singular point inside the range that no position falls on: found by
// golden sections of |integrand| and passed by open steps on both sides.
void BM_IntegralSingularInside(benchmark::State& state) {
  SolveEquations(state, "y = INTEGRAL(abs(x - 0.37)^(-0.7), x, 0, 1)\n");
}
BENCHMARK(BM_IntegralSingularInside);

// Genz's Gaussian peak from deep in its tail (once 2.9 s: every step of the
// tail at the smallest, measured against a mean of nothing).
void BM_IntegralGaussianTail(benchmark::State& state) {
  SolveEquations(state, "y = INTEGRAL(exp(-(5*(x - 0.5))^2), x, -20, 1)\n");
}
BENCHMARK(BM_IntegralGaussianTail);

// A sech peak 1/8,000 wide on a flat part.
void BM_IntegralNarrowPeak(benchmark::State& state) {
  SolveEquations(state, "y = INTEGRAL(0.1 + 1/cosh(8000*(x - 0.6)), x, 0, 1)\n");
}
BENCHMARK(BM_IntegralNarrowPeak);

// An inner integral at every position of an outer one (once 4 times the
// instructions of its steps alone: the inner range looked at again each
// time), and the disc's area with inner limits that move with the outer
// variable.
void BM_IntegralNested(benchmark::State& state) {
  SolveEquations(state, "y = INTEGRAL(x*z, x, 0, 1)\nz = INTEGRAL(exp(-x*s), s, 0, 1)\n");
}
BENCHMARK(BM_IntegralNested);

void BM_IntegralNestedDisc(benchmark::State& state) {
  SolveEquations(state,
                 "A = INTEGRAL(w, x, -1, 1)\n"
                 "w = INTEGRAL(1, yy, -sqrt(1 - x^2 + 1E-30), sqrt(1 - x^2 + 1E-30))\n");
}
BENCHMARK(BM_IntegralNestedDisc);

// y' = -0.1 y to y(300) = 9.4E-14, each step within its share of 1E-3 of
// the state.
void BM_IntegralOdeDecay(benchmark::State& state) { SolveEquations(state, "y = 1 + INTEGRAL(-0.1*y, t, 0, 300)\n"); }
BENCHMARK(BM_IntegralOdeDecay);

}  // namespace
