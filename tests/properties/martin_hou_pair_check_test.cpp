// Martin-Hou pairs near the critical point, where the liquid's fits run
// steeply and the gas's isotherms leave the range they were fitted to: an
// answer must be a state that has the values asked for. The oracle is the
// answer itself evaluated again through the state solver, from its own T and
// P (a compressed liquid), T and v (a gas) or T and x (on the saturation
// line):
// that must give the pair's values back, or the call must fail with error
// 210.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_solver.h"
#include "properties/properties_state.h"

namespace voq::martin_hou_pair_check_test {
namespace {

enum : int32_t { kT = 1, kP = 2, kH = 3, kU = 4, kS = 5, kV = 6, kX = 7 };
const char* const kKind[] = {"", "T", "P", "h", "u", "s", "v", "x"};

// Every pair of T, P, h, u, s and v the solver answers ((T, P) names the
// origin, (h, u) is refused).
const int32_t kPairs[][2] = {{kT, kH}, {kT, kU}, {kT, kS}, {kT, kV}, {kP, kH}, {kP, kU}, {kP, kS},
                             {kP, kV}, {kH, kS}, {kH, kV}, {kU, kS}, {kU, kV}, {kS, kV}};

struct TState {
  Extended value[8]{};
};

// Solves afresh in the core's English units; the state found.
TState Solve(int32_t k1, Extended v1, int32_t k2, Extended v2) {
  ClearCalcError();
  PropertiesState.MartinHouLastFluid = -99;
  SolveMartinHouState(0, false, false, 0, 0, 2, 8, k1, k2, v1, v2);
  TState s;
  for (int k = 1; k <= 7; ++k) s.value[k] = PropertiesState.PropertyStateVector[size_t(k)];
  return s;
}

void UseFluid(int32_t fluid) {
  ResetMartinHouSolverServices();
  SetMartinHouCurrentFluid(fluid, *LoadMartinHouCoefficients(fluid));
}

int32_t FluidNumber(const std::string& name) {
  for (int32_t fluid = 1; fluid <= kMartinHouBuiltinCount; ++fluid) {
    if (MartinHouFluidName(fluid) == name) return fluid;
  }
  return 0;
}

// The values of the answer g, evaluated again: from (T, x) on the
// saturation line (and the pressure that goes with it), by the lever rule
// between the saturated liquid and vapour for a two-phase search's quality
// below 0, from (T, P) for a compressed liquid and from (T, v) for a gas. False when that evaluation fails.
bool Evaluate(const TState& g, TState& again) {
  const Extended x = g.value[kX];
  const Extended T = g.value[kT];
  const Extended psat = MartinHouSatPressure(T);
  if (x == 100) {
    // From (T, v): on the flat isotherms just above Tc the volume iteration
    // of (T, P) may stop on another root of the record's equation, which
    // the state solver refuses.
    again = Solve(kT, T, kV, g.value[kV]);
    return CoreState.CalcErrorCode == 0;
  }
  if (x == -100 || (x == 0 && g.value[kP] > psat * (1 + 1e-6L))) {
    if (x == -100 && std::fabs(g.value[kP] / psat - 1) < 1e-9L) {
      again = Solve(kT, T, kX, 0);
    } else {
      again = Solve(kT, T, kP, g.value[kP]);
    }
    return CoreState.CalcErrorCode == 0;
  }
  if (x >= 0 && x <= 1) {
    again = Solve(kT, T, kX, x);
    return CoreState.CalcErrorCode == 0;
  }
  const TState f = Solve(kT, T, kX, 0);
  if (CoreState.CalcErrorCode != 0) return false;
  const TState v = Solve(kT, T, kX, 1);
  if (CoreState.CalcErrorCode != 0) return false;
  for (int k = 1; k <= 6; ++k) again.value[k] = f.value[k] + x * (v.value[k] - f.value[k]);
  again.value[kX] = x;
  return true;
}

// Whether `got`, another state than `origin`, is the one of the two that
// the phase rule names for the pair (k1, k2): a state of the record with
// both values (its own evaluation gives them back to 1e-6), of a quality's
// two the one nearer 0.7 TCrit, of a pressure's two the stable one (of
// greater entropy, or of smaller enthalpy where the entropy is given).
bool RuleNamesOther(const TState& got, const TState& origin, int32_t k1, int32_t k2) {
  TState again;
  if (!Evaluate(got, again)) return false;
  for (const int32_t k : {k1, k2}) {
    if (!(std::fabs(again.value[k] - origin.value[k]) <= 1e-6L * std::fmax(std::fabs(origin.value[k]), 1.0L)))
      return false;
  }
  if (k2 == kX) {
    const Extended middle = 0.7L * PropertiesState.MartinHouCurrentFluid[kMhTc];
    return std::fabs(got.value[kT] - middle) < std::fabs(origin.value[kT] - middle);
  }
  if (k1 == kP) return k2 == kS ? got.value[kH] < origin.value[kH] : got.value[kS] > origin.value[kS];
  return false;
}

// 0.2 % of the value, with floors for the energies and entropies whose zero
// is the reference state's (Btu/lbm, Btu/(lbm R)): the solvers stop at a
// relative step of 1e-5 in T, and near Tc the liquid's energy rises by
// several Btu/lbm per R; the faults this is for were off by 1 to 23 %.
double Tolerance(int32_t kind, Extended value) {
  const double floor = kind == kH || kind == kU ? 10 : kind == kS ? 0.01 : 0;
  return 2e-3 * std::max(double(std::fabs(value)), floor);
}

// The grid: 0.950 to 0.999 Tc and 1.01 to 2 Pc, every coefficient
// set, every pair named by a compressed liquid from (T, P). Before, 230
// answers had other values than the ones asked for: Ammonia_mh's (P, h),
// (P, s) and (P, u) up to 23 % off (a gas found above Tc at 0.986 to
// 0.999 Tc and 1.46 to 1.73 Pc), R508B's (h, s) 15 % at 0.998 Tc, R410A's
// (P, h) 1.4 % at 0.999 Tc, methane's 3.5 %.
TEST(MartinHouPairCheck, NearTheCriticalPointEveryAnswerHasItsValues) {
  // Every other temperature from 0.999 Tc down (every sixth under the
  // sanitizers): a refused question runs every search for a state the
  // solvers missed, and the whole grid took 40 s; the generator draws the
  // states between.
#if defined(VOQ_ADDRESS_SANITIZER)
  constexpr int kStride = 6;
#else
  constexpr int kStride = 2;
#endif
  int answered = 0;
  int refused = 0;
  for (int32_t fluid = 1; fluid <= kMartinHouBuiltinCount; ++fluid) {
    UseFluid(fluid);
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const Extended pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
    for (int i = 19; i >= 0; i -= kStride) {
      const double tr = 0.95 + (0.999 - 0.95) * i / 19;
      for (int j = 0; j < 10; ++j) {
        const double pr = 1.01 + (2.0 - 1.01) * j / 9;
        const TState origin = Solve(kT, tr * tc, kP, pr * pc);
        // A blend's liquid fit turns less dense than the critical point a
        // few thousandths below Tc: no liquid to name there (R410A from
        // 0.9985 Tc), the range error.
        if (CoreState.CalcErrorCode == kMsgTemperatureRange && tr > 0.99) continue;
        ASSERT_EQ(CoreState.CalcErrorCode, 0);
        for (const auto& pair : kPairs) {
          const TState got = Solve(pair[0], origin.value[pair[0]], pair[1], origin.value[pair[1]]);
          if (CoreState.CalcErrorCode != 0) {
            ++refused;
            EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
            continue;
          }
          ++answered;
          SCOPED_TRACE(MartinHouFluidName(fluid) + " at " + std::to_string(tr) + " Tc, " + std::to_string(pr) +
                       " Pc, pair (" + kKind[pair[0]] + ", " + kKind[pair[1]] + "): answer T " +
                       std::to_string(double(got.value[kT])) + ", P " + std::to_string(double(got.value[kP])) +
                       ", x " + std::to_string(double(got.value[kX])));
          TState again;
          if (!Evaluate(got, again)) {
            ADD_FAILURE() << "the answer's own state fails: error " << CoreState.CalcErrorCode << ", Tc " << double(tc);
            continue;
          }
          for (int32_t k : pair) {
            EXPECT_NEAR(double(again.value[k]), double(origin.value[k]), Tolerance(k, origin.value[k])) << kKind[k];
          }
        }
      }
    }
  }
  // Most questions are answered: the checks refuse only what no search finds.
  EXPECT_GT(answered, 3 * refused);
}

// The state: Ammonia_mh at 0.995 Tc and 1.6 Pc, (P, h). Before, a
// gas at 436.2 K whose enthalpy is 1162.8 kJ/kg for the 1003.2 asked for.
// Now the compressed liquid: its lifted enthalpy, u(T) + P vf(T), jumps down
// just above 0.995 Tc and rises to the same value again at 404.44 K, where
// the search with a bracket finds it (the state at 403.40 K, on the edge of
// the jump, has no bracket).
TEST(MartinHouPairCheck, AmmoniaNearTcAbovePcFindsTheLiquid) {
  UseFluid(FluidNumber("Ammonia"));
  const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
  const Extended pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
  const TState origin = Solve(kT, 0.995L * tc, kP, 1.6L * pc);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  for (int32_t second : {kH, kS, kU}) {
    SCOPED_TRACE(kKind[second]);
    const TState got = Solve(kP, origin.value[kP], second, origin.value[second]);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(got.value[kX], -100);
    EXPECT_LE(got.value[kT], tc);
    const TState again = Solve(kT, got.value[kT], kP, got.value[kP]);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(double(again.value[second]), double(origin.value[second]),
                1e-6 * std::fabs(double(origin.value[second])));
  }
}

// (h, v) and (u, v) of the gas above Tc: the two-dimensional Newton from
// 460 R and 10 psia does not reach R11's, R114's and R141b's (critical
// temperatures 848, 754 and 859 R) and gave error 210; the gas is found at
// its temperature.
TEST(MartinHouPairCheck, EnthalpyOrEnergyWithVolumeFindTheGasAboveTc) {
  for (const char* name : {"R11", "R114", "R141b"}) {
    UseFluid(FluidNumber(name));
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const Extended pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
    for (double tr : {1.02, 1.1, 1.3}) {
      // (Denser, at 1.5 Pc, a two-phase or liquid state of the record shares
      // the gas's h and v near Tc, and either is an answer.)
      for (double pr : {0.3, 0.8}) {
        const TState origin = Solve(kT, tr * tc, kP, pr * pc);
        if (CoreState.CalcErrorCode != 0) continue;  // no root of the isotherm there
        for (int32_t first : {kH, kU}) {
          SCOPED_TRACE(std::string(name) + " at " + std::to_string(tr) + " Tc, " + std::to_string(pr) + " Pc, " +
                       kKind[first]);
          const TState got = Solve(first, origin.value[first], kV, origin.value[kV]);
          ASSERT_EQ(CoreState.CalcErrorCode, 0);
          EXPECT_NEAR(double(got.value[kT]), double(origin.value[kT]), 1e-6 * double(origin.value[kT]));
          EXPECT_NEAR(double(got.value[kP]), double(origin.value[kP]), 1e-4 * double(origin.value[kP]));
          EXPECT_EQ(got.value[kX], 100);
        }
      }
    }
  }
}

// R410A's record at 1.01 Tc: its isotherm rises with the volume between
// its dense roots and the gas (the pressures at 1.4, 1.5 and 1.6 Vc below
// ascend), which no state of a fluid does. (T, v) there is refused as the
// unstable branch it is, not as a search that did not converge; on the
// gas branch beyond (3 Vc) the same (T, v) is answered with a pressure of
// the isotherm.
TEST(MartinHouPairCheck, TemperatureAndVolumeOnTheUnstableBranchSaySo) {
  UseFluid(FluidNumber("R410A"));
  const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
  const Extended vc = PropertiesState.MartinHouCurrentFluid[kMhVc];
  const Extended T = 1.01L * tc;
  ClearCalcError();
  const Extended p14 = MartinHouPressure(1.4L * vc, T), p15 = MartinHouPressure(1.5L * vc, T);
  const Extended p16 = MartinHouPressure(1.6L * vc, T);
  ASSERT_LT(p14, p15);
  ASSERT_LT(p15, p16);
  Solve(kT, T, kV, 1.5L * vc);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnstableBranch);
  EXPECT_EQ(CoreState.MessageArgs[1], "T and v");
  const TState gas = Solve(kT, T, kV, 3 * vc);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(gas.value[kP]), double(MartinHouPressure(3 * vc, T)), 1e-9 * double(gas.value[kP]));
  // Near the critical volume just above Tc the same refusal wherever the
  // record cannot answer (before: "did not converge" at 1.05 to 1.35 Vc and
  // at or below Vc); an answer is the record's own pressure at that volume.
  // At Tc itself R410A's record has no liquid (its liquid fit gives 7.4 Vc),
  // and a volume denser than its saturated vapour is out of its range.
  const double near[][2] = {{1.0, 0.8}, {1.0, 1.0}, {1.0, 1.2}, {1.01, 0.8}, {1.01, 1.05}, {1.01, 1.2},
                            {1.01, 1.35}, {1.02, 0.8}, {1.02, 1.0}, {1.02, 1.3}};
  for (const auto& [tr, vr] : near) {
    SCOPED_TRACE(std::to_string(tr) + " Tc, " + std::to_string(vr) + " Vc");
    const Extended t = tr * tc, v = vr * vc;
    const TState got = Solve(kT, t, kV, v);
    if (CoreState.CalcErrorCode != 0) {
      EXPECT_EQ(CoreState.CalcErrorCode, tr == 1.0 ? kMsgTemperatureRange : kMsgUnstableBranch);
      continue;
    }
    EXPECT_NEAR(double(got.value[kP]), double(MartinHouPressure(v, t)), 1e-9 * double(got.value[kP]));
  }
}

// The roads a user met: each origin drawn by its own (T, P), then asked back
// by the pair. The oracle is the origin itself: the answer must be its
// temperature and pressure (a gas is single-valued in these pairs on the
// isotherm's dilute side), or the honest error given. Before: R502 at 1.012
// Tc by (T, h) answered 165,870 kPa for the 10,692 asked (a state whose own
// (T, P) is error 210), R500 633,726 kPa for 6,600; (h, v) and (u, v) of
// R11, R114 and R141b's superheated vapour at 0.3 Pc were error 210; R22's
// (P, h) at TCrit and 1.2 Pc gave a gas at 377.8 K for 369.2, Propane's and
// Ammonia's error 210. (Above Pc the liquid
// at TCrit and the gas just above it can share the value: the stable one of
// the two answers.)
TEST(MartinHouPairCheck, ReportedRoadsGiveTheirOriginBack) {
  struct TCase {
    const char* fluid;
    double tr, pr, superheatR;  // tr < 0: the saturation temperature at pr plus superheatR
    int32_t first, second;
  };
  const TCase cases[] = {
      {"R502", 1.012, 10692 / 6.894757 / 591.0, 0, kT, kH},  // 10,692 kPa; Pc 591.0 psia
      {"R500", 1.012, 6600 / 6.894757 / 646.3, 0, kT, kH},   // 6,600 kPa; Pc 646.3 psia
      {"R11", -1, 0.3, 90, kH, kV},  {"R11", -1, 0.3, 90, kU, kV},     // 50 K above saturation
      {"R114", -1, 0.3, 90, kH, kV}, {"R114", -1, 0.3, 90, kU, kV},
      {"R141b", -1, 0.3, 90, kH, kV}, {"R141b", -1, 0.3, 90, kU, kV},
      {"R22", 1.0, 1.2, 0, kP, kH},  {"Propane", 1.0, 1.2, 0, kP, kH}, {"Ammonia", 1.0, 1.2, 0, kP, kH},
      {"R22", 1.0, 1.5, 0, kP, kS},  {"Ammonia", 1.0, 1.05, 0, kP, kU},
  };
  for (const TCase& c : cases) {
    const int32_t fluid = FluidNumber(c.fluid);
    ASSERT_NE(fluid, 0) << c.fluid;
    UseFluid(fluid);
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const Extended P = c.pr * PropertiesState.MartinHouCurrentFluid[kMhPc];
    const Extended T = c.tr > 0 ? c.tr * tc : MartinHouSatTemperature(P) + c.superheatR;
    SCOPED_TRACE(std::string(c.fluid) + " (" + kKind[c.first] + ", " + kKind[c.second] + ") at T " +
                 std::to_string(double(T)) + " R, P " + std::to_string(double(P)) + " psia");
    const TState origin = Solve(kT, T, kP, P);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    const TState got = Solve(c.first, origin.value[c.first], c.second, origin.value[c.second]);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    if (c.first == kP && P > PropertiesState.MartinHouCurrentFluid[kMhPc] &&
        std::fabs(got.value[kT] - T) > 1e-4L * T) {
      // The liquid at TCrit and another state at the same pressure that has
      // its value (the gas above TCrit, or a liquid below it whose values
      // turn): the stable one of the two.
      EXPECT_TRUE(RuleNamesOther(got, origin, c.first, c.second)) << double(got.value[kT]);
      continue;
    }
    EXPECT_NEAR(double(got.value[kT]), double(T), 1e-4 * double(T));
    EXPECT_NEAR(double(got.value[kP]), double(P), 2e-3 * double(P));
  }
}

// Ammonia's record at 11,000 kPa (0.973 Pc): its saturated vapour had 1054
// kJ/kg and its gas 0.2 K above the saturation temperature already 1223
// kJ/kg, a step of the vapour's volume onto a dense root of its isotherm,
// and (P, h) between was refused. The vapour now ends its isotherm's branch
// and joins the gas: a user's sweep of h from the vapour to the gas 0.2 K
// above answers states of its own values, or refuses (error 210), and the
// ends answer themselves.
TEST(MartinHouPairCheck, AmmoniaBetweenItsVapourAndItsGasIsItsOwnStateOrRefused) {
  UseFluid(FluidNumber("Ammonia"));
  const Extended P = 11000 / 6.894757L;
  const TState vapour = Solve(kP, P, kX, 1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const TState gas = Solve(kT, vapour.value[kT] + 0.36L, kP, P);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_GT(gas.value[kH], vapour.value[kH]);
  for (const double share : {0.05, 0.4, 0.7}) {
    const TState origin = [&] {
      TState o;
      o.value[kP] = P;
      o.value[kH] = vapour.value[kH] + share * (gas.value[kH] - vapour.value[kH]);
      return o;
    }();
    const TState got = Solve(kP, P, kH, origin.value[kH]);
    if (CoreState.CalcErrorCode != 0) {
      EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence) << share;
      continue;
    }
    TState again;
    ASSERT_TRUE(Evaluate(got, again)) << share;
    EXPECT_NEAR(double(again.value[kP]), double(P), 1e-6 * double(P)) << share;
    EXPECT_NEAR(double(again.value[kH]), double(origin.value[kH]), 1e-6 * std::fabs(double(origin.value[kH])))
        << share;
  }
  for (const TState* end : {&vapour, &gas}) {
    const TState got = Solve(kP, P, kH, end->value[kH]);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(double(got.value[kT]), double(end->value[kT]), 1e-4 * double(end->value[kT]));
  }
}

// At TCrit itself: a blend's saturated-liquid fit has turned less dense than
// the critical point (R410A's liquid volume 7.4 Vc, R407C's 18, R508B's
// 4.8), so its saturated liquid and its liquid above Pc are refused as out
// of the temperatures the record has a liquid for (error 137), while its
// saturated vapour answers; a pure fluid's fit holds to Tc and answers both.
TEST(MartinHouPairCheck, AtTCritABlendsLiquidIsRefusedNotInvented) {
  for (const char* name : {"R410A", "R407C", "R508B", "R22"}) {
    UseFluid(FluidNumber(name));
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const Extended pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
    const Extended vc = PropertiesState.MartinHouCurrentFluid[kMhVc];
    const bool fitHolds = std::string(name) == "R22";
    SCOPED_TRACE(name);
    const TState liquid = Solve(kT, tc, kX, 0);
    if (fitHolds) {
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      EXPECT_LE(liquid.value[kV], vc * (1 + 1e-9L));
    } else {
      EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureRange);
    }
    Solve(kT, tc, kP, 1.5L * pc);
    EXPECT_EQ(CoreState.CalcErrorCode, fitHolds ? 0 : kMsgTemperatureRange);
    Solve(kT, tc, kX, 1);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

}  // namespace
}  // namespace voq::martin_hou_pair_check_test

namespace voq::martin_hou_pair_check_test {
namespace {

// The grid above the critical pressure just above TCrit: the
// seventeen built-in sets at 1.002 to 1.05 Tc and 1.1 to 2 Pc, each state
// from its (T, P) asked back by (P, h) and (P, s). Before, 210 of the 544
// questions came back as a compressed liquid 12 to 19 K colder whose lifted
// enthalpy or entropy is the gas's (R134a_mh at 1.05 Tc and 2 Pc: 374.05 K
// for 392.96 K). Each answer is now the state itself, or the stable state
// of the same pressure and value: of greater entropy, or of smaller
// enthalpy for (P, s), whose own (T, P) has the value (R141b's liquid
// within 0.1 Tc below Tc, where its gas's values just above Tc run steeply
// down into the liquid's; where R508B's h and s fall over a stretch above
// Tc at 1.8 Pc, cp below 0, the stable one of its gases). A state
// beyond the isotherm's gas branch (error 140 from its (T, P): Ammonia_mh's
// and R410A's at 2 Pc) is not asked.
TEST(MartinHouPairCheck, AbovePCritJustAboveTCritTheGasAnswers) {
  const char* const sets[] = {"Ammonia", "R11",     "R12",   "R13",   "R134a", "R14",   "R22",   "R114",  "R500",
                              "R502",    "Propane", "R141b", "R407C", "R410A", "R404A", "R507A", "R508B"};
  int asked = 0, itself = 0;
  for (const char* name : sets) {
    const int32_t fluid = FluidNumber(name);
    ASSERT_NE(fluid, 0) << name;
    UseFluid(fluid);
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const Extended pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
    for (double tr : {1.002, 1.01, 1.02, 1.05}) {
      for (double pr : {1.1, 1.2, 1.5, 2.0}) {
        const TState origin = Solve(kT, tr * tc, kP, pr * pc);
        if (CoreState.CalcErrorCode == kMsgPressureRange) continue;
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << name << " " << tr << " " << pr;
        for (int32_t second : {kH, kS}) {
          SCOPED_TRACE(std::string(name) + " at " + std::to_string(tr) + " Tc, " + std::to_string(pr) + " Pc, (P, " +
                       kKind[second] + ")");
          ++asked;
          const TState got = Solve(kP, origin.value[kP], second, origin.value[second]);
          ASSERT_EQ(CoreState.CalcErrorCode, 0);
          if (std::fabs(got.value[kT] - origin.value[kT]) <= 1e-6L * origin.value[kT]) {
            ++itself;
            continue;
          }
          const TState again = Solve(kT, got.value[kT], kP, got.value[kP]);
          ASSERT_EQ(CoreState.CalcErrorCode, 0);
          EXPECT_NEAR(double(again.value[second]), double(origin.value[second]),
                      1e-7 * std::fabs(double(origin.value[second])));
          EXPECT_TRUE(second == kS ? got.value[kH] < origin.value[kH] : got.value[kS] > origin.value[kS])
              << double(got.value[kT]) << " R for " << double(origin.value[kT]);
        }
      }
    }
  }
  std::printf("asked %d, answered by the state itself %d\n", asked, itself);
  // Most are the state itself.
  EXPECT_GT(itself, asked * 9 / 10);
}

}  // namespace
}  // namespace voq::martin_hou_pair_check_test

namespace voq::martin_hou_pair_check_test {
namespace {

// At TCrit itself a record's saturated liquid and vapour are apart (R11's
// liquid 0.98 Vc, its vapour 1.04 Vc), and (T, x) gives a state of each
// quality on the line between them. Every pair of such a state, and (u, s),
// (u, v) and (s, v) of the liquid at TCrit above Pc (the saturated liquid's
// values, which (T, P) lifts only in h), named that state. The searches
// stopped short of TCrit: about 4,150 of 48,000 generated questions at TCrit
// were error 210, (P, x) above Pc error 209 where the record's vapour
// pressure at TCrit lies above Pc (Ammonia_mh 1.0007 Pc, R13 1.00025). Each
// is now answered with the state at TCrit; a blend whose liquid fit has
// turned before TCrit has its saturated vapour there only.
TEST(MartinHouPairCheck, AtTCritEveryPairOfALineStateAnswersIt) {
  const char* const sets[] = {"Ammonia", "R11",     "R12",   "R13",   "R134a", "R14",   "R22",   "R114",  "R500",
                              "R502",    "Propane", "R141b", "R407C", "R410A", "R404A", "R507A", "R508B"};
  const int32_t pairs[][2] = {{kP, kH}, {kP, kU}, {kP, kS}, {kP, kV}, {kP, kX}, {kH, kS}, {kH, kV}, {kH, kX},
                              {kU, kS}, {kU, kV}, {kU, kX}, {kS, kV}, {kS, kX}, {kV, kX}};
  for (const char* name : sets) {
    UseFluid(FluidNumber(name));
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    for (double x : {0.0, 0.3, 0.7, 1.0}) {
      const TState origin = Solve(kT, tc, kX, x);
      if (CoreState.CalcErrorCode == kMsgTemperatureRange) continue;  // a blend's liquid at TCrit
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << name << " x " << x;
      for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(name) + " at TCrit, x " + std::to_string(x) + ", (" + kKind[pair[0]] + ", " +
                     kKind[pair[1]] + ")");
        const TState got = Solve(pair[0], origin.value[pair[0]], pair[1], origin.value[pair[1]]);
        ASSERT_EQ(CoreState.CalcErrorCode, 0);
        if (std::fabs(got.value[kT] - tc) <= 1e-9L * tc && std::fabs(got.value[kX] - x) <= 1e-6L) continue;
        // Or another state with both values, where the record gives two
        // states the pair (a quality's h near the top of the line, a dense
        // gas's h and v), evaluated again from its own state.
        TState again;
        ASSERT_TRUE(Evaluate(got, again));
        for (int32_t k : pair) {
          EXPECT_NEAR(double(again.value[k]), double(origin.value[k]), Tolerance(k, origin.value[k])) << kKind[k];
        }
      }
    }
  }
  // The liquid at TCrit above Pc by the pairs that name the saturated liquid.
  for (const char* name : {"R22", "R500", "R114", "Propane"}) {
    UseFluid(FluidNumber(name));
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const TState origin = Solve(kT, tc, kP, 1.5L * PropertiesState.MartinHouCurrentFluid[kMhPc]);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ASSERT_EQ(origin.value[kX], -100);
    for (const auto& pair : {std::pair{kU, kS}, std::pair{kU, kV}, std::pair{kS, kV}}) {
      SCOPED_TRACE(std::string(name) + " liquid at TCrit, (" + kKind[pair.first] + ", " + kKind[pair.second] + ")");
      const TState got = Solve(pair.first, origin.value[pair.first], pair.second, origin.value[pair.second]);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      EXPECT_NEAR(double(got.value[kT]), double(tc), 1e-9 * double(tc));
      EXPECT_TRUE(std::fabs(got.value[kX]) <= 1e-6L || got.value[kX] == -100) << double(got.value[kX]);
    }
  }
}

}  // namespace
}  // namespace voq::martin_hou_pair_check_test

namespace voq::martin_hou_pair_check_test {
namespace {

// A pure fluid's vapour-pressure fit can end its saturation line a little
// above PCrit (Ammonia_mh at 1.0007 Pc, R134a_mh 1.0013, R13 and Propane_mh
// 1.0003). A state on the line at TCrit then has a pressure above PCrit,
// and (P, h), (P, u) and (P, s) took it for the compressed liquid or the
// gas: Ammonia_mh at x = 0.19 came back as the liquid at 405.37 K, R13 at
// x = 0.49 as the gas above TCrit. The line state itself answers, as (P, v)
// and (P, x) gave it.
TEST(MartinHouPairCheck, AtTCritALineAbovePCritAnswersItsOwnStates) {
  for (const char* name : {"Ammonia", "R13", "R134a", "Propane"}) {
    UseFluid(FluidNumber(name));
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    ASSERT_GT(MartinHouSatPressure(tc), PropertiesState.MartinHouCurrentFluid[kMhPc]) << name;
    for (double x : {0.02, 0.2, 0.5, 0.98}) {
      const TState origin = Solve(kT, tc, kX, x);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << name << " x " << x;
      for (int32_t second : {kH, kU, kS, kV}) {
        SCOPED_TRACE(std::string(name) + " at TCrit, x " + std::to_string(x) + ", (P, " + kKind[second] + ")");
        const TState got = Solve(kP, origin.value[kP], second, origin.value[second]);
        ASSERT_EQ(CoreState.CalcErrorCode, 0);
        // The line state, or the stable one of two at the pressure.
        if (std::fabs(got.value[kT] - tc) <= 1e-6L * tc && std::fabs(got.value[kX] - x) <= 1e-3L) continue;
        EXPECT_TRUE(RuleNamesOther(got, origin, kP, second))
            << "T " << double(got.value[kT]) << " x " << double(got.value[kX]);
      }
    }
  }
}

}  // namespace
}  // namespace voq::martin_hou_pair_check_test

namespace voq::martin_hou_pair_check_test {
namespace {

// Two states of a pair that lie close together, on either side of a turn
// of the value: along a quality's line near the top (R14's h at x = 0.82
// peaks near 0.93 Tc) or across the bend where a record's saturated vapour
// volume meets the peak of its isotherm's vapour branch (R134a_mh 0.998
// Tc, R12 0.9985, Ammonia_mh 0.995; a step until that was mended); on an
// isobar above PCrit where a blend's volume has its least value (R404A's
// at 1.6 Pc near 1.020 Tc).
// The searches for the other state stepped over both, or closed on the step
// itself: the quality pairs
// answered the state farther from 0.7 TCrit (R134a_mh's (h, x) at 0.99565
// Tc gave 0.99933 Tc), (P, v) the compressed liquid below TCrit where a
// gas of greater entropy has the volume (R404A: 344.74 K for 352.22 K).
// (T, h) of a gas just above TCrit the denser of two gases on its isotherm.
// Drawn by the pair generator; each asked back by the pair that missed it.
TEST(MartinHouPairCheck, TwinsOnEitherSideOfATurnAreBothFound) {
  struct TCase {
    const char* fluid;
    double tKelvin;
    int32_t kind2;  // kX: (T, x) with `second`; kP: (T, P) with `second` kPa
    double second;
    int32_t pair[2];
  };
  const TCase cases[] = {
      {"R134a", 372.622183, kX, 0.3522, {kH, kX}}, {"R134a", 372.622183, kX, 0.3522, {kS, kX}},
      {"R12", 383.304307, kX, 0.292, {kH, kX}},    {"R12", 383.304307, kX, 0.292, {kS, kX}},
      {"R500", 377.465578, kX, 0.4145, {kH, kX}},  {"Ammonia", 403.535427, kX, 0.7907, {kS, kX}},
      // The saturated vapour 0.00017 Tc above the step, whose entropy is
      // TCrit's within 2e-4: the nearer state lies between the step and
      // the state found.
      {"R134a", 373.609474, kX, 1, {kS, kX}},      {"R134a", 373.882188, kX, 1, {kS, kX}},
      // A blend's saturated liquid whose h turns near 0.998 Tc: its twin
      // lies 0.27 K above, at a pressure 0.55 % higher.
      {"R404A", 344.48384, kX, 0, {kH, kX}},
      {"R14", 210.131011, kX, 0.8212, {kH, kX}},   {"R404A", 352.22433, kP, 6018.91124, {kP, kV}},
      {"R404A", 359.375211, kP, 7381.33516, {kP, kV}}, {"R507A", 359.180664, kP, 7272.35569, {kP, kV}},
      // R508B's v at 1.57 Pc turns at 1.0008 Tc, below the search's last
      // grid point above TCrit: the liquid at 284.32 K was answered.
      {"R508B", 287.531883, kP, 6152.9797, {kP, kV}},
      // On an isotherm just above TCrit whose h turns (R507A at 1.004 Tc:
      // the same h at 1.250 and 1.260 Pc), the gas at the lower pressure.
      {"R507A", 345.154758, kP, 4642.12246, {kT, kH}}, {"R507A", 343.954839, kP, 4546.91284, {kT, kH}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.fluid) + " at " + std::to_string(c.tKelvin) + " K, (" + kKind[c.pair[0]] + ", " +
                 kKind[c.pair[1]] + ")");
    UseFluid(FluidNumber(c.fluid));
    const Extended T = c.tKelvin * 1.8L;
    const TState origin = c.kind2 == kX ? Solve(kT, T, kX, c.second) : Solve(kT, T, kP, c.second / 6.894757293168L);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    const TState got = Solve(c.pair[0], origin.value[c.pair[0]], c.pair[1], origin.value[c.pair[1]]);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    if (c.kind2 == kX) {
      // The state itself, of the two the nearer 0.7 TCrit, or a third one
      // nearer still with the value.
      if (std::fabs(got.value[kT] - T) > 1e-5L * T) {
        EXPECT_TRUE(RuleNamesOther(got, origin, c.pair[0], c.pair[1])) << double(got.value[kT]);
        continue;
      }
      EXPECT_NEAR(double(got.value[kX]), c.second, 1e-4);
      continue;
    }
    // The gas itself, or its twin of greater entropy across the turn,
    // whose own (T, P) has the volume.
    EXPECT_EQ(got.value[kX], 100);
    if (c.pair[0] == kT) {
      EXPECT_NEAR(double(got.value[kP]), double(origin.value[kP]), 1e-6 * double(origin.value[kP]));
      continue;
    }
    EXPECT_GE(got.value[kS], origin.value[kS] * (1 - 1e-9L));
    const TState again = Solve(kT, got.value[kT], kP, got.value[kP]);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(double(again.value[kV]), double(origin.value[kV]), 1e-6 * double(origin.value[kV]));
  }
}

}  // namespace
}  // namespace voq::martin_hou_pair_check_test

namespace voq::martin_hou_pair_check_test {
namespace {

// Compressed liquids in the last thousandths below TCrit above PCrit, asked
// back by (P, h), (P, u) and (P, v). The quality solvers that look for the
// liquid stop short of TCrit there, and a record's liquid values turn where
// its saturated vapour volume steps (Ammonia_mh's u at 1.5 Pc is the same
// at 0.9938 and 0.9958 TCrit): the gas above TCrit of smaller entropy was
// answered (R141b at 0.9988 TCrit and 1.44 Pc: 478.8 K for 476.8 K), or
// the other liquid. Each is now its own answer, the stable one of those
// with its values. Drawn by the pair generator.
TEST(MartinHouPairCheck, AbovePCritJustBelowTCritTheLiquidAnswers) {
  struct TCase {
    const char* fluid;
    double tKelvin, pKPa;
    int32_t second;
  };
  const TCase cases[] = {
      {"R141b", 476.800538, 6114.76322, kV}, {"R141b", 477.248452, 5382.32019, kH},
      {"Ammonia", 403.739138, 16938.0673, kU}, {"R11", 469.585358, 4474.26594, kV},
      {"R12", 383.96666, 4167.84623, kV},    {"R12", 385.084628, 4744.30031, kU},
      {"R14", 226.85626, 3893.45304, kV},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.fluid) + " at " + std::to_string(c.tKelvin) + " K, " + std::to_string(c.pKPa) +
                 " kPa, (P, " + kKind[c.second] + ")");
    UseFluid(FluidNumber(c.fluid));
    const Extended T = c.tKelvin * 1.8L;
    const TState origin = Solve(kT, T, kP, c.pKPa / 6.894757293168L);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ASSERT_EQ(origin.value[kX], -100);
    const TState got = Solve(kP, origin.value[kP], c.second, origin.value[c.second]);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(double(got.value[kT]), double(T), 1e-5 * double(T));
    EXPECT_EQ(got.value[kX], -100);
  }
}

}  // namespace
}  // namespace voq::martin_hou_pair_check_test
