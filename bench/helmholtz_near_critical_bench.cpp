// (T, P) -> h and (P, h) -> T of the second fluid group near and far from
// the critical temperature, as calls per second: 101 evenly spread
// temperatures at 0.3 PCrit over
// - crossing: 0.85 to 1 TCrit, through the saturation temperature of 0.3
//   PCrit and on to the critical temperature;
// - near: 0.90 to 0.999 TCrit, the last tenth below TCrit, where the
//   saturation reads the equation's own phase equilibrium;
// - far: 0.65 to 0.85 TCrit (above RC318's lowest temperature);
// - far liquid: 0.65 to 0.75 TCrit, below the saturation temperature of
//   0.3 PCrit (0.78 TCrit for hydrogen to 0.87 for methanol) throughout.
// The (P, h) sweeps take the enthalpies at 0.3 PCrit of each stretch's ends.
// The saturation temperature lies inside the crossing stretch and below the
// near one: the near (P, h) sweep is superheated vapour throughout, each
// call a Newton solve. Where the saturation temperature lies below 0.85
// TCrit (all but methanol, n-hexane, RC318, R123 and R125 here) the far sweep
// spans the compressed liquid, the whole two-phase region and a little
// vapour, and most of its enthalpies (three in four for neon) are two-phase
// states, which read the saturated states of the pressure and solve
// nothing; the far liquid sweep is a solve at every call, the one to set
// the near sweep's solves against.
// The state caches are cleared before every call, as after a recompile:
// each call is a solve where the state is single-phase. The near sweep
// should cost no more than 1.5 times the far one, by (T, P) and by (P, h).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/calc_state.h"
#include "helmholtz_bench_support.h"
#include "model/property_caches.h"
#include "model/substance_base.h"
#include "properties/properties_state.h"

namespace {

using namespace voq;

constexpr int32_t kPoints = 101;

struct TStretch {
  Extended from, to;  // fractions of TCrit
};
constexpr TStretch kCrossing{0.85L, 1.0L};
constexpr TStretch kNear{0.90L, 0.999L};
constexpr TStretch kFar{0.65L, 0.85L};
constexpr TStretch kFarLiquid{0.65L, 0.75L};

Extended Call(TSubstanceBase& o, int32_t kind1, Extended v1, int32_t kind2, Extended v2, bool temperature) {
  InstalledPropertyCaches()->ClearStateCaches();
  o.ArgKind[1] = kind1;
  o.ArgKind[2] = kind2;
  TPropertyArgumentRecord a;
  a.Value[1] = v1;
  a.Value[2] = v2;
  PropertiesState.UnitConversionEnabled = true;
  CoreState.CalcErrorCode = 0;
  return temperature ? o.Temperature(a) : o.Enthalpy(a);
}

void BM_NearCriticalTP(benchmark::State& state, const char* fluid, TStretch s) {
  auto o = bench::MakeSubstance(fluid);
  const Extended tCrit = o->T_crit(), P = 0.3L * o->P_crit();
  int32_t i = 0;
  for (auto _ : state) {
    const Extended T = tCrit * (s.from + (s.to - s.from) * static_cast<Extended>(i) / (kPoints - 1));
    benchmark::DoNotOptimize(Call(*o, 1, T, 2, P, false));
    if (CoreState.CalcErrorCode > 0) state.SkipWithError("a state of the sweep failed");
    i = (i + 1) % kPoints;
  }
  bench::RatePerSecond(state);
}

void BM_NearCriticalPh(benchmark::State& state, const char* fluid, TStretch s) {
  auto o = bench::MakeSubstance(fluid);
  const Extended tCrit = o->T_crit(), P = 0.3L * o->P_crit();
  const Extended hLow = Call(*o, 1, s.from * tCrit, 2, P, false);
  const Extended hHigh = Call(*o, 1, s.to * tCrit, 2, P, false);
  int32_t i = 0;
  for (auto _ : state) {
    const Extended h = hLow + (hHigh - hLow) * static_cast<Extended>(i) / (kPoints - 1);
    benchmark::DoNotOptimize(Call(*o, 2, P, 3, h, true));
    if (CoreState.CalcErrorCode > 0) state.SkipWithError("a state of the sweep failed");
    i = (i + 1) % kPoints;
  }
  bench::RatePerSecond(state);
}

// A new object's first (P, h) call at 0.9 PCrit, as a document's first
// question near the critical point: the saturation temperature of the
// pressure is bracketed by the top of the saturation line, which the object
// finds once (phase equilibria down from TCrit to the last one there is,
// xenon's 0.99956 TCrit) and keeps. The object is made outside the timing.
void BM_FirstNearCriticalPh(benchmark::State& state, const char* fluid) {
  auto o = bench::MakeSubstance(fluid);
  const Extended P = 0.9L * o->P_crit();
  const Extended h = Call(*o, 1, 1.02L * o->T_crit(), 2, P, false);
  for (auto _ : state) {
    state.PauseTiming();
    o = bench::MakeSubstance(fluid);
    state.ResumeTiming();
    benchmark::DoNotOptimize(Call(*o, 2, P, 3, h, true));
    if (CoreState.CalcErrorCode > 0) state.SkipWithError("the state failed");
  }
  bench::RatePerSecond(state);
}
BENCHMARK_CAPTURE(BM_FirstNearCriticalPh, xenon, "Xenon");
BENCHMARK_CAPTURE(BM_FirstNearCriticalPh, pentane, "n-pentane");
BENCHMARK_CAPTURE(BM_FirstNearCriticalPh, hexane, "n-Hexane");
BENCHMARK_CAPTURE(BM_FirstNearCriticalPh, nitrogen, "Nitrogen");

#define VOQ_NEAR_CRITICAL(name, fluid)                                  \
  BENCHMARK_CAPTURE(BM_NearCriticalTP, name##_crossing, fluid, kCrossing); \
  BENCHMARK_CAPTURE(BM_NearCriticalTP, name##_near, fluid, kNear);         \
  BENCHMARK_CAPTURE(BM_NearCriticalTP, name##_far, fluid, kFar);           \
  BENCHMARK_CAPTURE(BM_NearCriticalPh, name##_crossing, fluid, kCrossing); \
  BENCHMARK_CAPTURE(BM_NearCriticalPh, name##_near, fluid, kNear);         \
  BENCHMARK_CAPTURE(BM_NearCriticalPh, name##_far, fluid, kFar);          \
  BENCHMARK_CAPTURE(BM_NearCriticalPh, name##_far_liquid, fluid, kFarLiquid)

VOQ_NEAR_CRITICAL(neon, "Neon");
VOQ_NEAR_CRITICAL(xenon, "Xenon");
VOQ_NEAR_CRITICAL(isopentane, "Isopentane");
VOQ_NEAR_CRITICAL(ethylene, "Ethylene");
VOQ_NEAR_CRITICAL(propylene, "Propylene");
VOQ_NEAR_CRITICAL(rc318, "RC318");
VOQ_NEAR_CRITICAL(methanol, "Methanol");
VOQ_NEAR_CRITICAL(pentane, "n-pentane");
VOQ_NEAR_CRITICAL(hydrogen, "Hydrogen");
VOQ_NEAR_CRITICAL(carbon_monoxide, "CarbonMonoxide");
VOQ_NEAR_CRITICAL(hexane, "n-Hexane");
VOQ_NEAR_CRITICAL(r23, "R23");
VOQ_NEAR_CRITICAL(r123, "R123");
VOQ_NEAR_CRITICAL(r125, "R125");
VOQ_NEAR_CRITICAL(butane, "n-Butane");
VOQ_NEAR_CRITICAL(isobutane, "Isobutane");
VOQ_NEAR_CRITICAL(propane, "Propane");

}  // namespace
