// Cost of a high-accuracy fluid's T-s dome as the Property Plot dialog asks
// for it: the saturated-liquid and saturated-vapour curves of nitrogen and
// R134a (35 and 34 saturation states), as domes per second. The state
// cache does not help: every point is a new temperature.
#include <benchmark/benchmark.h>

#include "helmholtz_bench_support.h"
#include "model/substance_base.h"
#include "properties/property_units.h"

namespace {

using namespace voq;

void BM_HelmholtzTsDome(benchmark::State& state, const char* fluid) {
  auto object = bench::MakeHelmholtzFluid(fluid);
  PropertiesState.UnitConversionEnabled = true;
  for (auto _ : state) {
    TPlotLinesRequest liquid, vapour;
    object->PlotLines(11, liquid);
    object->PlotLines(12, vapour);
    benchmark::DoNotOptimize(liquid.CurveX.data());
    benchmark::DoNotOptimize(vapour.CurveY.data());
  }
  state.counters["domes_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_HelmholtzTsDome, nitrogen, "Nitrogen")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HelmholtzTsDome, r134a, "R134a")->Unit(benchmark::kMillisecond);

}  // namespace
