// R134a, R22, R32 and R152a by their high-accuracy equations of state: the
// catalogue rows, the ancillaries at their ends, saturation, single-phase
// and caloric values against published tables, the reference states, the
// refrigerant transport family, and the state from every pair of arguments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "model/document_settings.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_carbon_dioxide.h"
#include "properties/helmholtz_refrigerants.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_refrigerants_test {
namespace {

using testing::Call;
using testing::State;
using testing::UseSiMassKpaKjK;
using testing::kCp;
using testing::kH;
using testing::kK;
using testing::kMu;
using testing::kP;
using testing::kS;
using testing::kSound;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;

// The model of a fluid: by its catalogue name, or (R32, whose row 37 holds
// the Martin-Hou "R32") by its constructor.
std::unique_ptr<TGeneralEosFamilyB> Make(const std::string& name) {
  UseSiMassKpaKjK();
  CoreState.CalcErrorCode = 0;
  TSubstanceBase* o = name == "R32" ? CreateEosR32() : CreatePropertyObject(FindSubstanceRow(name));
  auto* eos = dynamic_cast<TGeneralEosFamilyB*>(o);
  EXPECT_NE(eos, nullptr) << name;
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << name;
  if (eos == nullptr) delete o;
  return std::unique_ptr<TGeneralEosFamilyB>(eos);
}

::testing::AssertionResult Within(Extended got, Extended want, Extended rel) {
  if (std::fabs(got - want) <= rel * std::fabs(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << static_cast<double>(got) << " is not within " << static_cast<double>(rel)
                                       << " of " << static_cast<double>(want);
}

TEST(HelmholtzRefrigerantsTest, CatalogueRowsGiveTheirModels) {
  const std::pair<const char*, int32_t> cases[] = {{"R134a", 47}, {"R22", 57}, {"R152a", 58}};
  for (const auto& [name, row] : cases) {
    EXPECT_EQ(FindSubstanceRow(name), row) << name;
    auto o = Make(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_EQ(o->CatalogRow, row) << name;
  }
  auto r32 = Make("R32");
  ASSERT_NE(r32, nullptr);
  EXPECT_EQ(r32->CatalogRow, 37);
}

TEST(HelmholtzRefrigerantsTest, ConstantSetsAndSurfaceTensionLimits) {
  auto r134a = Make("R134a");
  EXPECT_EQ(r134a->SigmaTMin, 170);
  EXPECT_EQ(r134a->SigmaTMax, 374.1L);
  for (const char* name : {"R22", "R32", "R152a"}) {
    auto o = Make(name);
    EXPECT_EQ(o->SigmaTMin, o->TMin) << name;
    EXPECT_EQ(o->SigmaTMax, o->TCrit) << name;
    EXPECT_EQ(o->TwoPhaseDewPressure, 0) << name;
  }
}

TEST(HelmholtzRefrigerantsTest, AncillariesAtTheirEnds) {
  auto r134a = Make("R134a");
  // The ancillary at 0 C by hand: 4059 exp((2.311791 t^1.5 - 7.686556 t -
  // 2.039554 t^2 - 3.583758 t^4)/(273.15/374.18)), t = 1 - 273.15/374.18,
  // is 293.0073 kPa; the equation's own saturation pressure is 292.80 kPa
  // (Tillner-Roth and Baehr 1994; NIST Chemistry WebBook, which uses that
  // equation).
  const Extended p0 = r134a->SatPressure(273.15L, 0);
  EXPECT_NEAR(static_cast<double>(p0), 293.0073, 1e-4);
  EXPECT_TRUE(Within(p0, 292.80L, 1e-3L));
  // Above 374.18 K the vapour start takes |theta| and the pressure drops its
  // real powers: both stay finite.
  CoreState.CalcErrorCode = 0;
  EXPECT_TRUE(std::isfinite(r134a->SatPressure(375, 0)));
  // R32's vapour pressure ends on its own literal 5781.16 kPa at 351.255 K,
  // below PCrit.
  auto r32 = Make("R32");
  EXPECT_EQ(r32->SatPressure(351.255L, 0), 5781.16L);
  EXPECT_EQ(r32->PCrit, 5784);
  // R32's vapour start changes form at 220 K; both forms are refined onto
  // the equation, so the density has no step there.
  CoreState.CalcErrorCode = 0;
  const Extended below = r32->SatVaporDensity(219.999L);
  const Extended above = r32->SatVaporDensity(220.001L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(Within(below, above, 1e-4L));
}

struct TSaturationCase {
  const char* fluid;
  Extended T;           // K
  Extended P;           // kPa
  Extended rhoL, rhoV;  // kg/m3
  Extended hfg, sfg;    // kJ/kg, kJ/kg-K
  Extended tol;         // relative
};

// Saturation at given temperature.
//   R134a 0 C: NIST Chemistry WebBook (the Tillner-Roth and Baehr equation):
//     292.80 kPa, 1294.8 and 14.428 kg/m3, h 200.00 and 398.60 kJ/kg, s
//     1.0000 and 1.7271 kJ/kg-K; the vapour pressure here is the ancillary's,
//     0.07 % above the equation's, so 0.1 %.
//   R22 0 C and -40 C: Moran and Shapiro, Fundamentals of Engineering
//     Thermodynamics, table A-7: 4.9811 bar, vf 0.7803e-3 and vg 0.0470
//     m3/kg, hfg 204.81 kJ/kg, sf 0.1773 and sg 0.9271; 1.0522 bar, vf
//     0.7109e-3 and vg 0.2052, hfg 233.27, sg 1.0005 with sf 0. A later
//     equation than Wagner, Marx and Pruss: 0.3 %.
//   R152a -40 F: ASHRAE Handbook of Fundamentals (1997), R152a saturation
//     table: 6.845 psia, 65.15 lb/ft3, 9.7001 ft3/lb, hfg 147.696 Btu/lb,
// The vapour-pressure ancillaries summed in 8-byte reals stay within 1e-12
// of the same sums in 10-byte reals from 0.4 of their reference
// temperature up to it, where they give the reference pressure itself, and
// above it, where R152a's whole powers of a negative theta still count;
// and each fluid's SatPressure is its ancillary.
TEST(HelmholtzRefrigerantsTest, VapourPressuresInEightByteRealsAgreeWithTenByte) {
  testing::UseSiMassKpaKjK();
  struct TForm {
    const char* fluid;
    std::span<const TVaporPressureTerm> terms;
    bool fixedReference;  // pRef and tRef of the ancillary, not the object's
    Extended pRef, tRef;
  };
  const TForm forms[] = {{"R134a", R134aVaporPressureTerms, true, 0, 374.18L},
                         {"R22", R22VaporPressureTerms, false, 0, 0},
                         {"R152a", R152aVaporPressureTerms, false, 0, 0},
                         {"CarbonDioxide", CarbonDioxideVaporPressureTerms, false, 0, 0}};
  for (const TForm& f : forms) {
    std::unique_ptr<TGeneralEosSubstance> o(
        dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(f.fluid))));
    ASSERT_NE(o, nullptr) << f.fluid;
    const Extended pRef = o->PCrit;
    const Extended tRef = f.fixedReference ? f.tRef : o->TCrit;
    for (int i = 0; i <= 24; ++i) {
      const Extended T = tRef * (0.4L + 0.65L * i / 24);
      const Extended fast = VaporPressure(f.terms, pRef, tRef, T);
      EXPECT_LE(std::fabs(fast - VaporPressureExtended(f.terms, pRef, tRef, T)), 1e-12L * fast)
          << f.fluid << " " << static_cast<double>(T);
      EXPECT_EQ(o->SatPressure(T, 0), fast) << f.fluid;
    }
    EXPECT_EQ(VaporPressure(f.terms, pRef, tRef, tRef), pRef) << f.fluid;
  }
  std::unique_ptr<TGeneralEosSubstance> r32(CreateEosR32());
  for (const Extended T : {150.0L, 250.0L, 340.0L}) {
    const Extended fast = VaporPressure(R32VaporPressureTerms, 5781.16L, 351.255L, T);
    EXPECT_LE(std::fabs(fast - VaporPressureExtended(R32VaporPressureTerms, 5781.16L, 351.255L, T)), 1e-12L * fast);
    EXPECT_EQ(r32->SatPressure(T, 0), fast);
  }
}

//     sfg 0.35193 Btu/lb-F. A later equation than Kim et al.: 0.3 %.
const TSaturationCase kSaturation[] = {
    {"R134a", 273.15L, 292.80L, 1294.8L, 14.428L, 198.60L, 0.7271L, 1e-3L},
    {"R22", 273.15L, 498.11L, 1 / 0.7803e-3L, 1 / 0.0470L, 204.81L, 0.9271L - 0.1773L, 3e-3L},
    {"R22", 233.15L, 105.22L, 1 / 0.7109e-3L, 1 / 0.2052L, 233.27L, 1.0005L, 3e-3L},
    {"R152a", 233.15L, 6.845L * 6.894757293L, 65.15L * 16.01846337L, 16.01846337L / 9.7001L, 147.696L * 2.326L,
     0.35193L * 4.1868L, 3e-3L},
};

TEST(HelmholtzRefrigerantsTest, SaturationMatchesPublishedTables) {
  for (const TSaturationCase& c : kSaturation) {
    auto o = Make(c.fluid);
    const std::string where = std::string(c.fluid) + " " + std::to_string(static_cast<double>(c.T));
    const std::array<Extended, 8> l = State(*o, kT, c.T, kX, 0);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << where;
    const std::array<Extended, 8> v = State(*o, kT, c.T, kX, 1);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << where;
    EXPECT_TRUE(Within(l[kP], c.P, c.tol)) << where << " P";
    EXPECT_TRUE(Within(1 / l[kV], c.rhoL, c.tol)) << where << " liquid";
    // The 3-digit vapour volumes of the R22 table: 0.2 % more.
    EXPECT_TRUE(Within(1 / v[kV], c.rhoV, c.tol + 2e-3L)) << where << " vapour";
    EXPECT_TRUE(Within(v[kH] - l[kH], c.hfg, c.tol)) << where << " hfg";
    EXPECT_TRUE(Within(v[kS] - l[kS], c.sfg, c.tol)) << where << " sfg";
  }
}

// Normal boiling points (NIST Chemistry WebBook): R134a 247.08 K and R32
// 221.50 K by the equations of this file; R22 232.34 K and R152a 249.13 K by
// later equations.
TEST(HelmholtzRefrigerantsTest, NormalBoilingPoints) {
  const std::pair<const char*, Extended> cases[] = {
      {"R134a", 247.08L}, {"R32", 221.50L}, {"R22", 232.34L}, {"R152a", 249.13L}};
  for (const auto& [name, T] : cases) {
    auto o = Make(name);
    const std::array<Extended, 8> s = State(*o, kP, 101.325L, kX, 0);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << name;
    EXPECT_NEAR(static_cast<double>(s[kT]), static_cast<double>(T), 0.05) << name;
  }
}

// Reference option 0 of "R134a": h = s = 0 for the saturated liquid at -40
// C, whose density is 1417.7 kg/m3 (NIST Chemistry WebBook).
TEST(HelmholtzRefrigerantsTest, R134aReferenceOfOptionZero) {
  auto r134a = Make("R134a");
  const std::array<Extended, 8> l = State(*r134a, kT, 233.15L, kX, 0);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(l[kH]), 0, 1e-9);
  EXPECT_NEAR(static_cast<double>(l[kS]), 0, 1e-12);
  EXPECT_TRUE(Within(1 / l[kV], 1417.7L, 1e-3L));
}

// Reference option 3 (IIR): 200 kJ/kg and 1 kJ/kg-K for the saturated
// liquid at 0 C. Under option 0 R22, whose formulation is normalised to
// that state itself (Wagner, Marx and Pruss 1993), keeps its own values.
TEST(HelmholtzRefrigerantsTest, ReferenceStates) {
  const int32_t row = FindSubstanceRow("R134a");
  const uint8_t saved = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].ReferenceState;
  PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].ReferenceState = 3;
  {
    auto r134a = Make("R134a");
    const std::array<Extended, 8> l = State(*r134a, kT, 273.15L, kX, 0);
    EXPECT_NEAR(static_cast<double>(l[kH]), 200, 1e-9);
    EXPECT_NEAR(static_cast<double>(l[kS]), 1, 1e-12);
    // NIST Chemistry WebBook (IIR reference): saturated vapour at 0 C,
    // 398.60 kJ/kg and 1.7271 kJ/kg-K.
    const std::array<Extended, 8> v = State(*r134a, kT, 273.15L, kX, 1);
    EXPECT_NEAR(static_cast<double>(v[kH]), 398.60, 0.05);
    EXPECT_NEAR(static_cast<double>(v[kS]), 1.7271, 2e-4);
  }
  PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].ReferenceState = saved;
  const int32_t r22Row = FindSubstanceRow("R22");
  ASSERT_EQ(PropertiesState.SubstanceCatalog[static_cast<size_t>(r22Row)].ReferenceState, 0);
  auto r22 = Make("R22");
  EXPECT_EQ(PropertiesState.SubstanceCatalog[static_cast<size_t>(r22Row)].RefEnthalpyOffset, 0);
  EXPECT_EQ(PropertiesState.SubstanceCatalog[static_cast<size_t>(r22Row)].RefEntropyOffset, 0);
  const std::array<Extended, 8> l = State(*r22, kT, 273.15L, kX, 0);
  EXPECT_NEAR(static_cast<double>(l[kH]), 200, 0.01);
  EXPECT_NEAR(static_cast<double>(l[kS]), 1, 1e-4);
}

struct THeatCase {
  const char* fluid;
  int32_t k2;
  Extended v1, v2;       // T (K) or P (kPa), then x
  int32_t k1;
  Extended cp, w;        // kJ/kg-K, m/s; 0: not tabulated
  Extended tol;
};

// Heat capacities and sound speeds of saturated states.
//   R134a at 3 bar (0.59 C): Mechanical Engineers' Handbook, vol. 4,
//     "Thermophysical Properties of Fluids", table 14: cp 1.3428 (liquid)
//     and 0.9002 kJ/kg-K (vapour).
//   R152a at -40 F: ASHRAE Handbook of Fundamentals (1997): cp 0.3797
//     Btu/lb-F (liquid), sound speeds 3157 (liquid) and 597 ft/s (vapour);
//     a later equation than Kim et al.: 2 %.
const THeatCase kHeat[] = {
    {"R134a", kX, 300, 0, kP, 1.3428L, 0, 5e-3L},
    {"R134a", kX, 300, 1, kP, 0.9002L, 0, 1e-2L},
    {"R152a", kX, 233.15L, 0, kT, 0.3797L * 4.1868L, 3157 * 0.3048L, 2e-2L},
    {"R152a", kX, 233.15L, 1, kT, 0, 597 * 0.3048L, 2e-2L},
};

TEST(HelmholtzRefrigerantsTest, HeatCapacityAndSoundSpeed) {
  for (const THeatCase& c : kHeat) {
    auto o = Make(c.fluid);
    const std::string where = std::string(c.fluid) + " x " + std::to_string(static_cast<double>(c.v2));
    if (c.cp > 0) {
      CoreState.CalcErrorCode = 0;
      const Extended cp = Call(*o, kCp, c.k1, c.v1, c.k2, c.v2);
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << where;
      EXPECT_TRUE(Within(cp, c.cp, c.tol)) << where << " cp";
    }
    if (c.w > 0) {
      CoreState.CalcErrorCode = 0;
      const Extended w = Call(*o, kSound, c.k1, c.v1, c.k2, c.v2);
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << where;
      EXPECT_TRUE(Within(w, c.w, c.tol)) << where << " w";
    }
  }
}

// The one-pass derivatives the state solvers use against the model slots:
// the first derivatives to 1e-11, the second ones against central
// differences of the slots to 1e-6, the truncation of the steps (for R152a
// these are its own sums of the real-d terms; for R134a the grouped table
// read by the evaluator).
TEST(HelmholtzRefrigerantsTest, OnePassDerivativesAgreeWithTheSlots) {
  for (const char* name : {"R134a", "R22", "R32", "R152a"}) {
    auto o = Make(name);
    for (const Extended tau : {0.8L, 1.0L, 1.3L, 1.7L}) {
      for (const Extended delta : {0.01L, 0.3L, 1.0L, 2.2L, 2.9L}) {
        const std::string at = std::string(name) + " tau " + std::to_string(static_cast<double>(tau)) + " delta " +
                               std::to_string(static_cast<double>(delta));
        const TEosDerivatives d = o->Derivatives(tau, delta);
        auto close = [&](Extended fast, Extended slot, Extended rel, const char* what) {
          EXPECT_LE(std::fabs(fast - slot), rel * std::fmax(std::fabs(slot), 1)) << at << " " << what;
        };
        close(d.a0 + d.aR, o->Alpha0(tau, delta) + o->AlphaR(tau, delta), 1e-11L, "alpha");
        close(d.aRDelta, o->AlphaRDelta(tau, delta), 1e-11L, "aR_delta");
        close(d.a0Tau + d.aRTau, o->Alpha0Tau(tau, delta) + o->AlphaRTau(tau, delta), 1e-11L, "alpha_tau");
        const Extended hd = 1e-5L * delta, ht = 1e-5L * tau;
        close(d.aRDeltaDelta, (o->AlphaRDelta(tau, delta + hd) - o->AlphaRDelta(tau, delta - hd)) / (2 * hd), 1e-6L,
              "aR_deltadelta");
        close(d.aRDeltaTau, (o->AlphaRTau(tau, delta + hd) - o->AlphaRTau(tau, delta - hd)) / (2 * hd), 1e-6L,
              "aR_deltatau");
        close(d.a0TauTau + d.aRTauTau,
              (o->Alpha0Tau(tau + ht, delta) + o->AlphaRTau(tau + ht, delta) - o->Alpha0Tau(tau - ht, delta) -
               o->AlphaRTau(tau - ht, delta)) /
                  (2 * ht),
              1e-6L, "alpha_tautau");
      }
    }
  }
}

// ---- Against an independent implementation --------------------------------

struct TIndependentSatCase {
  const char* fluid;
  Extended T;           // K
  Extended P;           // kPa
  Extended rhoL, rhoV;  // kg/m3
  Extended hV, sV;      // kJ/kg, kJ/kg-K, on the IIR reference
  Extended tolP, tolRhoV;  // relative
};

struct TIndependentCase {
  const char* fluid;
  Extended T, P;        // K, kPa
  Extended rho;         // kg/m3
  Extended h, s;        // kJ/kg, kJ/kg-K, on the IIR reference
  Extended cp, w;       // kJ/kg-K, m/s
};

// The four equations evaluated by tests/properties/refrigerants_reference.py,
// a plain Python implementation of its own (density from (T, P) by Newton,
// saturation by equal Gibbs energies) on coefficients transcribed
// independently of helmholtz_refrigerants_data.cpp: R134a (Tillner-Roth and
// Baehr 1994) and R32 (Tillner-Roth and Yokozeki 1997) from the CoolProp
// project's fluid files, which hold those same equations; R22 (Wagner, Marx
// and Pruss 1993) and R152a (Kim, Borgnakke and Sonntag 1997) from the
// pychemqt project's fluid files, since CoolProp holds later equations for
// those two. The R22 rows at 273.15 and 323.15 K and 1 MPa are the states of
// table 11 of Wagner, Marx and Pruss, which pychemqt reproduces. h and s are
// on the IIR reference (200 kJ/kg and 1 kJ/kg-K for the saturated liquid at
// 0 C), so they are compared as differences from that state, whatever the
// catalogue row's reference option.
// Our saturated states stand on the ancillary vapour pressures (R134a's is
// 0.07 % above its equation's, R152a's 0.02 % from the equation reduced by
// our TCrit), and R152a's saturated vapour density is the ancillary's, not
// refined (0.06 % off): the pressure and vapour density tolerances are per
// fluid, the liquid densities 1e-4 (seen: below 2e-5).
const TIndependentSatCase kIndependentSat[] = {
    {"R134a", 273.15L, 292.803182L, 1294.77702L, 14.428201L, 398.60347L, 1.7270857L, 1e-3L, 1e-3L},
    {"R22", 273.15L, 498.173516L, 1281.61377L, 21.241206L, 404.97936L, 1.7504278L, 2e-4L, 2e-4L},
    {"R32", 273.15L, 813.101261L, 1055.25788L, 22.090968L, 515.29936L, 2.1543085L, 2e-4L, 2e-4L},
    {"R152a", 273.15L, 264.347138L, 958.73136L, 8.386394L, 506.51655L, 2.1221547L, 5e-4L, 1e-3L},
};

// Two liquids below 0.8 TCrit and a vapour below half PCrit per fluid.
const TIndependentCase kIndependent[] = {
    {"R134a", 250L, 1000L, 1370.35313L, 169.85637L, 0.8826962L, 1.2837021L, 734.3485L},
    {"R134a", 280L, 2000L, 1278.74886L, 209.58945L, 1.0298764L, 1.3503249L, 604.8258L},
    {"R134a", 320L, 500L, 20.89310L, 437.12158L, 1.8171881L, 0.9485466L, 158.6195L},
    {"R22", 250L, 1000L, 1358.30802L, 173.57285L, 0.8974853L, 1.1233358L, 774.6290L},
    {"R22", 273.15L, 1000L, 1283.58841L, 200.10557L, 0.9989541L, 1.1723913L, 665.3540L},
    {"R22", 323.15L, 1000L, 36.58815L, 434.49209L, 1.7901558L, 0.7972723L, 173.9210L},
    {"R32", 240L, 1000L, 1161.98467L, 144.56694L, 0.7831658L, 1.6194378L, 879.1372L},
    {"R32", 270L, 2000L, 1070.50774L, 194.67883L, 0.9762950L, 1.7152980L, 725.2316L},
    {"R32", 300L, 1000L, 23.98294L, 540.51199L, 2.2140493L, 1.1132542L, 223.8347L},
    {"R152a", 250L, 1000L, 1010.79310L, 161.97302L, 0.8517326L, 1.6129801L, 879.5737L},
    {"R152a", 290L, 2000L, 924.18719L, 229.69752L, 1.0989387L, 1.7582907L, 697.0477L},
    {"R152a", 320L, 500L, 13.57421L, 553.34209L, 2.2067035L, 1.2167680L, 199.8588L},
};

// Single phase, where both implementations solve the same equation: the
// differences left come from constants, not from terms. R152a's table is
// reduced by TCrit 386.41 K here and 386.4 K there, and R134a and R32 take
// the gas constant 8.3144 here and 8.314471 J/mol-K there (7 ppm); both
// together move densities by up to 2e-5, cp and w by 7e-5, h by 0.012 kJ/kg
// and s by 2e-5 kJ/kg-K. Tolerances: densities 1e-4 (ten times tighter than
// the 0.1 % the published tables are quoted to, so a wrong coefficient
// shows), cp and w 2e-4, h 0.02 kJ/kg, s 5e-5 kJ/kg-K; the saturated vapour
// 0.05 kJ/kg and 2e-4 kJ/kg-K for R152a's unrefined vapour density.
TEST(HelmholtzRefrigerantsTest, AgreesWithAnIndependentImplementation) {
  for (const TIndependentSatCase& c : kIndependentSat) {
    auto o = Make(c.fluid);
    const std::array<Extended, 8> l = State(*o, kT, c.T, kX, 0);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.fluid;
    const std::array<Extended, 8> v = State(*o, kT, c.T, kX, 1);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.fluid;
    EXPECT_TRUE(Within(l[kP], c.P, c.tolP)) << c.fluid << " saturation pressure";
    EXPECT_TRUE(Within(1 / l[kV], c.rhoL, 1e-4L)) << c.fluid << " saturated liquid";
    EXPECT_TRUE(Within(1 / v[kV], c.rhoV, c.tolRhoV)) << c.fluid << " saturated vapour";
    EXPECT_NEAR(static_cast<double>(v[kH] - l[kH] + 200), static_cast<double>(c.hV), 0.05) << c.fluid;
    EXPECT_NEAR(static_cast<double>(v[kS] - l[kS] + 1), static_cast<double>(c.sV), 2e-4) << c.fluid;
  }
  for (const TIndependentCase& c : kIndependent) {
    auto o = Make(c.fluid);
    const std::string at = std::string(c.fluid) + " " + std::to_string(static_cast<double>(c.T)) + " K " +
                           std::to_string(static_cast<double>(c.P)) + " kPa";
    const std::array<Extended, 8> ref = State(*o, kT, 273.15L, kX, 0);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << at;
    const std::array<Extended, 8> s = State(*o, kT, c.T, kP, c.P);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << at;
    // Single phase: a liquid reads -100, a vapour 100.
    EXPECT_EQ(std::fabs(s[kX]), 100) << at;
    EXPECT_TRUE(Within(1 / s[kV], c.rho, 1e-4L)) << at << " density";
    EXPECT_NEAR(static_cast<double>(s[kH] - ref[kH] + 200), static_cast<double>(c.h), 0.02) << at << " h";
    EXPECT_NEAR(static_cast<double>(s[kS] - ref[kS] + 1), static_cast<double>(c.s), 5e-5) << at << " s";
    EXPECT_TRUE(Within(Call(*o, kCp, kT, c.T, kP, c.P), c.cp, 2e-4L)) << at << " cp";
    EXPECT_TRUE(Within(Call(*o, kSound, kT, c.T, kP, c.P), c.w, 2e-4L)) << at << " w";
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << at;
  }
}

// ---- Transport: the refrigerant family -----------------------------------

struct TTransportCase {
  int32_t k2;
  Extended x;
  Extended mu;  // Pa-s
  Extended k;   // W/m-K
};

// R134a at -40 C, "Properties Table (R134a)" (vdocuments.pub; its liquid
// sound speed 807.2 m/s and heat capacities 1.25 and 0.75 kJ/kg-K are those
// of the Tillner-Roth and Baehr equation): viscosity 467.0 (liquid) and 9.27
// uPa-s (vapour), conductivity 0.1106 and 0.0082 W/m-K, surface tension 17.6
// mN/m. The hard-sphere and dilute-gas fits of this family are good to a
// few per cent: 6 %.
TEST(HelmholtzRefrigerantsTest, R134aSaturatedTransportAgainstTables) {
  auto r134a = Make("R134a");
  const TTransportCase cases[] = {{kX, 0, 467.0e-6L, 0.1106L}, {kX, 1, 9.27e-6L, 0.0082L}};
  for (const TTransportCase& c : cases) {
    CoreState.CalcErrorCode = 0;
    const Extended mu = Call(*r134a, kMu, kT, 233.15L, c.k2, c.x);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.x;
    EXPECT_TRUE(Within(mu, c.mu, 0.06L)) << "viscosity x " << static_cast<double>(c.x);
    const Extended k = Call(*r134a, kK, kT, 233.15L, c.k2, c.x);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.x;
    EXPECT_TRUE(Within(k, c.k, 0.06L)) << "conductivity x " << static_cast<double>(c.x);
  }
  // The same table at -40 C: liquid sound speed 807.2 m/s, heat capacities
  // 1.25 (liquid) and 0.75 kJ/kg-K (vapour), given to 3 digits.
  CoreState.CalcErrorCode = 0;
  EXPECT_TRUE(Within(Call(*r134a, kSound, kT, 233.15L, kX, 0), 807.2L, 1e-3L));
  EXPECT_TRUE(Within(Call(*r134a, kCp, kT, 233.15L, kX, 0), 1.25L, 5e-3L));
  EXPECT_TRUE(Within(Call(*r134a, kCp, kT, 233.15L, kX, 1), 0.75L, 1e-2L));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // And its surface tension there, 17.6 mN/m, from the shared slot on
  // R134a's own coefficients.
  r134a->ArgCount = 1;
  r134a->ArgKind[1] = kT;
  TPropertyArgumentRecord a;
  a.Value[1] = 233.15L;
  PropertiesState.UnitConversionEnabled = true;
  EXPECT_TRUE(Within(r134a->SurfaceTension(a), 0.0176L, 3e-3L));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

struct TVapourCase {
  Extended T;       // K, at 101.325 kPa
  Extended v;       // m3/kg
  Extended w;       // m/s
  Extended mu, k;   // Pa-s, W/m-K
};

// R22 vapour at one atmosphere: Mechanical Engineers' Handbook, vol. 4
// (Kutz, 3rd ed. 2006), "Thermophysical Properties of Fluids", table 13
// (from Perelshteyn 1971 and ASHRAE 1976, older than either equation here):
// specific volume, sound speed, viscosity and conductivity at 300, 350 and
// 400 K. Volumes within 0.3 %, sound speeds 0.5 %, the transport values of
// the dilute fits with their density correction, given to 3 digits, 3 %.
TEST(HelmholtzRefrigerantsTest, R22VapourAtOneAtmosphere) {
  auto r22 = Make("R22");
  const TVapourCase cases[] = {{300, 0.2802L, 182.2L, 0.130e-4L, 0.0110L},
                               {350, 0.3289L, 196.2L, 0.151e-4L, 0.0140L},
                               {400, 0.3773L, 209.4L, 0.171e-4L, 0.0170L}};
  for (const TVapourCase& c : cases) {
    const std::string at = std::to_string(static_cast<double>(c.T)) + " K";
    const std::array<Extended, 8> st = State(*r22, kT, c.T, kP, 101.325L);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << at;
    EXPECT_EQ(st[kX], 100) << at;
    EXPECT_TRUE(Within(st[kV], c.v, 3e-3L)) << at << " v";
    EXPECT_TRUE(Within(Call(*r22, kSound, kT, c.T, kP, 101.325L), c.w, 5e-3L)) << at << " w";
    EXPECT_TRUE(Within(Call(*r22, kMu, kT, c.T, kP, 101.325L), c.mu, 0.03L)) << at << " viscosity";
    EXPECT_TRUE(Within(Call(*r22, kK, kT, c.T, kP, 101.325L), c.k, 0.03L)) << at << " conductivity";
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << at;
  }
}

// Saturated vapour takes the gas side like superheated vapour: the dilute
// value plus the density correction, continuous across the dew line; the
// liquid side takes the hard-sphere curves.
TEST(HelmholtzRefrigerantsTest, SaturatedVapourJoinsTheGasSide) {
  auto r22 = Make("R22");
  const Extended T = 273.15L;
  const Extended vV = State(*r22, kT, T, kX, 1)[kV];
  CoreState.CalcErrorCode = 0;
  const Extended dilute = r22->DiluteViscosityB(T);
  const Extended muV = Call(*r22, kMu, kT, T, kX, 1);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(muV, DenseGasViscosity(*r22, dilute, vV));
  const Extended muJustAbove = Call(*r22, kMu, kT, T, kV, vV * 1.0001L);
  EXPECT_TRUE(Within(muJustAbove, muV, 1e-4L));
  const Extended vL = State(*r22, kT, T, kX, 0)[kV];
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Call(*r22, kMu, kT, T, kX, 0), r22->HardSphereViscosity(T, vL));
  EXPECT_EQ(Call(*r22, kK, kT, T, kX, 0), r22->HardSphereConductivity(T, vL));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// With a zero core volume (y = 0) the hard-sphere viscosity is the leading
// term alone: 10^1.0945/(6.035e8 V^(2/3)) sqrt(M R T/1000).
TEST(HelmholtzRefrigerantsTest, HardSphereViscosityAtZeroReducedDensity) {
  auto r32 = Make("R32");
  r32->CoreVolumeCoef = {0, 0, 0};
  const Extended T = 250, v = 0.001L;
  const Extended V = v * 52.024L / 1000;
  const Extended want =
      std::pow(10.0L, 1.0945L) / (6.035e8L * std::cbrt(V * V)) * std::sqrt(52.024L * 8.3144L * T / 1000);
  EXPECT_TRUE(Within(r32->HardSphereViscosity(T, v), want, 1e-15L));
}

// No fluid of the family lacks conductivity data, so a block with g0 = -999
// stands in: every liquid-side conductivity is error 142, the gas side is
// unaffected; a block without dilute data says 215 rather than the general
// family's 142.
TEST(HelmholtzRefrigerantsTest, MissingConductivityData) {
  auto r152a = Make("R152a");
  r152a->CondRoughnessCoef = {-999, 0};
  for (const auto& [k2, value] : {std::pair<int32_t, Extended>{kX, 0}, {kP, 1000}}) {
    CoreState.CalcErrorCode = 0;
    Call(*r152a, kK, kT, 260, k2, value);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgDataNotAvailableAtState) << k2;
  }
  CoreState.CalcErrorCode = 0;
  EXPECT_GT(Call(*r152a, kK, kT, 300, kP, 100), 0);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  r152a->Transport.CondDiluteTMin = -1;
  Call(*r152a, kK, kT, 300, kP, 100);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSubstanceDataUnavailable);
  // Form 5 of the dilute viscosity belongs to the general family only.
  r152a->Transport.ViscForm = 51;
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(r152a->DiluteViscosityB(300), 1);
}

TEST(HelmholtzRefrigerantsTest, TransportSlotsRefuseTwoPhaseAndRanges) {
  auto r32 = Make("R32");
  CoreState.CalcErrorCode = 0;
  CoreState.MessageHelpContext = 0;
  EXPECT_EQ(Call(*r32, kMu, kT, 260, kX, 0.5L), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTwoPhaseUndetermined);
  EXPECT_EQ(CoreState.MessageHelpContext, 144);
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Call(*r32, kK, kT, 260, kX, 0.5L), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTwoPhaseUndetermined);
  // Superheated above the dilute fits' 350 K.
  CoreState.CalcErrorCode = 0;
  Call(*r32, kMu, kT, 400, kP, 100);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureRange);
  // The trial call of the compiler passes without a result.
  r32->SuppressWarnings = 1;
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Call(*r32, kMu, kT, 300, kP, 100), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  r32->SuppressWarnings = 0;
}

// ---- Every pair ----------------------------------------------------------

using TGridPoint = testing::TPairGridPoint;

// Compressed liquid, two-phase, vapour and supercritical points of each
// fluid, placed by its critical point (R134a 374.2 K, 4.06 MPa, 508 kg/m3;
// R22 369.3 K, 4.99 MPa, 520; R32 351.3 K, 5.78 MPa, 424; R152a 386.4 K,
// 4.52 MPa, 368) and just denser than the saturated liquid of its
// temperature (NIST Chemistry WebBook: R134a 1367 and 1199 kg/m3 at 250 and
// 300 K, R22 1355 and 1184, R32 1162 at 240 K and 1036 at 280 K, R152a 1008
// and 896 at 250 and 300 K). The liquids stay below the critical pressure,
// where (T, P) labels them as liquid.
const TGridPoint kGrid[] = {
    {"R134a", "liquid 250 K", 250, 1375, false},      {"R134a", "liquid 300 K", 300, 1205, false},
    {"R134a", "two-phase 280 K", 280, 100, true},     {"R134a", "two-phase 360 K", 360, 300, true},
    {"R134a", "vapour 300 K", 300, 10, false},        {"R134a", "supercritical 400 K", 400, 300, false},
    {"R134a", "supercritical 450 K", 450, 50, false}, {"R22", "liquid 250 K", 250, 1365, false},
    {"R22", "liquid 300 K", 300, 1192, false},        {"R22", "two-phase 260 K", 260, 50, true},
    {"R22", "vapour 300 K", 300, 10, false},          {"R22", "supercritical 400 K", 400, 300, false},
    {"R22", "supercritical 500 K", 500, 30, false},   {"R32", "liquid 240 K", 240, 1170, false},
    {"R32", "liquid 280 K", 280, 1043, false},        {"R32", "two-phase 270 K", 270, 100, true},
    {"R32", "vapour 300 K", 300, 20, false},          {"R32", "supercritical 380 K", 380, 300, false},
    {"R32", "supercritical 420 K", 420, 50, false},   {"R152a", "liquid 250 K", 250, 1015, false},
    {"R152a", "liquid 300 K", 300, 902, false},       {"R152a", "two-phase 280 K", 280, 100, true},
    {"R152a", "vapour 300 K", 300, 5, false},         {"R152a", "supercritical 400 K", 400, 200, false},
    {"R152a", "supercritical 430 K", 430, 30, false},
};

TEST(HelmholtzRefrigerantsTest, EveryPairSolvesBackToTheStateItCameFrom) {
  for (const TGridPoint& g : kGrid) {
    auto o = Make(g.fluid);
    testing::ExpectEveryPairSolvesBack(*o, g);
  }
}

}  // namespace
}  // namespace voq::helmholtz_refrigerants_test
