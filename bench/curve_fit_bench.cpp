// Curve fits of a plotted curve: a polynomial of order 6 through 1000
// points (normal equations and one 7 x 7 elimination), the
// Levenberg-Marquardt fit of the user equation Y = a0*exp(a1*X) + a2 to 50
// points, and the fit of NIST's Gauss1 (250 points, 8 coefficients, from its
// second published start) through the Curve Fit dialog's model, the case
// held against MINPACK's lm on the same data and start.
#include <benchmark/benchmark.h>

#include <cmath>

#include "../tests/plotcalc/nist_strd.h"
#include "bench_store.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "plotcalc/curve_fit.h"
#include "plots/plot_records.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace {

using namespace voq;

TPlotLineRecord NoisyCurve(int n, Extended (*f)(Extended)) {
  TPlotLineRecord c;
  uint32_t seed = 12345u;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const Extended x = Extended(i) / n * 4;
    c.XValues.push_back(x);
    c.YValues.push_back(f(x) + (Extended(seed >> 8) / Extended(1u << 24) - 0.5L) * 0.01L);
  }
  c.NPoints = int16_t(n);
  return c;
}

void BM_PolynomialFitOrder6(benchmark::State& state) {
  bench::ResetStore();
  TPlotLineRecord curve = NoisyCurve(1000, [](Extended x) { return 1 - x + 0.25L * x * x * x; });
  TCurveFitModel fit;
  fit.XNameText = "X";
  fit.SelectedCurve = &curve;
  fit.CheckedFormTag = 201;
  fit.SpinnerOrder = 6;
  for (auto _ : state) {
    fit.doCurveFit();
    benchmark::DoNotOptimize(fit.Coefficients);
  }
  if (CoreState.CalcErrorCode != 0) state.SkipWithError("fit failed");
}
BENCHMARK(BM_PolynomialFitOrder6)->Unit(benchmark::kMicrosecond);

void BM_UserEquationFit(benchmark::State& state) {
  bench::ResetStore();
  TPlotLineRecord curve = NoisyCurve(50, [](Extended x) { return 2 * std::exp(0.5L * x) + 1; });
  TCurveFitModel fit;
  fit.XNameText = "X";
  fit.SelectedCurve = &curve;
  fit.CheckedFormTag = 205;
  fit.UserEqnText = "Y = a0*exp(a1*X) + a2";
  if (!fit.CheckUserEqn()) {
    state.SkipWithError("equation refused");
    return;
  }
  for (int d = 0; d < 3; ++d) {
    TVariableRecord* v = ModelState.MainProgramUnit->Variable(fit.CoefficientVariable[size_t(d)]);
    v->Guess = 1;
    v->LowerLimit = -100;
    v->UpperLimit = 100;
  }
  for (auto _ : state) {
    fit.doCurveFit();
    benchmark::DoNotOptimize(fit.Coefficients);
  }
  if (CoreState.CalcErrorCode != 0) state.SkipWithError("fit failed");
  state.counters["iterations"] = SessionState.CurveFitSettings.IterationCount;
}
BENCHMARK(BM_UserEquationFit)->Unit(benchmark::kMillisecond);

void BM_NistGauss1FromSecondStart(benchmark::State& state) {
  bench::ResetStore();
  nist::TNistProblem problem;
  if (!nist::ReadNistProblem(VOQ_TEST_DATA_DIR, "Gauss1", problem)) {
    state.SkipWithError("no Gauss1.dat");
    return;
  }
  nist::TNistFit fit;
  for (auto _ : state) {
    fit = nist::FitThroughDialog(problem, 1);
    benchmark::DoNotOptimize(fit.Coefficients);
  }
  if (!fit.Converged) state.SkipWithError("fit did not converge");
  state.counters["iterations"] = fit.Iterations;
  state.counters["digits"] = fit.Digits;
}
BENCHMARK(BM_NistGauss1FromSecondStart)->Unit(benchmark::kMillisecond);

}  // namespace
