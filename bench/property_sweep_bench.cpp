// Property calls over whole sweeps of states, as calls per second.
//
// Object calls: water by IAPWS-95 over 300-700 K and nitrogen over 70-300 K
// at 1 MPa, (T, P) -> h at evenly spread temperatures, and (P, h) -> T at
// enthalpies spread evenly between h at the two ends, so that the sweep
// crosses the liquid, the two-phase region and the vapour; likewise the
// other fluids below, each at its own pressure. The state caches are
// cleared before every call: each one is a solve.
//
// Calls through the language: 10,000 property calls per iteration, read as
// ten times the 1,000 calls of a DUPLICATE loop, or as one loop of 9,998
// (a document holds at most 10,000 variables), each copy an equation with
// one unknown solved as it is read; one call per equation (h[i] =
// Enthalpy(...)) and two calls of one fluid per equation (dh[i] =
// Enthalpy(...) - Enthalpy(...)), and one call whose pressure is written
// through the fluid's P_crit. The same loop with the call replaced by
// plain arithmetic gives the cost of reading and solving the copies
// themselves.
//
// Calls in table runs: a Parametric table of 1,000 runs of one equation
// (h = Enthalpy(fluid, T=T, P=P)), T entered over the sweep, solved by
// Solve Table; compiled once, nothing is read again from run to run. The
// same table of an arithmetic equation gives the cost of the runs
// themselves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "bench_store.h"
#include "core/calc_state.h"
#include "helmholtz_bench_support.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "model/property_caches.h"
#include "model/store_state.h"
#include "properties/helmholtz_state.h"
#include "properties/martin_hou_solver.h"
#include "properties/property_units.h"
#include "model/solve_session.h"
#include "session/compile_driver.h"
#include "tables/table_model.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"

namespace {

using namespace voq;

constexpr int32_t kSweepPoints = 101;
constexpr Extended kSweepPressure = 1000;  // kPa

struct TSweepCase {
  const char* fluid;
  Extended tLow, tHigh;
  Extended pressure = kSweepPressure;  // kPa
};
constexpr TSweepCase kWater{"Steam_IAPWS", 300, 700};
constexpr TSweepCase kNitrogen{"Nitrogen", 70, 300};
// Xenon's residual part switches its term blocks by region; n-pentane's
// second derivatives come from differences.
constexpr TSweepCase kXenon{"Xenon", 170, 600};
constexpr TSweepCase kPentane{"n-Pentane", 180, 580};
// The rest of the group's usable fluids, each from near its lowest
// temperature through the saturation temperature at 1 MPa.
constexpr TSweepCase kNeon{"Neon", 25, 300};
constexpr TSweepCase kEthylene{"Ethylene", 110, 440};
constexpr TSweepCase kR23{"R23", 120, 460};
constexpr TSweepCase kR125{"R125", 175, 430};
// The Bender, BWRS and MBWR fluids: one pass to second order over their
// terms (the first derivatives of RC318, n-hexane, propylene, hydrogen and
// carbon monoxide stay central differences of the value), about 4 to 8
// times nitrogen's cost by (T, P), where second derivatives by differences
// of the first ones cost 30 to 250 times. Methanol likewise in one pass
// over its three groups (about 12 times).
constexpr TSweepCase kIsopentane{"Isopentane", 200, 580};
constexpr TSweepCase kRC318{"RC318", 235, 600};
constexpr TSweepCase kHexane{"n-Hexane", 225, 640};
constexpr TSweepCase kPropylene{"Propylene", 150, 580};
constexpr TSweepCase kR123{"R123", 170, 520};
constexpr TSweepCase kHydrogen{"Hydrogen", 15, 300};
constexpr TSweepCase kCarbonMonoxide{"CarbonMonoxide", 70, 300};
constexpr TSweepCase kMethanol{"Methanol", 180, 560};
// n-Butane: the 37 terms its object holds, in one pass over tables laid
// out from its data (about three times nitrogen's cost by (T, P)).
constexpr TSweepCase kButane{"n-Butane", 200, 500};
// Carbon dioxide with its three critical-region terms, through its
// saturation pressure at 5 MPa; propane and R134a each through theirs;
// R134a also by its Martin-Hou model.
constexpr TSweepCase kCarbonDioxide{"CarbonDioxide", 230, 500, 5000};
constexpr TSweepCase kPropane{"Propane", 200, 500};
constexpr TSweepCase kR134a{"R134a", 230, 440, 500};
constexpr TSweepCase kR134aMartinHou{"R134a_mh", 230, 440, 500};
// The other fluids of the catalogue by their equations of state, each from
// near its lowest temperature to well past its saturation temperature at
// 1 MPa (helium is above its critical pressure there), and water by the
// NBS formulation over the same range as IAPWS-95's sweep.
constexpr TSweepCase kOxygen{"Oxygen", 60, 300};
constexpr TSweepCase kArgon{"Argon", 85, 300};
constexpr TSweepCase kHelium{"Helium", 5, 300};
constexpr TSweepCase kAmmonia{"Ammonia", 200, 500};
constexpr TSweepCase kMethane{"Methane", 95, 300};
constexpr TSweepCase kEthane{"Ethane", 95, 400};
constexpr TSweepCase kIsobutane{"Isobutane", 120, 500};
constexpr TSweepCase kR22{"R22", 120, 450};
constexpr TSweepCase kR152a{"R152a", 215, 430};
constexpr TSweepCase kAir{"Air_ha", 65, 300};
constexpr TSweepCase kSteamNbs{"Steam_NBS", 300, 700};
// R32 by the equation of Tillner-Roth and Yokozeki, from near its triple
// point (136 K) through its saturation temperature at 1 MPa (about 289 K)
// to near the top of its range (435 K).
constexpr TSweepCase kR32{"R32", 140, 430};

Extended SweepTemperature(const TSweepCase& c, int32_t i) {
  return c.tLow + (c.tHigh - c.tLow) * static_cast<Extended>(i) / (kSweepPoints - 1);
}

// Every property model's last states forgotten, as after a recompile.
void ForgetStates() { InstalledPropertyCaches()->ClearStateCaches(); }

Extended EnthalpyTP(TSubstanceBase& o, Extended T, Extended P) {
  o.ArgKind[1] = 1;
  o.ArgKind[2] = 2;
  TPropertyArgumentRecord a;
  a.Value[1] = T;
  a.Value[2] = P;
  PropertiesState.UnitConversionEnabled = true;
  return o.Enthalpy(a);
}

void BM_SweepTP(benchmark::State& state, TSweepCase c) {
  auto o = bench::MakeSubstance(c.fluid);
  TPropertyArgumentRecord a;
  int32_t i = 0;
  for (auto _ : state) {
    ForgetStates();
    a.Value[1] = SweepTemperature(c, i);
    a.Value[2] = c.pressure;
    PropertiesState.UnitConversionEnabled = true;
    benchmark::DoNotOptimize(o->Enthalpy(a));
    if (CoreState.CalcErrorCode > 0) state.SkipWithError("a state of the sweep failed");
    i = (i + 1) % kSweepPoints;
  }
  bench::RatePerSecond(state);
}
BENCHMARK_CAPTURE(BM_SweepTP, water_T_P_to_h, kWater);
BENCHMARK_CAPTURE(BM_SweepTP, nitrogen_T_P_to_h, kNitrogen);
BENCHMARK_CAPTURE(BM_SweepTP, xenon_T_P_to_h, kXenon);
BENCHMARK_CAPTURE(BM_SweepTP, pentane_T_P_to_h, kPentane);
BENCHMARK_CAPTURE(BM_SweepTP, neon_T_P_to_h, kNeon);
BENCHMARK_CAPTURE(BM_SweepTP, ethylene_T_P_to_h, kEthylene);
BENCHMARK_CAPTURE(BM_SweepTP, r23_T_P_to_h, kR23);
BENCHMARK_CAPTURE(BM_SweepTP, r125_T_P_to_h, kR125);
BENCHMARK_CAPTURE(BM_SweepTP, isopentane_T_P_to_h, kIsopentane);
BENCHMARK_CAPTURE(BM_SweepTP, rc318_T_P_to_h, kRC318);
BENCHMARK_CAPTURE(BM_SweepTP, hexane_T_P_to_h, kHexane);
BENCHMARK_CAPTURE(BM_SweepTP, propylene_T_P_to_h, kPropylene);
BENCHMARK_CAPTURE(BM_SweepTP, r123_T_P_to_h, kR123);
BENCHMARK_CAPTURE(BM_SweepTP, hydrogen_T_P_to_h, kHydrogen);
BENCHMARK_CAPTURE(BM_SweepTP, carbon_monoxide_T_P_to_h, kCarbonMonoxide);
BENCHMARK_CAPTURE(BM_SweepTP, methanol_T_P_to_h, kMethanol);
BENCHMARK_CAPTURE(BM_SweepTP, butane_T_P_to_h, kButane);
BENCHMARK_CAPTURE(BM_SweepTP, carbon_dioxide_T_P_to_h_5MPa, kCarbonDioxide);
BENCHMARK_CAPTURE(BM_SweepTP, propane_T_P_to_h, kPropane);
BENCHMARK_CAPTURE(BM_SweepTP, r134a_T_P_to_h_500kPa, kR134a);
BENCHMARK_CAPTURE(BM_SweepTP, oxygen_T_P_to_h, kOxygen);
BENCHMARK_CAPTURE(BM_SweepTP, argon_T_P_to_h, kArgon);
BENCHMARK_CAPTURE(BM_SweepTP, helium_T_P_to_h, kHelium);
BENCHMARK_CAPTURE(BM_SweepTP, ammonia_T_P_to_h, kAmmonia);
BENCHMARK_CAPTURE(BM_SweepTP, methane_T_P_to_h, kMethane);
BENCHMARK_CAPTURE(BM_SweepTP, ethane_T_P_to_h, kEthane);
BENCHMARK_CAPTURE(BM_SweepTP, isobutane_T_P_to_h, kIsobutane);
BENCHMARK_CAPTURE(BM_SweepTP, r22_T_P_to_h, kR22);
BENCHMARK_CAPTURE(BM_SweepTP, r152a_T_P_to_h, kR152a);
BENCHMARK_CAPTURE(BM_SweepTP, air_T_P_to_h, kAir);
BENCHMARK_CAPTURE(BM_SweepTP, steam_nbs_T_P_to_h, kSteamNbs);
BENCHMARK_CAPTURE(BM_SweepTP, r32_T_P_to_h, kR32);

// (P, h) -> T at the enthalpies of the sweep's temperatures at `pressure`.
void RunPhSweep(benchmark::State& state, const TSweepCase& c, Extended pressure) {
  auto o = bench::MakeSubstance(c.fluid);
  const Extended hLow = EnthalpyTP(*o, c.tLow, pressure);
  const Extended hHigh = EnthalpyTP(*o, c.tHigh, pressure);
  o->ArgKind[1] = 2;
  o->ArgKind[2] = 3;
  TPropertyArgumentRecord a;
  int32_t i = 0;
  for (auto _ : state) {
    ForgetStates();
    a.Value[1] = pressure;
    a.Value[2] = hLow + (hHigh - hLow) * static_cast<Extended>(i) / (kSweepPoints - 1);
    PropertiesState.UnitConversionEnabled = true;
    benchmark::DoNotOptimize(o->Temperature(a));
    if (CoreState.CalcErrorCode > 0) state.SkipWithError("a state of the sweep failed");
    i = (i + 1) % kSweepPoints;
  }
  bench::RatePerSecond(state);
}

void BM_SweepPh(benchmark::State& state, TSweepCase c) { RunPhSweep(state, c, c.pressure); }
BENCHMARK_CAPTURE(BM_SweepPh, water_P_h_to_T, kWater);
BENCHMARK_CAPTURE(BM_SweepPh, nitrogen_P_h_to_T, kNitrogen);
BENCHMARK_CAPTURE(BM_SweepPh, xenon_P_h_to_T, kXenon);
BENCHMARK_CAPTURE(BM_SweepPh, pentane_P_h_to_T, kPentane);
BENCHMARK_CAPTURE(BM_SweepPh, neon_P_h_to_T, kNeon);
BENCHMARK_CAPTURE(BM_SweepPh, ethylene_P_h_to_T, kEthylene);
BENCHMARK_CAPTURE(BM_SweepPh, r23_P_h_to_T, kR23);
BENCHMARK_CAPTURE(BM_SweepPh, r125_P_h_to_T, kR125);
BENCHMARK_CAPTURE(BM_SweepPh, isopentane_P_h_to_T, kIsopentane);
BENCHMARK_CAPTURE(BM_SweepPh, rc318_P_h_to_T, kRC318);
BENCHMARK_CAPTURE(BM_SweepPh, hexane_P_h_to_T, kHexane);
BENCHMARK_CAPTURE(BM_SweepPh, propylene_P_h_to_T, kPropylene);
BENCHMARK_CAPTURE(BM_SweepPh, r123_P_h_to_T, kR123);
BENCHMARK_CAPTURE(BM_SweepPh, hydrogen_P_h_to_T, kHydrogen);
BENCHMARK_CAPTURE(BM_SweepPh, carbon_monoxide_P_h_to_T, kCarbonMonoxide);
BENCHMARK_CAPTURE(BM_SweepPh, methanol_P_h_to_T, kMethanol);
BENCHMARK_CAPTURE(BM_SweepPh, butane_P_h_to_T, kButane);
BENCHMARK_CAPTURE(BM_SweepPh, carbon_dioxide_P_h_to_T_5MPa, kCarbonDioxide);
BENCHMARK_CAPTURE(BM_SweepPh, propane_P_h_to_T, kPropane);
BENCHMARK_CAPTURE(BM_SweepPh, r134a_P_h_to_T_500kPa, kR134a);
BENCHMARK_CAPTURE(BM_SweepPh, r134a_mh_P_h_to_T_500kPa, kR134aMartinHou);
BENCHMARK_CAPTURE(BM_SweepPh, oxygen_P_h_to_T, kOxygen);
BENCHMARK_CAPTURE(BM_SweepPh, argon_P_h_to_T, kArgon);
BENCHMARK_CAPTURE(BM_SweepPh, helium_P_h_to_T, kHelium);
BENCHMARK_CAPTURE(BM_SweepPh, ammonia_P_h_to_T, kAmmonia);
BENCHMARK_CAPTURE(BM_SweepPh, methane_P_h_to_T, kMethane);
BENCHMARK_CAPTURE(BM_SweepPh, ethane_P_h_to_T, kEthane);
BENCHMARK_CAPTURE(BM_SweepPh, isobutane_P_h_to_T, kIsobutane);
BENCHMARK_CAPTURE(BM_SweepPh, r22_P_h_to_T, kR22);
BENCHMARK_CAPTURE(BM_SweepPh, r152a_P_h_to_T, kR152a);
BENCHMARK_CAPTURE(BM_SweepPh, air_P_h_to_T, kAir);
BENCHMARK_CAPTURE(BM_SweepPh, steam_nbs_P_h_to_T, kSteamNbs);
BENCHMARK_CAPTURE(BM_SweepPh, r32_P_h_to_T, kR32);

// Water on single-phase states alone, by IAPWS-95 and by the NBS
// formulation, at 1 MPa (saturated at 453 K): the compressed liquid over
// 300-440 K and the vapour over 470-700 K, by (T, P) and by (P, h). The NBS
// sweeps should cost no more than a few times IAPWS-95's.
constexpr TSweepCase kWaterLiquid{"Steam_IAPWS", 300, 440};
constexpr TSweepCase kWaterVapour{"Steam_IAPWS", 470, 700};
constexpr TSweepCase kSteamNbsLiquid{"Steam_NBS", 300, 440};
constexpr TSweepCase kSteamNbsVapour{"Steam_NBS", 470, 700};
BENCHMARK_CAPTURE(BM_SweepTP, water_T_P_to_h_liquid, kWaterLiquid);
BENCHMARK_CAPTURE(BM_SweepTP, steam_nbs_T_P_to_h_liquid, kSteamNbsLiquid);
BENCHMARK_CAPTURE(BM_SweepTP, water_T_P_to_h_vapour, kWaterVapour);
BENCHMARK_CAPTURE(BM_SweepTP, steam_nbs_T_P_to_h_vapour, kSteamNbsVapour);
BENCHMARK_CAPTURE(BM_SweepPh, water_P_h_to_T_liquid, kWaterLiquid);
BENCHMARK_CAPTURE(BM_SweepPh, steam_nbs_P_h_to_T_liquid, kSteamNbsLiquid);
BENCHMARK_CAPTURE(BM_SweepPh, water_P_h_to_T_vapour, kWaterVapour);
BENCHMARK_CAPTURE(BM_SweepPh, steam_nbs_P_h_to_T_vapour, kSteamNbsVapour);

// (P, h) -> T above the critical pressure: water at 30 MPa over 300-900 K
// and nitrogen at 10 MPa over 70-300 K, from the dense liquid-like fluid
// through the steep stretch near the critical temperature to the gas.
struct TSupercriticalCase {
  TSweepCase sweep;
  Extended pressure;  // kPa
};
constexpr TSupercriticalCase kWaterSupercritical{{"Steam_IAPWS", 300, 900}, 30000};
constexpr TSupercriticalCase kNitrogenSupercritical{{"Nitrogen", 70, 300}, 10000};

void BM_SweepPhSupercritical(benchmark::State& state, TSupercriticalCase c) {
  RunPhSweep(state, c.sweep, c.pressure);
}
BENCHMARK_CAPTURE(BM_SweepPhSupercritical, water_P_h_to_T_30MPa, kWaterSupercritical);
BENCHMARK_CAPTURE(BM_SweepPhSupercritical, nitrogen_P_h_to_T_10MPa, kNitrogenSupercritical);

// (h, s) -> T at the h and s of the (T, P) sweep's states at 1 MPa: liquid
// and vapour (and for water the compressed liquid near 300 K).
void BM_SweepHs(benchmark::State& state, TSweepCase c) {
  auto o = bench::MakeSubstance(c.fluid);
  std::vector<std::pair<Extended, Extended>> hs;
  for (int32_t k = 0; k < kSweepPoints; ++k) {
    const Extended h = EnthalpyTP(*o, SweepTemperature(c, k), kSweepPressure);
    o->ArgKind[1] = 1;
    o->ArgKind[2] = 2;
    TPropertyArgumentRecord a;
    a.Value[1] = SweepTemperature(c, k);
    a.Value[2] = kSweepPressure;
    PropertiesState.UnitConversionEnabled = true;
    hs.emplace_back(h, o->Entropy(a));
  }
  o->ArgKind[1] = 3;
  o->ArgKind[2] = 5;
  TPropertyArgumentRecord a;
  int32_t i = 0;
  for (auto _ : state) {
    ForgetStates();
    a.Value[1] = hs[static_cast<size_t>(i)].first;
    a.Value[2] = hs[static_cast<size_t>(i)].second;
    PropertiesState.UnitConversionEnabled = true;
    benchmark::DoNotOptimize(o->Temperature(a));
    if (CoreState.CalcErrorCode > 0) state.SkipWithError("a state of the sweep failed");
    i = (i + 1) % kSweepPoints;
  }
  bench::RatePerSecond(state);
}
BENCHMARK_CAPTURE(BM_SweepHs, water_h_s_to_T, kWater);
BENCHMARK_CAPTURE(BM_SweepHs, nitrogen_h_s_to_T, kNitrogen);

// ---- Through the language ----

constexpr int32_t kLanguageCalls = 10000;  // per iteration
// The longest loop of one-unknown equations a document holds: its copies'
// variables and the loop's index.
constexpr int32_t kLoopCopies = 9998;

std::string Number(Extended x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.12Lg", x);
  return text;
}

// The argument of copy i: the sweep's variable from low to high over the
// loop, as an expression of i.
std::string SweepArgument(Extended low, Extended high, int32_t copies) {
  return Number(low) + "+" + Number((high - low) / copies) + "*i";
}

// The loop's text: `copies` equations, each with the body given.
std::string LoopText(int32_t copies, const std::string& body) {
  return "$UNITSYSTEM SI MASS KPA K KJ\r\nDUPLICATE i=1," + std::to_string(copies) + "\r\n  " + body + "\r\nEND\r\n";
}

// Which state a call gives: (T, P) -> h, or (P, h) -> T; or no call at
// all, the copies' plain arithmetic.
enum class TCallPair { kTP, kPh, kArithmetic };

struct TLanguageCase {
  TSweepCase sweep;
  TCallPair pair;
  int32_t callsPerEquation;  // 1 or 2
  int32_t callsPerRead;      // the loop's copies times the calls of each
  // The pressure written through the fluid's constant, P*P_crit(F)/P_crit(F)
  // (the same value): a constant call among the arguments must leave the
  // state kept for the equation's repeated evaluations (one solve a call).
  bool pressureByConstant = false;
};

// The sweep variable's ends: T, or h at the two ends' temperatures.
std::pair<Extended, Extended> SweepEnds(const TLanguageCase& c) {
  if (c.pair != TCallPair::kPh) return {c.sweep.tLow, c.sweep.tHigh};
  auto o = bench::MakeSubstance(c.sweep.fluid);
  return {EnthalpyTP(*o, c.sweep.tLow, c.sweep.pressure), EnthalpyTP(*o, c.sweep.tHigh, c.sweep.pressure)};
}

std::string LanguageText(const TLanguageCase& c) {
  const std::string fluid = c.sweep.fluid;
  const std::string P = Number(c.sweep.pressure) +
                        (c.pressureByConstant ? "*P_crit(" + fluid + ")/P_crit(" + fluid + ")" : std::string());
  const auto [low, high] = SweepEnds(c);
  const int32_t copies = c.callsPerRead / c.callsPerEquation;
  const std::string x = SweepArgument(low, high, copies);
  auto call = [&](const std::string& argument) {
    return c.pair == TCallPair::kTP ? "Enthalpy(" + fluid + ", T=" + argument + ", P=" + P + ")"
                                    : "Temperature(" + fluid + ", P=" + P + ", h=" + argument + ")";
  };
  if (c.pair == TCallPair::kArithmetic) return LoopText(copies, "h[i] = 4.18*(" + x + ")");
  if (c.callsPerEquation == 1) return LoopText(copies, "y[i] = " + call(x));
  return LoopText(copies, "dy[i] = " + call(x + "+1") + " - " + call(x));
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Seconds of one object call over the loop's states, each solved afresh.
double ObjectCallSeconds(const TLanguageCase& c) {
  const auto [low, high] = SweepEnds(c);
  auto o = bench::MakeSubstance(c.sweep.fluid);
  if (c.pair == TCallPair::kPh) {
    o->ArgKind[1] = 2;
    o->ArgKind[2] = 3;
  }
  TPropertyArgumentRecord a;
  const double start = ThreadSeconds();
  for (int32_t i = 1; i <= c.callsPerRead; ++i) {
    ForgetStates();
    const Extended x = low + (high - low) * static_cast<Extended>(i) / c.callsPerRead;
    a.Value[1] = c.pair == TCallPair::kTP ? x : c.sweep.pressure;
    a.Value[2] = c.pair == TCallPair::kTP ? c.sweep.pressure : x;
    PropertiesState.UnitConversionEnabled = true;
    benchmark::DoNotOptimize(c.pair == TCallPair::kTP ? o->Enthalpy(a) : o->Temperature(a));
  }
  return (ThreadSeconds() - start) / c.callsPerRead;
}

// Thread seconds of one read of the text, per copy of its loop.
double ReadSeconds(const std::string& text, int32_t copies) {
  InMemoryEquationsEditor editor;
  bench::ResetStore();
  editor.SetText(text);
  SetEquationsEditor(&editor);
  ModelState.CheckOnlyMode = true;
  const double start = ThreadSeconds();
  CompileEquations(false, false);
  const double seconds = ThreadSeconds() - start;
  ModelState.CheckOnlyMode = false;
  SetEquationsEditor(nullptr);
  bench::ResetStore();
  return seconds / copies;
}

// Time per property call in microseconds is the inverse of calls_per_s;
// solves_per_call counts the state solves of both kinds of model. For the
// long loops, object_calls is what a call adds to its equation (the thread
// time per call less that of the same loop with plain arithmetic) over the
// thread time of an object call at the same states, and
// object_calls_with_loop the whole time per call over it. Each read of the
// loop is followed, untimed, by one read of the arithmetic loop and one
// pass of object calls, and the counters are the medians of these rounds:
// on a shared machine a single comparison taken after the run moves by a
// factor of two or more from one run to the next.
void BM_LanguageCalls(benchmark::State& state, TLanguageCase c) {
  const std::string text = LanguageText(c);
  const int32_t reads = std::max(1, kLanguageCalls / c.callsPerRead);
  const int32_t callsPerIteration = reads * c.callsPerRead;
  InMemoryEquationsEditor editor;
  int64_t solves = 0;
  const bool compared = reads == 1 && c.pair != TCallPair::kArithmetic;
  const TLanguageCase arithmetic{c.sweep, TCallPair::kArithmetic, 1, c.callsPerRead};
  const std::string arithmeticText = LanguageText(arithmetic);
  std::vector<double> added, whole;  // object calls per call, one per round
  for (auto _ : state) {
    for (int32_t read = 0; read < reads; ++read) {
      state.PauseTiming();
      bench::ResetStore();
      editor.SetText(text);
      SetEquationsEditor(&editor);
      ModelState.CheckOnlyMode = true;
      state.ResumeTiming();
      const double start = ThreadSeconds();
      CompileEquations(false, false);
      const double seconds = ThreadSeconds() - start;
      if (CoreState.CalcErrorCode != 0) state.SkipWithError("the loop did not read and solve");
      // Both counters restart with each read.
      solves += PropertiesState.EosSolveCount + PropertiesState.MartinHouPairSolveCount;
      if (compared) {
        state.PauseTiming();
        ModelState.CheckOnlyMode = false;
        SetEquationsEditor(nullptr);
        const double loop = ReadSeconds(arithmeticText, c.callsPerRead);
        const double object = ObjectCallSeconds(c);
        const double perCall = seconds / c.callsPerRead;
        added.push_back((perCall - loop) / object);
        whole.push_back(perCall / object);
        state.ResumeTiming();
      }
    }
  }
  const double calls = static_cast<double>(state.iterations()) * callsPerIteration;
  state.counters["solves_per_call"] = static_cast<double>(solves) / calls;
  ModelState.CheckOnlyMode = false;
  SetEquationsEditor(nullptr);
  bench::ResetStore();
  if (compared && !added.empty()) {
    auto median = [](std::vector<double>& v) {
      std::sort(v.begin(), v.end());
      const size_t n = v.size();
      return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    state.counters["object_calls"] = median(added);
    state.counters["object_calls_with_loop"] = median(whole);
    bench::ResetStore();
  }
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(callsPerIteration), benchmark::Counter::kIsIterationInvariantRate);
}

constexpr TLanguageCase kWaterTP{kWater, TCallPair::kTP, 1, 1000};
constexpr TLanguageCase kWaterTPTwice{kWater, TCallPair::kTP, 2, 1000};
constexpr TLanguageCase kNitrogenPhOnce{kNitrogen, TCallPair::kPh, 1, 1000};
constexpr TLanguageCase kNitrogenPhTwice{kNitrogen, TCallPair::kPh, 2, 1000};
constexpr TLanguageCase kNitrogenPhByConstant{kNitrogen, TCallPair::kPh, 1, 1000, true};
constexpr TLanguageCase kCarbonDioxideTP{kCarbonDioxide, TCallPair::kTP, 1, 1000};
constexpr TLanguageCase kCarbonDioxideTPTwice{kCarbonDioxide, TCallPair::kTP, 2, 1000};
constexpr TLanguageCase kR134aMartinHouPh{kR134aMartinHou, TCallPair::kPh, 1, 1000};
constexpr TLanguageCase kR134aMartinHouPhTwice{kR134aMartinHou, TCallPair::kPh, 2, 1000};
constexpr TLanguageCase kArithmetic{kWater, TCallPair::kArithmetic, 1, 1000};
// One long loop, each equation a (T, P) call of a fast fluid. The first
// reads of a loop this long run on a cold heap and take up to three times
// as long as the later ones: these run for at least 3 s.
constexpr TLanguageCase kWaterLoop{kWater, TCallPair::kTP, 1, kLoopCopies};
constexpr TLanguageCase kNitrogenLoop{kNitrogen, TCallPair::kTP, 1, kLoopCopies};
constexpr TLanguageCase kR134aLoop{kR134a, TCallPair::kTP, 1, kLoopCopies};
// Water by the NBS formulation, whose (T, P) states are solved again at
// every call of the steam model itself.
constexpr TLanguageCase kSteamNbsLoop{kSteamNbs, TCallPair::kTP, 1, kLoopCopies};

BENCHMARK_CAPTURE(BM_LanguageCalls, water_T_P_one_per_equation, kWaterTP)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageCalls, water_T_P_two_per_equation, kWaterTPTwice)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageCalls, nitrogen_P_h_one_per_equation, kNitrogenPhOnce)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageCalls, nitrogen_P_h_two_per_equation, kNitrogenPhTwice)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageCalls, nitrogen_P_h_pressure_by_constant, kNitrogenPhByConstant)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageCalls, carbon_dioxide_T_P_one_per_equation, kCarbonDioxideTP)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageCalls, carbon_dioxide_T_P_two_per_equation, kCarbonDioxideTPTwice)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageCalls, r134a_mh_P_h_one_per_equation, kR134aMartinHouPh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageCalls, r134a_mh_P_h_two_per_equation, kR134aMartinHouPhTwice)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageCalls, arithmetic_one_per_equation, kArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageCalls, water_T_P_loop_of_9998, kWaterLoop)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
BENCHMARK_CAPTURE(BM_LanguageCalls, nitrogen_T_P_loop_of_9998, kNitrogenLoop)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
BENCHMARK_CAPTURE(BM_LanguageCalls, r134a_T_P_loop_of_9998, kR134aLoop)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
BENCHMARK_CAPTURE(BM_LanguageCalls, steam_nbs_T_P_loop_of_9998, kSteamNbsLoop)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// ---- Through the language, in table runs ----

constexpr int32_t kTableRuns = 1000;

std::string TableModelText(const TLanguageCase& c) {
  const std::string body = c.pair == TCallPair::kArithmetic
                               ? "h = 4.18*T + P/1000"
                               : "h = Enthalpy(" + std::string(c.sweep.fluid) + ", T=T, P=P)";
  return "$UNITSYSTEM SI MASS KPA K KJ\r\n" + body + "\r\n";
}

// Thread seconds of one Solve Table of the model over the sweep's states
// (T entered, P fixed, h computed), compiled untimed; negative when a run
// failed.
double TableRunSeconds(const TLanguageCase& c, InMemoryEquationsEditor& editor) {
  bench::ResetStore();
  SetEquationsEditor(&editor);
  editor.SetText(TableModelText(c));
  ModelState.CheckOnlyMode = true;
  ModelState.EquationsCompiled = false;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  if (CoreState.CalcErrorCode != 0) return -1;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  TablesState.ParametricColumnOrder = {0, FindVariable("T"), FindVariable("P"), FindVariable("h")};
  TablesState.TableRowCounts[1] = kTableRuns;
  TablesState.TableColumnCounts[1] = 3;
  TTableForm* form = CreateTableForm(kParametricTableKind);
  for (int32_t r = 1; r <= kTableRuns; ++r) {
    const Extended t = c.sweep.tLow + (c.sweep.tHigh - c.sweep.tLow) * static_cast<Extended>(r) / kTableRuns;
    form->SetmyCell(0, -1, t, r, 1, 1);
    form->SetmyCell(0, -1, c.sweep.pressure, r, 2, 1);
  }
  LanguageState.FirstRun = 1;
  TablesState.LastRun = kTableRuns;
  const double start = ThreadSeconds();
  SolveTableRuns();
  const double seconds = ThreadSeconds() - start;
  const TTableColumnRecord* h = FindColumn(TablesState.TableForms[1]->Columns, 3);
  const bool filled = CoreState.CalcErrorCode == 0 && h != nullptr && !IsBlank(h->Cell(kTableRuns));
  SetEquationsEditor(nullptr);
  bench::ResetStore();
  return filled ? seconds : -1;
}

// A property call in table runs against an object call at the same states:
// object_calls is what the call adds to a run (the thread time per run less
// that of the arithmetic table) over the thread time of an object call, and
// object_calls_with_run the whole time per run over it; medians of rounds,
// each round the property table, the arithmetic table and the object calls
// in turn.
void BM_LanguageTableCalls(benchmark::State& state, TSweepCase sweep) {
  const TLanguageCase c{sweep, TCallPair::kTP, 1, kTableRuns};
  const TLanguageCase arithmetic{sweep, TCallPair::kArithmetic, 1, kTableRuns};
  InMemoryEquationsEditor editor;
  std::vector<double> added, whole;
  for (auto _ : state) {
    state.PauseTiming();
    const double calls = TableRunSeconds(c, editor);
    const double plain = TableRunSeconds(arithmetic, editor);
    const double object = ObjectCallSeconds(c);
    state.ResumeTiming();
    if (calls < 0 || plain < 0) {
      state.SkipWithError("a table run failed");
      break;
    }
    added.push_back((calls - plain) / kTableRuns / object);
    whole.push_back(calls / kTableRuns / object);
    state.SetIterationTime(calls);
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  state.counters["object_calls"] = median(added);
  state.counters["object_calls_with_run"] = median(whole);
  state.counters["runs_per_s"] =
      benchmark::Counter(static_cast<double>(kTableRuns), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_LanguageTableCalls, water_T_P_1000_runs, kWater)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageTableCalls, nitrogen_T_P_1000_runs, kNitrogen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LanguageTableCalls, r134a_T_P_1000_runs, kR134a)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
