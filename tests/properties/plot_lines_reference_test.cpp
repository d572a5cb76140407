// Saturated points of every line code of the high-accuracy and Martin-Hou
// models against published saturation tables: each case names a point of
// one line (or two points of two lines, or of one line) that lies on the
// saturation line and what the tables give for it, so a line that moves a
// point, swaps its axes or reads another state fails.
//
// The plot ranges are set so that the lowest line temperature is a table
// temperature: nitrogen from 77.355 K (its normal boiling point), R134a
// from -40 C (419.67 R). Reference states differ between models and
// tables, so enthalpies and entropies are compared as differences across
// the dome: hfg, sfg = hfg / T, and the slope dh/ds = T of an isobar inside
// the dome.
//
// Nitrogen: NIST Chemistry WebBook (Span et al. equation) at 77.355 K,
// P 101.325 kPa, rho_f 806.08 and rho_g 4.6079 kg/m3; P(80 K) 136.98 kPa;
// Tc 126.192 K, Pc 3395.8 kPa. hfg at the normal boiling point 198.8 kJ/kg
// (Jacobsen, Stewart and Jahangiri, J. Phys. Chem. Ref. Data 15 (1986) 735,
// as tabulated by the University of Wisconsin cryogenic facility). The
// model meets these within 0.5 %.
// R134a: saturation tables of the Tillner-Roth and Baehr equation (Cengel
// and Boles, Thermodynamics, Table A-11; the NIST Chemistry WebBook): at
// -40 C P 51.25 kPa, v_f 0.0007054 and v_g 0.3608 m3/kg, hfg 225.9 kJ/kg;
// at 0 C P 292.8 kPa, v_f 0.0007723 and v_g 0.06931 m3/kg, hfg 198.6 kJ/kg.
// The Martin-Hou fit meets these within about 2 %; its critical point is
// the record's, Tc 673.65 R (374.25 K), Pc 589.8 psia.
// Cross-checks from independent tables: nitrogen Tc 126.192 K and
// Pc 3.3958 MPa as measured by Nowak et al. (J. Chem. Thermodynamics 29
// (1997) 1157); P(80 K) 1.3690 bar in the Thermal-Fluids Central nitrogen
// table, 0.06 % below the value above. R134a at 0.5 bar (-40.69 C): v_g 0.3690 m3/kg, hfg 224.6 kJ/kg; at
// 3 bar (0.59 C): v_g 0.0679 m3/kg, hfg 198.0 kJ/kg (Mechanical Engineers'
// Handbook, vol. 4, Table 14), within 0.7 K of the points used here and
// consistent with them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "core/calc_state.h"
#include "core/text_utils.h"
#include "eos_call.h"
#include "model/document_settings.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/martin_hou_substance.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq {
namespace plot_reference_test {

double AsDouble(Extended x) { return static_cast<double>(x); }

// A point of a line: the code, the line's value (values[1], line count 1;
// none for a dome), the point numbered from 1 (0: the last) and the axis
// ('x' or 'y'), or the default value numbered from 1 (axis 'v').
struct PointRef {
  int32_t code;
  double line;
  int32_t point;
  char axis;
};
constexpr double kNoLine = -1e300;

// What a case compares: the value of a, a - b, or the slope (y(a) - y(b)) /
// (x(a) - x(b)) of two points of one line.
enum class Measure { kValue, kDifference, kSlope };

struct Case {
  Measure measure;
  PointRef a, b;
  double expected, relativeTolerance;
};

class Lines {
 public:
  explicit Lines(TSubstanceBase& object) : object_(object) {}

  const TPlotLinesRequest& Ask(int32_t code, double line, const std::array<Extended, 10>* values) {
    const auto key = std::make_tuple(code, line);
    auto it = asked_.find(key);
    if (it != asked_.end()) return it->second;
    TPlotLinesRequest r;
    if (values != nullptr) r.IsolineValues = *values;
    if (line != kNoLine) {
      r.IsolineCount = 1;
      r.IsolineValues[0] = line;
    }
    PropertiesState.UnitConversionEnabled = true;
    CoreState.CalcErrorCode = 0;
    object_.PlotLines(code, r);
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(r.PointCount, static_cast<int32_t>(r.CurveX.size())) << code;
    EXPECT_EQ(r.PointCount, static_cast<int32_t>(r.CurveY.size())) << code;
    return asked_.emplace(key, r).first->second;
  }

  // Default values start as the dialog passes them: the fractions k/7 that
  // codes 30 and 40 read, or the fractions given.
  std::array<Extended, 10> fractions{};

  bool Read(const PointRef& p, double& value) {
    const TPlotLinesRequest& r = Ask(p.code, p.line, &fractions);
    if (p.axis == 'v') {
      value = AsDouble(r.IsolineValues[static_cast<size_t>(p.point - 1)]);
      return true;
    }
    const int32_t i = p.point == 0 ? r.PointCount : p.point;
    if (i < 1 || i > r.PointCount) return false;
    value = AsDouble((p.axis == 'x' ? r.CurveX : r.CurveY)[static_cast<size_t>(i - 1)]);
    return true;
  }

  void Check(const Case& c) {
    double a = 0, b = 0;
    ASSERT_TRUE(Read(c.a, a)) << c.a.code << " point " << c.a.point;
    double got = a;
    if (c.measure != Measure::kValue) {
      ASSERT_TRUE(Read(c.b, b)) << c.b.code << " point " << c.b.point;
      got = a - b;
    }
    if (c.measure == Measure::kSlope) {
      double xa = 0, xb = 0;
      ASSERT_TRUE(Read({c.a.code, c.a.line, c.a.point, 'x'}, xa));
      ASSERT_TRUE(Read({c.b.code, c.b.line, c.b.point, 'x'}, xb));
      got = (a - b) / (xa - xb);
    }
    EXPECT_NEAR(got, c.expected, c.relativeTolerance * std::fabs(c.expected))
        << "code " << c.a.code << " point " << c.a.point << c.a.axis << " / " << c.b.code << " point " << c.b.point;
  }

 private:
  TSubstanceBase& object_;
  std::map<std::tuple<int32_t, double>, TPlotLinesRequest> asked_;
};

constexpr Measure kValue = Measure::kValue, kDiff = Measure::kDifference, kSlope = Measure::kSlope;
constexpr PointRef kNone = {0, kNoLine, 0, 'x'};

// Nitrogen (NIST, see the head).
constexpr double kN2T = 77.355, kN2P = 101.325, kN2vf = 1 / 806.08, kN2vg = 1 / 4.6079, kN2hfg = 198.8;
constexpr double kN2sfg = kN2hfg / kN2T;

class PlotLinesReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseSiMassKpaKjK();
    PropertiesState.UnitConversionEnabled = true;
    CoreState.AbortRequested = false;
    CoreState.CalcErrorCode = 0;
  }
  void TearDown() override { CoreState.CalcErrorCode = 0; }
  static std::unique_ptr<TSubstanceBase> Create(const char* name) {
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow(UpperCaseText(name))));
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
};

TEST_F(PlotLinesReferenceTest, NitrogenSaturatedPointsOfEveryLine) {
  auto object = Create("Nitrogen");
  auto* n2 = dynamic_cast<TGeneralEosSubstance*>(object.get());
  ASSERT_NE(n2, nullptr);
  n2->PlotTLow = kN2T;
  const double tol = 5e-3;
  const Case cases[] = {
      // Domes: the liquid curves start, the vapour curves end at Tlow
      // (point 33 of T-s, h-s; 36 of the others).
      {kValue, {11, kNoLine, 1, 'y'}, kNone, kN2T, 1e-6},
      {kValue, {12, kNoLine, 33, 'y'}, kNone, kN2T, 1e-6},
      {kDiff, {12, kNoLine, 33, 'x'}, {11, kNoLine, 1, 'x'}, kN2sfg, tol},
      {kValue, {21, kNoLine, 1, 'x'}, kNone, kN2vf, tol},
      {kValue, {22, kNoLine, 36, 'x'}, kNone, kN2vg, tol},
      {kValue, {31, kNoLine, 1, 'x'}, kNone, kN2vf, tol},
      {kValue, {31, kNoLine, 1, 'y'}, kNone, kN2P, tol},
      {kValue, {32, kNoLine, 36, 'x'}, kNone, kN2vg, tol},
      {kValue, {32, kNoLine, 36, 'y'}, kNone, kN2P, tol},
      {kValue, {41, kNoLine, 1, 'y'}, kNone, kN2P, tol},
      {kDiff, {42, kNoLine, 36, 'x'}, {41, kNoLine, 1, 'x'}, kN2hfg, tol},
      {kDiff, {62, kNoLine, 33, 'y'}, {41, kNoLine, 1, 'x'}, kN2hfg, tol},
      {kDiff, {62, kNoLine, 33, 'x'}, {11, kNoLine, 1, 'x'}, kN2sfg, tol},
      {kValue, {71, kNoLine, 1, 'y'}, kNone, kN2T, 1e-6},
      {kDiff, {72, kNoLine, 36, 'x'}, {71, kNoLine, 1, 'x'}, kN2hfg, tol},
      // Isobars at 101.325 kPa: the saturated liquid and vapour first,
      // on h-s the last two points inside the dome.
      {kValue, {13, kN2P, 1, 'y'}, kNone, kN2T, tol},
      {kDiff, {13, kN2P, 2, 'x'}, {13, kN2P, 1, 'x'}, kN2sfg, tol},
      {kValue, {23, kN2P, 1, 'x'}, kNone, kN2vf, tol},
      {kValue, {23, kN2P, 2, 'x'}, kNone, kN2vg, tol},
      {kValue, {23, kN2P, 2, 'y'}, kNone, kN2T, tol},
      {kSlope, {63, kN2P, 0, 'y'}, {63, kN2P, 29, 'y'}, kN2T, tol},
      {kValue, {73, kN2P, 2, 'y'}, kNone, kN2T, tol},
      {kDiff, {73, kN2P, 2, 'x'}, {73, kN2P, 1, 'x'}, kN2hfg, tol},
      // Isotherms at 77.355 K: points 17 and 18 are the saturated states.
      {kValue, {33, kN2T, 17, 'y'}, kNone, kN2P, tol},
      {kValue, {33, kN2T, 17, 'x'}, kNone, kN2vf, tol},
      {kValue, {33, kN2T, 18, 'x'}, kNone, kN2vg, tol},
      {kValue, {43, kN2T, 18, 'y'}, kNone, kN2P, tol},
      {kDiff, {43, kN2T, 18, 'x'}, {43, kN2T, 17, 'x'}, kN2hfg, tol},
      // Lines of constant quality end at Tlow (T lines) or at Plow, the
      // saturation pressure there (P lines).
      {kValue, {14, 0, 0, 'y'}, kNone, kN2T, 1e-6},
      {kDiff, {14, 1, 0, 'x'}, {14, 0, 0, 'x'}, kN2sfg, tol},
      {kValue, {24, 1, 0, 'x'}, kNone, kN2vg, tol},
      {kValue, {34, 0, 0, 'x'}, kNone, kN2vf, tol},
      {kValue, {34, 0, 0, 'y'}, kNone, kN2P, tol},
      {kValue, {44, 1, 0, 'y'}, kNone, kN2P, tol},
      {kDiff, {44, 1, 0, 'x'}, {44, 0, 0, 'x'}, kN2hfg, tol},
      {kDiff, {64, 1, 0, 'y'}, {64, 0, 0, 'y'}, kN2hfg, tol},
      {kSlope, {64, 1, 0, 'y'}, {64, 0, 0, 'y'}, kN2T, tol},
      {kValue, {74, 0.5, 0, 'y'}, kNone, kN2T, tol},
      // Default values: isochores from the liquid to the vapour volume at
      // Tlow in equal ratios; isotherms at the saturation temperatures of
      // Plow (fraction 1) and Pc (fraction 0); h-s isobars from 0.9 Pc.
      {kValue, {15, kNoLine, 6, 'v'}, kNone, kN2vg, tol},
      {kValue, {15, kNoLine, 1, 'v'}, kNone, kN2vf * std::pow(kN2vg / kN2vf, 1 / 6.0), tol},
      {kValue, {30, kNoLine, 1, 'v'}, kNone, kN2T, tol},
      {kValue, {40, kNoLine, 2, 'v'}, kNone, 126.192, 1e-4},
      {kValue, {60, kNoLine, 1, 'v'}, kNone, 0.9 * 3395.8, 1e-3},
  };
  Lines lines(*object);
  lines.fractions[0] = 1;
  lines.fractions[1] = 0;
  for (const Case& c : cases) lines.Check(c);

  // Isobars of the defaults: with Tlow 73.401 K the fourth, at 80 K.
  n2->PlotTLow = 126.193L - (126.193L - 80) / 0.875L;
  Lines low(*object);
  for (int32_t code : {10, 20, 70}) low.Check({kValue, {code, kNoLine, 4, 'v'}, kNone, 136.98, tol});

  // Isentropes end at Plow (101.325 kPa); an entropy inside the dome there,
  // the middle default of P-h, ends at the saturation temperature.
  n2->PlotTLow = kN2T;
  Lines isentropes(*object);
  double s = 0;
  ASSERT_TRUE(isentropes.Read({45, kNoLine, 3, 'v'}, s));
  for (const Case& c :
       {Case{kValue, {26, s, 0, 'y'}, kNone, kN2T, tol}, Case{kValue, {36, s, 0, 'y'}, kNone, kN2P, tol},
        Case{kValue, {46, s, 0, 'y'}, kNone, kN2P, tol}, Case{kValue, {76, s, 0, 'y'}, kNone, kN2T, tol}})
    isentropes.Check(c);
}

// R134a (NIST, see the head).
constexpr double kR134aT40 = 233.15, kR134aP40 = 51.25, kR134avf40 = 0.0007054, kR134avg40 = 0.3608,
                 kR134ahfg40 = 225.9;
constexpr double kR134asfg40 = kR134ahfg40 / kR134aT40;
constexpr double kR134aT0 = 273.15, kR134aP0 = 292.8, kR134avf0 = 0.0007723, kR134avg0 = 0.06931, kR134ahfg0 = 198.6;
constexpr double kR134asfg0 = kR134ahfg0 / kR134aT0;
constexpr double kR134aTc = 673.65 / 1.8;

TEST_F(PlotLinesReferenceTest, R134aMartinHouSaturatedPointsOfEveryLine) {
  auto object = Create("R134a_mh");
  auto* mh = dynamic_cast<TMartinHouSubstance*>(object.get());
  ASSERT_NE(mh, nullptr);
  mh->PlotTLow = 419.67L;  // -40 C
  mh->PlotTHigh = -999;    // 1.25 Tc
  mh->PlotPLow = -999;     // the saturation pressure at Tlow
  const double tol = 0.02, tolT = 1e-4;
  const Case cases[] = {
      // Domes: the liquid curves start at Tlow or Plow; the vapour curves
      // end there (point 35 of T-s and h-s, 34 of T-v, the last of P-v).
      {kValue, {11, kNoLine, 1, 'y'}, kNone, kR134aT40, tolT},
      {kValue, {12, kNoLine, 35, 'y'}, kNone, kR134aT40, tolT},
      {kDiff, {12, kNoLine, 35, 'x'}, {11, kNoLine, 1, 'x'}, kR134asfg40, tol},
      {kValue, {21, kNoLine, 1, 'x'}, kNone, kR134avf40, tol},
      {kValue, {21, kNoLine, 34, 'y'}, kNone, kR134aTc, tolT},
      {kValue, {22, kNoLine, 34, 'x'}, kNone, kR134avg40, tol},
      {kValue, {22, kNoLine, 34, 'y'}, kNone, kR134aT40, tolT},
      {kValue, {31, kNoLine, 1, 'x'}, kNone, kR134avf40, tol},
      {kValue, {31, kNoLine, 1, 'y'}, kNone, kR134aP40, tol},
      {kValue, {32, kNoLine, 0, 'x'}, kNone, kR134avg40, tol},
      {kValue, {32, kNoLine, 0, 'y'}, kNone, kR134aP40, tol},
      {kValue, {41, kNoLine, 1, 'y'}, kNone, kR134aP40, tol},
      {kDiff, {42, kNoLine, 0, 'x'}, {41, kNoLine, 1, 'x'}, kR134ahfg40, tol},
      {kDiff, {62, kNoLine, 35, 'y'}, {41, kNoLine, 1, 'x'}, kR134ahfg40, tol},
      {kDiff, {62, kNoLine, 35, 'x'}, {11, kNoLine, 1, 'x'}, kR134asfg40, tol},
      // Isobars at 292.8 kPa (0 C): the saturated liquid and vapour first;
      // on h-s the last two points inside the dome.
      {kValue, {13, kR134aP0, 1, 'y'}, kNone, kR134aT0, 5e-3},
      {kValue, {13, kR134aP0, 2, 'y'}, kNone, kR134aT0, 5e-3},
      {kDiff, {13, kR134aP0, 2, 'x'}, {13, kR134aP0, 1, 'x'}, kR134asfg0, tol},
      {kValue, {23, kR134aP0, 1, 'x'}, kNone, kR134avf0, tol},
      {kValue, {23, kR134aP0, 2, 'x'}, kNone, kR134avg0, tol},
      {kSlope, {63, kR134aP0, 0, 'y'}, {63, kR134aP0, 31, 'y'}, kR134aT0, tol},
      // Isotherms at 0 C: points 17 and 18 are the saturated states.
      {kValue, {33, kR134aT0, 17, 'y'}, kNone, kR134aP0, tol},
      {kValue, {33, kR134aT0, 17, 'x'}, kNone, kR134avf0, tol},
      {kValue, {33, kR134aT0, 18, 'x'}, kNone, kR134avg0, tol},
      {kValue, {43, kR134aT0, 18, 'y'}, kNone, kR134aP0, tol},
      {kDiff, {43, kR134aT0, 18, 'x'}, {43, kR134aT0, 17, 'x'}, kR134ahfg0, tol},
      // Lines of constant quality end at Tlow or Plow.
      {kValue, {14, 0, 0, 'y'}, kNone, kR134aT40, tolT},
      {kDiff, {14, 1, 0, 'x'}, {14, 0, 0, 'x'}, kR134asfg40, tol},
      {kValue, {24, 1, 0, 'x'}, kNone, kR134avg40, tol},
      {kValue, {34, 0, 0, 'x'}, kNone, kR134avf40, tol},
      {kValue, {34, 0, 0, 'y'}, kNone, kR134aP40, tol},
      {kValue, {44, 1, 0, 'y'}, kNone, kR134aP40, tol},
      {kDiff, {44, 1, 0, 'x'}, {44, 0, 0, 'x'}, kR134ahfg40, tol},
      // The isochore of 0.5 m3/kg runs from 1.25 Tc down to Tlow.
      {kValue, {16, 0.5, 1, 'y'}, kNone, 1.25 * kR134aTc, tolT},
      {kValue, {16, 0.5, 0, 'y'}, kNone, kR134aT40, tolT},
      // Defaults: isobars down to the saturation pressure of Tlow,
      // isochores from 1 % quality to the vapour at Tlow, isotherms at the
      // saturation temperatures of Plow (fraction 1) and Pc (fraction 0),
      // h-s isobars from 0.9 Pc to 1 psia.
      {kValue, {10, kNoLine, 4, 'v'}, kNone, kR134aP40, tol},
      {kValue, {20, kNoLine, 4, 'v'}, kNone, kR134aP40, tol},
      {kValue, {15, kNoLine, 6, 'v'}, kNone, kR134avg40, tol},
      {kValue, {15, kNoLine, 1, 'v'}, kNone,
       (kR134avf40 + 0.01 * (kR134avg40 - kR134avf40)) *
           std::pow(kR134avg40 / (kR134avf40 + 0.01 * (kR134avg40 - kR134avf40)), 1 / 6.0),
       tol},
      // The fit's saturation temperature of Plow: its own inverse, 0.1 %.
      {kValue, {30, kNoLine, 1, 'v'}, kNone, kR134aT40, 2e-3},
      {kValue, {40, kNoLine, 2, 'v'}, kNone, kR134aTc, tolT},
      {kValue, {60, kNoLine, 1, 'v'}, kNone, 0.9 * 589.8 * 6.894757, 1e-3},
      {kValue, {60, kNoLine, 6, 'v'}, kNone, 6.894757, 1e-3},
  };
  Lines lines(*object);
  lines.fractions[0] = 1;
  lines.fractions[1] = 0;
  for (const Case& c : cases) lines.Check(c);
}

}  // namespace plot_reference_test
}  // namespace voq
