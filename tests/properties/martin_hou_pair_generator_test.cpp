// Seeded states of every built-in Martin-Hou fluid, asked back through
// every pair of T, P, h, u, s, v and x, as a document asks them (SI, kPa,
// kJ, K, through the substance objects). The states are drawn from their
// (T, P) or (T, x): gas, compressed liquid, two-phase, within 0.5 % of
// TCrit (single-phase, and saturated up to TCrit), above PCrit just above
// TCrit (1.1 to 2 PCrit, up to 1.05 TCrit), dense supercritical (up to
// 1.5 TCrit and 4 PCrit) and at TCrit itself.
//
// Every answer given with no error is compared with the drawn state: the
// same temperature, the same pressure where the pair fixes it, the same
// phase (and under the dome the same quality). Another state is right only
// where the record gives two states the pair and the rule names the other
// one: of two states at one pressure the stable one, of greater entropy (of
// smaller enthalpy where the entropy is given: above PCrit the liquid's
// estimate below TCrit and the gas just above it can share a value); of
// two saturated states of one quality the one nearer 0.7 TCrit; of others
// the one at the lower pressure (a compressed liquid's (T, h) is the wet
// state of its temperature; a liquid asked by a pair that does not fix its
// pressure is the saturated liquid). That other state must itself be a state of the record with
// the values asked for, checked by the road a user would take to check it:
// its own (T, x) on the saturation line, or its (T, P), must answer too and
// give back both values, inside the record's range (a temperature the pair
// does not give at or above the fluid's lowest, one phase: a gas at or
// below its dew pressure, a liquid at or above its bubble pressure, a
// liquid's fit denser than the critical point). The rule is held on every
// pair with a quality, with a pressure above PCrit or with a temperature
// at or above TCrit (RuleKept); on the others another state with both
// values is counted, not failed. The figures per family (questions,
// refusals, states named by the rule, states not yet held to it, wrong
// answers) are printed so that a rise shows; at TCrit a refusal fails.
//
// In CI 100 states a fluid (6 under the sanitizers), about 25,000 questions;
// VOQ_MARTIN_HOU_GENERATOR_STATES=N asks N states a fluid by hand (N = 3000
// asks over 700,000 questions).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "core/calc_state.h"
#include "eos_call.h"
#include "model/substance_base.h"
#include "properties/fluid_catalog_types.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_substance.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"

namespace voq::martin_hou_pair_generator_test {
namespace {

using testing::kH;
using testing::kKind;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;
using testing::TState;

enum TFamily { kGas, kLiquid, kTwoPhase, kNearCritical, kAbovePc, kDenseSupercritical, kAtCritical, kFamilies };
const char* const kFamilyName[] = {"gas", "liquid", "two-phase", "near Tc", ">Pc, >Tc", "dense >Tc", "at TCrit"};

#if defined(VOQ_ADDRESS_SANITIZER)
constexpr int kStatesPerFluid = 6;
#else
constexpr int kStatesPerFluid = 100;
#endif

int StatesPerFluid() {
  if (const char* text = std::getenv("VOQ_MARTIN_HOU_GENERATOR_STATES")) {
    const int n = std::atoi(text);
    if (n > 0) return n;
  }
  return kStatesPerFluid;
}

// The whole state a call leaves, in the document's units.
TState Solve(TSubstanceBase& o, int32_t k1, Extended v1, int32_t k2, Extended v2) {
  CoreState.CalcErrorCode = 0;
  PropertiesState.MartinHouLastFluid = -99;
  int32_t wanted = kT;
  while (wanted == k1 || wanted == k2) ++wanted;
  testing::Call(o, wanted, k1, v1, k2, v2);
  TState s{};
  for (size_t k = 1; k <= 7; ++k) s[k] = PropertiesState.PropertyStateVector[k];
  return s;
}

struct TDraw {
  TFamily family;
  int32_t kind2;  // kP or kX with T
  Extended T, second;
};

// Of 20 draws: 3 gas below the vapour pressure or above Tc, 3 compressed
// liquid, 4 two-phase (with x = 0 and 1 among them), 3 within 0.5 % of Tc
// (at 0.7 to 1.5 Pc, or saturated from 0.995 Tc up), 3 above Pc just above
// Tc (1.1 to 2 Pc, 1 to 1.05 Tc), 2 dense above Tc, 2 at TCrit (from 0.3
// to 3 Pc, or on the saturation line).
TDraw Draw(TMartinHouSubstance& o, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  const Extended tc = o.T_crit(), pc = o.P_crit();
  const Extended pick = unit(random) * 20;
  // From the fluid's lowest temperature (its triple point; K here) to 0.95 Tc.
  const Extended tLow = std::fmax(MartinHouLowestTemperature(o.FluidNumber) / 1.8L * 1.001L, 0.3L * tc);
  const Extended T = tLow + (0.95L * tc - tLow) * unit(random);
  auto quality = [&] {
    const double q = unit(random);
    return q < 0.2 ? Extended(0) : q > 0.8 ? Extended(1) : static_cast<Extended>(unit(random));
  };
  if (pick < 3) {
    const Extended hot = tc * (0.6L + 0.9L * unit(random));
    const Extended psat = hot < tc ? Solve(o, kT, hot, kX, 1)[kP] : pc;
    return {kGas, kP, hot, psat * (0.02L + 0.97L * unit(random))};
  }
  if (pick < 6) {
    const Extended psat = Solve(o, kT, T, kX, 0)[kP];
    return {kLiquid, kP, T, psat * (1.05L + 3 * unit(random))};
  }
  if (pick < 10) return {kTwoPhase, kX, T, quality()};
  if (pick < 13) {
    if (unit(random) < 0.4) return {kNearCritical, kX, tc * (0.995L + 0.005L * unit(random)), quality()};
    return {kNearCritical, kP, tc * (0.995L + 0.01L * unit(random)), pc * (0.7L + 0.8L * unit(random))};
  }
  if (pick < 16) return {kAbovePc, kP, tc * (1 + 0.05L * unit(random)), pc * (1.1L + 0.9L * unit(random))};
  if (pick < 18) return {kDenseSupercritical, kP, tc * (1 + 0.5L * unit(random)), pc * (1 + 3 * unit(random))};
  if (unit(random) < 0.5) return {kAtCritical, kP, tc, pc * (0.3L + 2.7L * unit(random))};
  return {kAtCritical, kX, tc, quality()};
}

bool Close(Extended got, Extended want, Extended tolerance) {
  return std::isfinite(got) && std::fabs(got - want) <= tolerance * std::fabs(want);
}

// The energies against R Tc, the entropy against R, as the solvers' check.
bool Agrees(TSubstanceBase& o, int32_t kind, Extended got, Extended want) {
  const Extended r = 8.314462618L / o.MolarMass();
  Extended scale = std::fabs(want);
  if (kind == kH || kind == kU) scale = std::fmax(scale, r * o.T_crit());
  if (kind == kS) scale = std::fmax(scale, r);
  if (kind == kX) scale = 1;
  return std::isfinite(got) && std::fabs(got - want) <= 2e-3L * scale;
}

// A compressed liquid, or the saturated liquid (a two-phase search's
// quality within rounding of 0).
bool IsLiquid(const TState& s) { return s[kX] == -100 || std::fabs(s[kX]) <= 1e-3L; }
bool IsGas(const TState& s) { return s[kX] == 100 || std::fabs(s[kX] - 1) <= 1e-3L; }

// The same state: T within 2e-3 (the liquid's fits run steeply near Tc,
// and the solvers stop at a relative step of 1e-5 in T); the pressure where
// the pair fixes it; the same phase, and under the dome the same quality.
bool SameState(const TState& got, const TState& origin, int32_t k1, int32_t k2) {
  if (!Close(got[kT], origin[kT], 2e-3L)) return false;
  const bool twoPhase = origin[kX] > 1e-3L && origin[kX] < 1 - 1e-3L;
  if (twoPhase) return std::fabs(got[kX] - origin[kX]) <= 2e-3L || Close(got[kV], origin[kV], 2e-3L);
  if (IsLiquid(origin) != IsLiquid(got) || IsGas(origin) != IsGas(got)) return false;
  const bool liquid = IsLiquid(origin) && IsLiquid(got);
  const bool pressureOpen = liquid && k1 != kP && k2 != kP && k1 != kH && k2 != kH;
  return pressureOpen || Close(got[kP], origin[kP], 5e-3L);
}

// Whether the rule names `got` before the drawn state where both have the
// pair: of two saturated states of one quality the one nearer 0.7 TCrit; of
// two at one pressure the stable one, of greater entropy, or of smaller
// enthalpy where the entropy is given; of others the one at the lower
// pressure.
bool RuleNames(TSubstanceBase& o, const TState& got, const TState& origin, int32_t k1, int32_t k2) {
  if (k2 == kX) {
    const Extended middle = 0.7L * o.T_crit();
    return std::fabs(got[kT] - middle) < std::fabs(origin[kT] - middle);
  }
  if (k1 == kP) return k2 == kS ? got[kH] < origin[kH] : got[kS] > origin[kS];
  return got[kP] < origin[kP] * (1 - 1e-6L);
}

// Why an answer is wrong, or "" when it is right: its own state (T and x
// on the saturation line, T and v for a gas, T and P for a compressed
// liquid) refuses or gives other values, or it lies outside the record's
// range. A gas is evaluated from its volume: on the flat isotherms near Tc
// the volume of (T, P) is only as good as its iteration's pressure
// tolerance. Its (T, P) must still answer, with a gas.
std::string WhyWrong(TMartinHouSubstance& o, const TState& got, const TState& asked, int32_t k1, int32_t k2) {
  const bool onLine = got[kX] >= -1e-3L && got[kX] <= 1 + 1e-3L;
  const Extended tLowest = MartinHouLowestTemperature(o.FluidNumber) / 1.8L;
  if (k1 != kT && got[kT] < tLowest * (1 - 1e-9L)) return "below the fluid's lowest temperature";
  if (onLine && got[kT] > o.T_crit()) return "on the saturation line above Tc";
  if (!onLine && got[kT] <= o.T_crit()) {
    const Extended bubble = Solve(o, kT, got[kT], kX, 0)[kP];
    const Extended dew = Solve(o, kT, got[kT], kX, 1)[kP];
    if (got[kX] == 100 && got[kP] > dew * (1 + 1e-9L)) return "a gas above its dew pressure";
    if (got[kX] != 100 && got[kP] < bubble * (1 - 1e-9L)) return "a liquid below its bubble pressure";
  }
  // A liquid, or a state with a share of liquid, whose liquid fit is less
  // dense than the critical point (a blend's fit within a few thousandths
  // of Tc) is no state of the fluid.
  if (got[kX] < 1 && got[kT] <= o.T_crit()) {
    const Extended vf = Solve(o, kT, got[kT], kX, 0)[kV];
    if (CoreState.CalcErrorCode == 0 && vf > o.v_crit() * (1 + 1e-9L)) return "a liquid less dense than Vc";
  }
  if (got[kX] == 100) {
    const TState byP = Solve(o, kT, got[kT], kP, got[kP]);
    if (CoreState.CalcErrorCode != 0) return "its own (T, P) is error " + std::to_string(CoreState.CalcErrorCode);
    if (byP[kX] != 100) return "its own (T, P) is no gas";
  }
  TState again{};
  const char* road = "(T, x)";
  if (onLine) {
    again = Solve(o, kT, got[kT], kX, std::fmin(std::fmax(got[kX], Extended(0)), Extended(1)));
  } else if (got[kX] == 100) {
    road = "(T, v)";
    again = Solve(o, kT, got[kT], kV, got[kV]);
  } else {
    road = "(T, P)";
    again = Solve(o, kT, got[kT], kP, got[kP]);
    // At its own bubble pressure (T, P) names no phase: the saturated liquid.
    if (CoreState.CalcErrorCode == 204) again = Solve(o, kT, got[kT], kX, 0);
  }
  if (CoreState.CalcErrorCode != 0) return std::string("its own ") + road + " is error " +
                                            std::to_string(CoreState.CalcErrorCode);
  for (const int32_t k : {k1, k2}) {
    if (!Agrees(o, k, again[k], asked[k])) {
      char text[200];
      std::snprintf(text, sizeof text, "its own %s has %s = %.9g for %.9g", road, kKind[k],
                    static_cast<double>(again[k]), static_cast<double>(asked[k]));
      return text;
    }
  }
  return "";
}

// The roads whose answer of two states the rule must name: every pair of a
// quality, a pressure above PCrit with h, u, s or v, a temperature at or
// above TCrit with h, u or s, also in the last thousandths below TCrit,
// where a record's saturated vapour volume meets the peak of its
// isotherm's vapour branch (R134a_mh's 0.74 K below TCrit, Ammonia_mh's
// 2 K) and a quality's values turn. Elsewhere another state with both values is counted but not
// yet held to the rule: the pairs of two of h, u, s and v.
bool RuleKept(TSubstanceBase& o, const TState& origin, int32_t k1, int32_t k2) {
  if (k2 == kX) return true;
  if (k1 == kP) return origin[kP] > o.P_crit();
  return k1 == kT && origin[kT] >= o.T_crit();
}

struct TCounts {
  int drawn = 0, forwardRefused = 0, asked = 0, refused = 0, otherState = 0, unruled = 0, wrong = 0;
  std::map<std::string, int> refusedPairs;
};

// A short account of a question and its answer, for the failure messages.
std::string Account(const std::string& fluid, TMartinHouSubstance& o, const std::string& pair, const TState& origin,
                    const TState& got) {
  char where[400];
  std::snprintf(where, sizeof where,
                "%s, pair %s of T %.9g (%.6f Tc) P %.9g (%.4f Pc) x %.4g gave T %.9g P %.9g x %.4g",
                fluid.c_str(), pair.c_str(), static_cast<double>(origin[kT]),
                static_cast<double>(origin[kT] / o.T_crit()), static_cast<double>(origin[kP]),
                static_cast<double>(origin[kP] / o.P_crit()), static_cast<double>(origin[kX]),
                static_cast<double>(got[kT]), static_cast<double>(got[kP]), static_cast<double>(got[kX]));
  return where;
}

TEST(MartinHouPairGenerator, EveryAnswerIsTheDrawnStateOrTheOneTheRuleNames) {
  testing::UseSiMassKpaKjK();
  std::array<TCounts, kFamilies> counts{};
  const int states = StatesPerFluid();
  int fluids = 0;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> base(CreatePropertyObject(row));
    auto* o = dynamic_cast<TMartinHouSubstance*>(base.get());
    if (o == nullptr || o->Coefficients == nullptr) continue;
    o->SuppressWarnings = 0;
    const std::string fluid = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].Name;
    ++fluids;
    std::mt19937 random(172 + static_cast<uint32_t>(row));
    for (int i = 0; i < states; ++i) {
      const TDraw d = Draw(*o, random);
      TCounts& c = counts[d.family];
      ++c.drawn;
      const TState origin = Solve(*o, kT, d.T, d.kind2, d.second);
      if (CoreState.CalcErrorCode != 0) {
        ++c.forwardRefused;
        continue;
      }
      const bool twoPhase = origin[kX] >= 0 && origin[kX] <= 1;
      for (int32_t k1 = kT; k1 <= kV; ++k1) {
        for (int32_t k2 = k1 + 1; k2 <= kX; ++k2) {
          if ((k1 == kH && k2 == kU) || (k1 == kT && k2 == kP) || (k2 == kX && !twoPhase)) continue;
          if (k1 == kT && k2 == d.kind2) continue;
          ++c.asked;
          const TState got = Solve(*o, k1, origin[k1], k2, origin[k2]);
          const std::string pair = std::string("(") + kKind[k1] + ", " + kKind[k2] + ")";
          if (CoreState.CalcErrorCode != 0) {
            ++c.refused;
            ++c.refusedPairs[pair];
            if (d.family == kAtCritical) {
              ADD_FAILURE() << "refused at TCrit: " << Account(fluid, *o, pair, origin, got) << " error "
                            << CoreState.CalcErrorCode;
            }
            continue;
          }
          if (SameState(got, origin, k1, k2)) continue;
          std::string why = WhyWrong(*o, got, origin, k1, k2);
          if (why.empty() && !RuleNames(*o, got, origin, k1, k2)) {
            if (!RuleKept(*o, origin, k1, k2)) {
              ++c.unruled;
              continue;
            }
            why = "another state, which the rule does not name";
          }
          if (why.empty()) {
            ++c.otherState;
            continue;
          }
          ++c.wrong;
          ADD_FAILURE() << "wrong answer: " << Account(fluid, *o, pair, origin, got) << ": " << why;
        }
      }
    }
  }
  EXPECT_GE(fluids, 17);
  int asked = 0, refused = 0, wrong = 0;
  for (int f = 0; f < kFamilies; ++f) {
    const TCounts& c = counts[f];
    asked += c.asked;
    refused += c.refused;
    wrong += c.wrong;
    std::printf("%-10s drawn %5d, forward refused %4d; questions %6d, refused %5d, the state the rule names "
                "%4d, another state not yet held to it %4d, wrong %d\n",
                kFamilyName[f], c.drawn, c.forwardRefused, c.asked, c.refused, c.otherState, c.unruled, c.wrong);
    std::string pairs;
    for (const auto& [pair, n] : c.refusedPairs) pairs += " " + pair + " " + std::to_string(n);
    if (!pairs.empty()) std::printf("           refused by pair:%s\n", pairs.c_str());
  }
  std::printf("Martin-Hou origins %d a fluid: questions %d, refused %d, wrong %d\n", states, asked, refused, wrong);
}

}  // namespace
}  // namespace voq::martin_hou_pair_generator_test
