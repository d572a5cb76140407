// Seeded states over each fluid's whole range for the Martin-Hou sets, the
// NBS steam formulation, the ideal gases and moist air, asked as the user
// asks them: first the (T, P) or (T, x) call itself, then every pair back.
// An answer with status 0 must lie in the fluid's range and, evaluated
// forward from its own T and P (T and x on the saturation line), give both
// values asked for back; a refusal is allowed (an honest error) and
// counted, and the counts are printed per family so that a rise shows. The
// oracle is the forward call alone: no pair's answer is compared with what
// an earlier version gave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "model/model_state.h"
#include "model/property_caches.h"
#include "properties/fluid_catalog.h"
#include "properties/martin_hou_substance.h"
#include "properties/properties_state.h"
#include "properties/steam_nbs.h"
#include "properties/substance_factory.h"

namespace voq::property_generator_test {
namespace {

using namespace voq::testing;

#if defined(VOQ_ADDRESS_SANITIZER)
constexpr int32_t kStatesPerFluid = 4;
#else
constexpr int32_t kStatesPerFluid = 40;
#endif

struct TCounts {
  int32_t origins = 0, originRefused = 0, asked = 0, refused = 0, wrong = 0;
};

void Print(const char* family, const TCounts& c) {
  std::printf("%-12s origins %d (refused %d), pairs asked %d, refused %d, wrong %d\n", family, c.origins,
              c.originRefused, c.asked, c.refused, c.wrong);
}

bool MoistAirInsideRangeForTest(Extended R, Extended W) {
  return std::isfinite(R) && std::isfinite(W) && R >= -1e-9L && R <= 1 + 1e-9L && W >= 0;
}

bool Close(Extended got, Extended want, Extended scale) {
  return std::isfinite(got) && std::fabs(got - want) <= 1e-3L * std::fmax(std::fabs(want), scale);
}

// A fluid with two phases: the state drawn, its values, and every pair.
struct TTwoPhaseFluid {
  TSubstanceBase& o;
  Extended tc, pc, tLow, tHigh, pHigh;
  // Energy and entropy scales (R Tc and R, roughly): a value near the
  // reference state's zero is held to an absolute accuracy.
  Extended eScale, sScale;
};

// The value of `kind` at the answer's own state; false when it fails. A
// quality within rounding of 0 to 1 is the saturation line's (the lever
// rule's last digits); a liquid's mark at the saturation pressure, where
// (T, P) names no phase (error 204) or a blend's other side, is the
// saturated liquid.
bool Forward(TSubstanceBase& o, int32_t kind, Extended T, Extended P, Extended x, Extended v, Extended& value) {
  ClearCalcError();
  const bool saturated = x >= -1e-3L && x <= 1 + 1e-3L;
  if (kind == kT) {
    value = T;
    return true;
  }
  if ((kind == kP && !saturated) || (kind == kV && x == 100)) {
    value = kind == kP ? P : v;
    return true;
  }
  const Extended q = std::fmin(std::fmax(x, Extended(0)), Extended(1));
  // A liquid within rounding of its bubble pressure is the saturated liquid
  // (just below it a blend's (T, P) gives its dew side).
  if (x == -100) {
    const Extended pb = Call(o, kP, kT, T, kX, 0);
    if (CoreState.CalcErrorCode == 0 && std::fabs(P - pb) <= 1e-6L * pb) {
      value = Call(o, kind, kT, T, kX, 0);
      return CoreState.CalcErrorCode == 0;
    }
    ClearCalcError();
  }
  // A gas from its T and v: on the flat isotherms near Tc, and at the
  // saturation pressure, (T, P) places its volume poorly or not at all.
  if (saturated) {
    value = Call(o, kind, kT, T, kX, q);
  } else {
    value = x == 100 ? Call(o, kind, kT, T, kV, v) : Call(o, kind, kT, T, kP, P);
  }
  if (!saturated && CoreState.CalcErrorCode == kMsgSaturationPhaseUnknown) {
    ClearCalcError();
    value = Call(o, kind, kT, T, kX, x < 0 ? 0 : 1);
  }
  return CoreState.CalcErrorCode == 0;
}

void AskPairs(const TTwoPhaseFluid& f, const Extended (&s)[8], bool saturated, TCounts& c, const std::string& where) {
  const int32_t kinds[] = {kT, kP, kH, kU, kS, kV};
  for (int32_t i = 0; i < 6; ++i) {
    for (int32_t j = i + 1; j < 6; ++j) {
      const int32_t k1 = kinds[i], k2 = kinds[j];
      if (k1 == kT && k2 == kP) continue;
      if (k1 == kH && k2 == kU) continue;
      if (saturated && k1 == kT && k2 == kP) continue;
      ++c.asked;
      ClearCalcError();
      PropertiesState.MartinHouLastFluid = -99;
      const Extended T = Call(f.o, k1 == kT ? kX : kT, k1, s[k1], k2, s[k2]);
      const Extended got = k1 == kT ? s[kT] : T;
      const Extended P = k1 == kP ? s[kP] : Call(f.o, kP, k1, s[k1], k2, s[k2]);
      const Extended x = Call(f.o, kX, k1, s[k1], k2, s[k2]);
      const Extended v = k2 == kV ? s[kV] : Call(f.o, kV, k1, s[k1], k2, s[k2]);
      if (CoreState.CalcErrorCode != 0) {
        ++c.refused;
        continue;
      }
      const Extended pAnswer = P;
      bool ok = std::isfinite(got) && got > 0 && std::isfinite(pAnswer) && pAnswer > 0;
      for (const int32_t k : {k1, k2}) {
        Extended back = 0;
        const Extended scale = k == kH || k == kU ? f.eScale : k == kS ? f.sScale : 0;
        ok = ok && Forward(f.o, k, got, pAnswer, x, v, back) && Close(back, s[k], scale);
      }
      if (!ok) {
        ++c.wrong;
        ADD_FAILURE() << where << " pair " << k1 << k2 << " answered T " << double(got) << " P " << double(pAnswer)
                      << " x " << double(x);
      }
    }
  }
  ClearCalcError();
}

void DrawTwoPhaseFluid(const TTwoPhaseFluid& f, int32_t states, std::mt19937& rng, TCounts& c,
                       const std::string& name) {
  std::uniform_real_distribution<double> unit(0, 1);
  for (int32_t n = 0; n < states; ++n) {
    const double kind = unit(rng);
    Extended T = 0, P = 0, x = -1;
    if (kind < 1.0 / 3) {  // a (T, P) box over the range
      T = f.tLow + (f.tHigh - f.tLow) * unit(rng);
      P = std::exp(std::log(0.01L * f.pc) + std::log(f.pHigh / (0.01L * f.pc)) * unit(rng));
    } else if (kind < 1.0 / 3 + 0.25) {  // two-phase, x = 0 and 1 included
      T = f.tLow + (0.999L * f.tc - f.tLow) * unit(rng);
      const int32_t pick = static_cast<int32_t>(unit(rng) * 4);
      x = pick == 0 ? 0 : pick == 1 ? 1 : unit(rng);
    } else if (kind < 1.0 / 3 + 0.25 + 1.0 / 6) {  // near Tc
      T = f.tc * (0.97L + 0.06L * unit(rng));
      P = f.pc * (0.7L + 0.8L * unit(rng));
    } else if (kind < 1.0 / 3 + 0.25 + 1.0 / 6 + 0.1) {  // supercritical
      T = f.tc * (1.03L + (f.tHigh / f.tc - 1.03L) * unit(rng));
      P = f.pc * (1 + 2 * unit(rng));
    } else {  // within 3 % of the low end
      T = f.tLow * (1 + 0.03L * unit(rng));
      P = std::exp(std::log(0.01L * f.pc) + std::log(f.pHigh / (0.01L * f.pc)) * unit(rng));
    }
    ++c.origins;
    ClearCalcError();
    PropertiesState.MartinHouLastFluid = -99;
    Extended s[8] = {};
    s[kT] = T;
    const int32_t second = x >= 0 ? kX : kP;
    const Extended value = x >= 0 ? x : P;
    for (const int32_t k : {kP, kH, kU, kS, kV}) {
      if (k == kP && second == kP) {
        s[kP] = P;
        continue;
      }
      s[k] = Call(f.o, k, kT, T, second, value);
    }
    if (CoreState.CalcErrorCode != 0) {
      ++c.originRefused;
      continue;
    }
    AskPairs(f, s, x >= 0, c, name + " T " + std::to_string(double(T)) + (x >= 0 ? " x " : " P ") +
                                   std::to_string(double(value)));
  }
}

TEST(PropertyGenerator, TwoPhaseFluidsAnswerTheStateOrRefuse) {
  UseSiMassKpaKjK();
  std::mt19937 rng(162);
  TCounts mh, steam;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    if (PropertiesState.SubstanceCatalog[size_t(row)].Kind != 2) continue;
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(row));
    const bool isMh = dynamic_cast<TMartinHouSubstance*>(o.get()) != nullptr;
    const bool isSteam = dynamic_cast<TSteamNBSSubstance*>(o.get()) != nullptr;
    if (!isMh && !isSteam) continue;
    const std::string name = PropertiesState.SubstanceCatalog[size_t(row)].Name;
    if (isSteam && name != "Steam_NBS") continue;
    ClearCalcError();
    TTwoPhaseFluid f{*o, o->T_crit(), o->P_crit(), 0, 0, 0, 0, 0};
    if (isSteam) {
      // The formulation's range: the triple point to 1273.15 K, to 1e6 kPa.
      f.tLow = 273.16L;
      f.tHigh = 1273.15L;
      f.pHigh = 1e6L;
      f.eScale = 0.4615L * f.tc;
      f.sScale = 0.4615L;
    } else {
      f.tLow = 0.55L * f.tc;
      f.tHigh = 1.5L * f.tc;
      f.pHigh = 2 * f.pc;
      f.eScale = 8.314L / 100 * f.tc;
      f.sScale = 8.314L / 100;
    }
    // Steam is one fluid of its family: it draws as many states as a few sets.
    DrawTwoPhaseFluid(f, isSteam ? 8 * kStatesPerFluid : kStatesPerFluid, rng, isMh ? mh : steam, name);
  }
  Print("Martin-Hou", mh);
  Print("NBS steam", steam);
  EXPECT_EQ(mh.wrong, 0);
  EXPECT_EQ(steam.wrong, 0);
}

// One argument (T of h or u) of an ideal gas.
Extended One(TSubstanceBase& g, int32_t wanted, int32_t kind, Extended value) {
  g.ArgCount = 1;
  g.ArgKind[1] = kind;
  TPropertyArgumentRecord a;
  a.Value[1] = value;
  PropertiesState.UnitConversionEnabled = true;
  return wanted == kT ? g.Temperature(a) : wanted == kH ? g.Enthalpy(a) : g.IntEnergy(a);
}

// Every ideal gas from 200 K to 3500 K (a sixth within 3 % of 200 K) and
// 10 kPa to 10 MPa: T of h, u, (P, s) and (s, v), P of (T, v), each checked
// by the gas's own h(T), u(T), s(T, P) and P v = R T at the answer.
TEST(PropertyGenerator, IdealGasesAnswerTheStateOrRefuse) {
  UseSiMassKpaKjK();
  std::mt19937 rng(162);
  std::uniform_real_distribution<double> unit(0, 1);
  TCounts c;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    if (PropertiesState.SubstanceCatalog[size_t(row)].Kind != 1) continue;
    std::unique_ptr<TSubstanceBase> g(CreatePropertyObject(row));
    if (!g) continue;
    g->SuppressWarnings = 0;
    for (int32_t n = 0; n < kStatesPerFluid; ++n) {
      const Extended T = unit(rng) < 1.0 / 6 ? 200 * (1 + 0.03L * unit(rng)) : 200 + 3300 * unit(rng);
      const Extended P = 10 * std::pow(1000.0L, Extended(unit(rng)));
      ++c.origins;
      ClearCalcError();
      const Extended h = One(*g, kH, kT, T), u = One(*g, kU, kT, T);
      const Extended s = Call(*g, kS, kT, T, kP, P), v = Call(*g, kV, kT, T, kP, P);
      if (CoreState.CalcErrorCode != 0) {
        ++c.originRefused;
        continue;
      }
      const Extended answers[] = {One(*g, kT, kH, h), One(*g, kT, kU, u), Call(*g, kT, kP, P, kS, s),
                                  Call(*g, kT, kS, s, kV, v)};
      for (int32_t i = 0; i < 4; ++i) {
        ++c.asked;
        ClearCalcError();
        const Extended t = answers[i];
        Extended back = 0, want = 0;
        switch (i) {
          case 0: back = One(*g, kH, kT, t), want = h; break;
          case 1: back = One(*g, kU, kT, t), want = u; break;
          case 2: back = Call(*g, kS, kT, t, kP, P), want = s; break;
          default: back = Call(*g, kV, kT, t, kS, s), want = v; break;
        }
        if (!(std::isfinite(t) && t > 0 && CoreState.CalcErrorCode == 0 && Close(back, want, 1e-2L))) {
          ++c.wrong;
          ADD_FAILURE() << PropertiesState.SubstanceCatalog[size_t(row)].Name << " T " << double(T) << " P "
                        << double(P) << " inversion " << i << " answered " << double(t);
        }
      }
      ++c.asked;
      ClearCalcError();
      const Extended p = Call(*g, kP, kT, T, kV, v);
      if (CoreState.CalcErrorCode != 0 || !Close(p, P, 0)) ++c.wrong;
    }
  }
  ClearCalcError();
  Print("ideal gases", c);
  EXPECT_EQ(c.wrong, 0);
}

// Moist air from -40 C to 90 C, R from 0 to 1, 50 to 300 kPa (where the
// vapour stays below the total pressure): T of (h, W), (h, R), (v, W),
// R of (T, h) and (h, W), W of (T, h). An answer must lie in moist air's
// range, 0 <= R <= 1 and W >= 0, and give back the values asked for.
TEST(PropertyGenerator, MoistAirAnswersTheStateOrRefuses) {
  UseSiMassKpaKjK();
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  std::unique_ptr<TSubstanceBase> air(CreatePropertyObject(FindSubstanceRow("AIRH2O")));
  constexpr int32_t kW = 13, kR = 14;
  using Op = Extended (TSubstanceBase::*)(TPropertyArgumentRecord&);
  auto call = [&](Op op, int32_t k1, Extended v1, int32_t k2, Extended v2, Extended P) {
    PropertiesState.UnitConversionEnabled = true;
    air->ArgCount = 3;
    air->ArgKind = {0, k1, k2, kP};
    TPropertyArgumentRecord a;
    a.Value = {0, v1, v2, P};
    return (air.get()->*op)(a);
  };
  std::mt19937 rng(162);
  std::uniform_real_distribution<double> unit(0, 1);
  TCounts c;
  for (int32_t n = 0; n < 8 * kStatesPerFluid; ++n) {
    const Extended T = -40 + 130 * unit(rng), R = unit(rng), P = 50 + 250 * unit(rng);
    ++c.origins;
    ClearCalcError();
    const Extended W = call(&TSubstanceBase::HumRat, kT, T, kR, R, P);
    const Extended h = call(&TSubstanceBase::Enthalpy, kT, T, kR, R, P);
    const Extended v = call(&TSubstanceBase::Volume, kT, T, kR, R, P);
    if (CoreState.CalcErrorCode != 0) {
      ++c.originRefused;
      continue;
    }
    // Each inversion's answer as a (T, W) state: T and W found, and the
    // check of the values it was asked by.
    struct TAnswer {
      Extended t, w;
    };
    const auto check = [&](const char* what, TAnswer a, bool refused) {
      ++c.asked;
      if (refused) {
        ++c.refused;
        ClearCalcError();
        return;
      }
      const Extended r = call(&TSubstanceBase::RelHum, kT, a.t, kW, a.w, P);
      const Extended hBack = call(&TSubstanceBase::Enthalpy, kT, a.t, kW, a.w, P);
      const bool ok = CoreState.CalcErrorCode == 0 && MoistAirInsideRangeForTest(r, a.w) && Close(hBack, h, 1) &&
                      std::fabs(a.t - T) < 0.05L;
      if (!ok) {
        ++c.wrong;
        ADD_FAILURE() << what << " at T " << double(T) << " R " << double(R) << " P " << double(P) << ": T "
                      << double(a.t) << " W " << double(a.w);
      }
      ClearCalcError();
    };
    ClearCalcError();
    Extended t = call(&TSubstanceBase::Temperature, kH, h, kW, W, P);
    check("T(h,W)", {t, W}, CoreState.CalcErrorCode != 0);
    t = call(&TSubstanceBase::Temperature, kH, h, kR, R, P);
    check("T(h,R)", {t, W}, CoreState.CalcErrorCode != 0);
    t = call(&TSubstanceBase::Temperature, kV, v, kW, W, P);
    check("T(v,W)", {t, W}, CoreState.CalcErrorCode != 0);
    const Extended w = call(&TSubstanceBase::HumRat, kT, T, kH, h, P);
    check("W(T,h)", {T, w}, CoreState.CalcErrorCode != 0);
    const Extended r1 = call(&TSubstanceBase::RelHum, kT, T, kH, h, P);
    const bool refused = CoreState.CalcErrorCode != 0;
    ++c.asked;
    if (!refused && !(std::fabs(r1 - R) < 1e-6L)) ++c.wrong;
    ClearCalcError();
    if (refused) ++c.refused;
  }
  ClearCalcError();
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  Print("moist air", c);
  EXPECT_EQ(c.wrong, 0);
}

}  // namespace
}  // namespace voq::property_generator_test

namespace voq::property_generator_test {
namespace {

// NBS steam's pairs with the volume for cold compressed water, near its
// density maximum (277 K), where (P, v) has two temperatures: the states a
// generator over the whole range (to 1e6 kPa, from 273.16 K) found refused
// with error 213. Each is drawn by (T, P); (h, v), (u, v) and (s, v) from
// its own values must give its temperature and pressure back.
TEST(PropertyGenerator, SteamVolumePairsOfColdCompressedWater) {
  UseSiMassKpaKjK();
  std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow("Steam_NBS")));
  ASSERT_NE(o, nullptr);
  const std::pair<Extended, Extended> states[] = {
      {274.4344703L, 121543.7835L}, {316.4942163L, 424569.6568L}, {275.474434L, 168.1732166L},
      {275.4085226L, 169387.1408L}, {277.8474412L, 10089.52475L}};
  for (const auto& [T, P] : states) {
    Extended s[8] = {};
    ClearCalcError();
    for (const int32_t k : {kH, kU, kS, kV}) s[k] = Call(*o, k, kT, T, kP, P);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << double(T) << " K " << double(P) << " kPa";
    for (const int32_t k : {kH, kU, kS}) {
      InstalledPropertyCaches()->ClearStateCaches();
      ClearCalcError();
      const Extended t = Call(*o, kT, k, s[k], kV, s[kV]);
      const Extended p = Call(*o, kP, k, s[k], kV, s[kV]);
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << "pair " << k << "6 at " << double(T) << " K " << double(P) << " kPa";
      EXPECT_NEAR(double(t), double(T), 1e-6 * double(T)) << "pair " << k << "6 at " << double(P) << " kPa";
      EXPECT_NEAR(double(p), double(P), 1e-4 * double(P)) << "pair " << k << "6 at " << double(T) << " K";
    }
  }
  ClearCalcError();
}

}  // namespace
}  // namespace voq::property_generator_test
