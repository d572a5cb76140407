// The cursor read-out's texts: the decimal count of an axis, the values at
// a pixel of linear and logarithmic axes, the upper X and right Y axes, the
// cursor kept on the frame, the property charts' labels, the properties of
// the state under the cursor (steam, moist air and fakes) with the
// document settings restored, and the z of a colour-band grid.
#include "plotcalc/plot_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/calc_state.h"
#include "core/number_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/property_units.h"

namespace voq {
namespace {

// The number after label in text (e.g. "P=" in "... P=101.4 kPa"); NaN
// when the label is missing.
double ValueAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  const size_t from = at + label.size();
  const size_t end = text.find(' ', from);
  bool ok = false;
  const Extended v = ParseReal(text.substr(from, end - from), ok);
  return ok ? double(v) : std::nan("");
}

TEST(ReadoutAxisFormatTest, DecimalsFromTheAxisMaximum) {
  struct Case {
    Extended m;
    uint8_t style;
    int16_t digits;
  };
  // By hand: n = trunc(5 - ln|m| / 2.3025). ln 100 / 2.3025 = 2.00007, so
  // 2.99993 -> 2; ln 10 -> 3.99996 -> 3; ln 1 = 0 -> 5; ln 99999 / 2.3025 =
  // 5.00020 -> -0.0002 truncates to 0 (toward zero); 1E6 -> -1.0003 -> -1,
  // exponential; 0.001 -> 8.0001 -> 8 > 5, exponential; |m| <= 1E-4 is
  // exponential at once.
  const Case cases[] = {
      {100, kStyleFixed, 2},         {10, kStyleFixed, 3},          {1, kStyleFixed, 5},
      {-100, kStyleFixed, 2},        {99999, kStyleFixed, 0},       {1E6L, kStyleExponential, 4},
      {0.001L, kStyleExponential, 4}, {0.0001L, kStyleExponential, 4}, {0, kStyleExponential, 4},
      {0.5L, kStyleFixed, 5},  // 5 + 0.30104 = 5.3 -> 5
  };
  for (const Case& c : cases) {
    const TDisplayFormat f = ReadoutAxisFormat(5, c.m);
    EXPECT_EQ(f.Style, c.style) << double(c.m);
    EXPECT_EQ(f.Digits, c.digits) << double(c.m);
  }
}

class PlotReadoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.MolarBasis = 0;
    ModelState.DocumentSettings.AbsoluteTemperature = 0;
    ModelState.DocumentSettings.PressureUnit = 0;
    ModelState.DocumentSettings.EnergyUnit = 1;
  }
  // A shown plot whose frame runs from x 50 to 350 and y 40 (top) to 340
  // (bottom), 300 pixels each way, with curves added by the caller.
  TPlotLineRecord& NewPlot(Extended xmin, Extended xmax, Extended ymin, Extended ymax) {
    TPlotRecord* plot = CreateMPRPtr();
    plot->Axes.FirstCurve = new TPlotLineRecord;
    TPlotLineRecord& c = *plot->Axes.FirstCurve;
    c.CurveKind = 1;
    c.XMin = xmin;
    c.XMax = xmax;
    c.YMin = ymin;
    c.YMax = ymax;
    ShowPlot(static_cast<int32_t>(PlotsState.PlotList.size()));
    PlotsState.PlotWorkingCopy.FrameLeft = 50;
    PlotsState.PlotWorkingCopy.FrameRight = 350;
    PlotsState.PlotWorkingCopy.FrameTop = 40;
    PlotsState.PlotWorkingCopy.FrameBottom = 340;
    return *PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  }
  static TPlotLineRecord& Append(TPlotLineRecord& first) {
    TPlotLineRecord* last = &first;
    while (last->Next != nullptr) last = last->Next;
    last->Next = new TPlotLineRecord;
    return *last->Next;
  }
};

TEST_F(PlotReadoutTest, LinearAndLogarithmicAxes) {
  TPlotLineRecord& c = NewPlot(0, 100, 1, 1000);
  c.YLog = 1;
  TPlotReadout r;
  ASSERT_TRUE(r.Prepare());
  // 150 px right of the left edge on 0..100 over 300 px: 50, with the two
  // decimals of an axis up to 100. The middle of the log axis 1..1000 is
  // 10^1.5 = 31.6228, four significant digits.
  EXPECT_EQ(r.CursorText(200, 190), "X=50.00   Y=31.62");
  // The frame's corners.
  EXPECT_EQ(r.CursorText(50, 340), "X=0.00   Y=1");
  EXPECT_EQ(r.CursorText(350, 40), "X=100.00   Y=1000");
}

TEST_F(PlotReadoutTest, UpperAndRightAxes) {
  TPlotLineRecord& c = NewPlot(0, 100, 0, 10);
  // A right Y axis with the left one's range adds nothing.
  TPlotLineRecord& same = Append(c);
  same = TPlotLineRecord{};
  same.XMin = 0, same.XMax = 100, same.YMin = 0, same.YMax = 10;
  same.YAxis = 2;
  TPlotReadout r;
  ASSERT_TRUE(r.Prepare());
  EXPECT_FALSE(r.RightYPresent);
  EXPECT_EQ(r.CursorText(200, 190), "X=50.00   Y=5.000");

  // Another right range, and an upper X axis: X1/X2 and Y1/Y2.
  same.YMax = 1;
  TPlotLineRecord& upper = Append(c);
  upper.XMin = 0, upper.XMax = 1, upper.YMin = 0, upper.YMax = 10;
  upper.XAxis = 2;
  ASSERT_TRUE(r.Prepare());
  EXPECT_TRUE(r.RightYPresent);
  EXPECT_TRUE(r.UpperXPresent);
  EXPECT_EQ(r.CursorText(200, 190), "X1=50.00   X2=0.50000    Y1=5.000   Y2=0.50000");
}

TEST_F(PlotReadoutTest, CursorSticksToTheNearestFrameEdge) {
  NewPlot(0, 1, 0, 1);
  TPlotReadout r;
  ASSERT_TRUE(r.Prepare());
  struct Case {
    int32_t x, y, scrollX, scrollY, cx, cy;
  };
  const Case cases[] = {
      {10, 10, 0, 0, 50, 40},       {400, 500, 0, 0, 350, 340}, {200, 5, 0, 0, 200, 40},
      {200, 200, 0, 0, 200, 200},  // inside: unchanged
      {10, 400, 20, 30, 30, 310},  // scrolled: the frame moves left and up
  };
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    r.ClampToFrame(x, y, c.scrollX, c.scrollY);
    EXPECT_EQ(x, c.cx) << c.x << "," << c.y;
    EXPECT_EQ(y, c.cy) << c.x << "," << c.y;
  }
}

TEST(PropertyAxisLabelsTest, ByChartCode) {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  struct Case {
    int32_t code;
    const char *x, *y;
    int32_t xKind, yKind;  // 0: the humidity ratio's blank
  };
  const Case cases[] = {{-11, "s=", "T=", 5, 1}, {-13, "s=", "T=", 5, 1}, {-21, "v=", "T=", 6, 1},
                        {-33, "v=", "P=", 6, 2}, {-46, "h=", "P=", 3, 2}, {-51, "T=", "w=", 1, 0},
                        {-63, "s=", "h=", 5, 3}, {-71, "h=", "T=", 3, 1}};
  for (const Case& c : cases) {
    std::string label = "X=", units;
    PropertyAxisLabels(c.code, 1, label, units, 255);
    EXPECT_EQ(label, c.x) << c.code;
    EXPECT_EQ(units, " " + PropertyUnitsText(c.xKind)) << c.code;
    label = "Y=";
    units.clear();
    PropertyAxisLabels(c.code, 2, label, units, 3);
    EXPECT_EQ(label, c.y) << c.code;
    EXPECT_EQ(units, c.yKind == 0 ? std::string(" ") : " " + PropertyUnitsText(c.yKind)) << c.code;
  }
  // Codes of no chart, and codes of 0 and above, leave both alone.
  for (int32_t code : {0, 5, -12, -52, -59, -73, -99}) {
    std::string label = "X=", units;
    PropertyAxisLabels(code, 1, label, units, 255);
    EXPECT_EQ(label, "X=") << code;
    EXPECT_EQ(units, "") << code;
  }
  EXPECT_EQ(PropertyUnitsText(5), "kJ/kg-K");
}

TEST_F(PlotReadoutTest, SteamTsChartShowsTheStateAndRestoresTheSettings) {
  // The plot was made in SI with kPa; the document is in English units now.
  TPlotLineRecord& c = NewPlot(0, 10, 0, 400);
  c.TableKind = -11;
  PlotsState.PlotWorkingCopy.Axes.PropertyPlotFluid = static_cast<int16_t>(FindSubstanceRow("Steam"));
  PlotsState.PlotWorkingCopy.Axes.PropertyPlotUnits = 1 | 2 | 4 | 8 | 16;
  ModelState.DocumentSettings.UnitSystem = 1;
  ModelState.DocumentSettings.PressureUnit = 1;
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  const TDocumentSettingsRecord before = ModelState.DocumentSettings;
  const bool conversion = PropertiesState.UnitConversionEnabled;
  TPlotReadout r;
  ASSERT_TRUE(r.Prepare());
  // s = 4 kJ/kg-K at px 50 + 0.4 x 300 = 170; T = 100 C at py 340 - 0.25 x
  // 300 = 265. Reference (saturated water at 100 C, IAPWS-IF97 as tabulated
  // in Cengel & Boles, Thermodynamics, Table A-4): P = 101.42 kPa, sf =
  // 1.3072, sfg = 6.0470, so x = (4 - 1.3072) / 6.0470 = 0.4453; hf =
  // 419.17, hfg = 2256.4, h = 419.17 + 0.4453 x 2256.4 = 1423.9 kJ/kg;
  // vf = 0.001043, vg = 1.6720, v = 0.001043 + 0.4453 x 1.6710 = 0.7451.
  const std::string inside = r.CursorText(170, 265);
  // The axis labels carry the plot's units (SI), not the document's now;
  // s up to 10 has 3 decimals, T up to 400 has 2 (5 - 2.6022 = 2.39).
  EXPECT_EQ(inside.rfind("s=4.000 kJ/kg-K   T=100.00 C   P=", 0), 0u) << inside;
  EXPECT_NEAR(ValueAfter(inside, "   P="), 101.42, 0.15) << inside;
  EXPECT_NEAR(ValueAfter(inside, "   h="), 1423.9, 1.0) << inside;
  EXPECT_NEAR(ValueAfter(inside, "   x="), 0.4453, 0.0005) << inside;
  EXPECT_NEAR(ValueAfter(inside, "   v="), 0.7451, 0.0015) << inside;
  EXPECT_LT(inside.find("   P="), inside.find("   h="));
  EXPECT_LT(inside.find("   x="), inside.find("   v="));
  // Superheated (s = 8, T = 300 C): no quality. Cengel Table A-6 at 300 C
  // and 0.1 MPa gives s = 8.2166, so s = 8 lies at a higher pressure.
  const std::string outside = r.CursorText(290, 40 + 75);
  EXPECT_EQ(outside.find("x="), std::string::npos) << outside;
  EXPECT_GT(ValueAfter(outside, "   P="), 100) << outside;
  EXPECT_EQ(std::memcmp(&ModelState.DocumentSettings, &before, 6), 0);
  EXPECT_EQ(ModelState.DocumentSettings.UnitSystem, 1);
  EXPECT_EQ(ModelState.DocumentSettings.PressureUnit, 1);
  EXPECT_EQ(PropertiesState.UnitConversionEnabled, conversion);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(PlotReadoutTest, PsychrometricPointInsideAndAboveSaturation) {
  TPlotLineRecord& c = NewPlot(0, 40, 0, 0.03L);
  c.TableKind = -51;
  c.IsolineValue = 101.325L;
  PlotsState.PlotWorkingCopy.Axes.PropertyPlotFluid = static_cast<int16_t>(FindSubstanceRow("AirH2O"));
  PlotsState.PlotWorkingCopy.Axes.PropertyPlotUnits = 1 | 2 | 4 | 8 | 16;
  TPlotReadout r;
  ASSERT_TRUE(r.Prepare());
  // T = 25 C (px 50 + 25/40 x 300 = 237.5 -> 237 gives 24.93), w = 0.01 at
  // py 340 - 100 = 240. By hand: pw = P w / (0.621945 + w) = 1.6034 kPa;
  // psat(25 C) = 3.1699 kPa (ASHRAE Fundamentals 2017, ch. 1, table 3), so
  // rh = 0.506; the dew point, where psat = 1.6034 kPa, is 14.0 C.
  const std::string inside = r.CursorText(238, 240);
  EXPECT_EQ(inside.rfind("T=25.1 ", 0), 0u) << inside;
  EXPECT_NE(inside.find("   w=0.01 "), std::string::npos) << inside;
  EXPECT_NEAR(ValueAfter(inside, "   rh="), 0.503, 0.006) << inside;
  EXPECT_NEAR(ValueAfter(inside, "   DP="), 14.0, 0.3) << inside;
  EXPECT_NE(inside.find("   WB="), std::string::npos);
  EXPECT_NE(inside.find("   h="), std::string::npos);
  EXPECT_NE(inside.find("   v="), std::string::npos);
  // w = 0.03 at 20 C is far above saturation (ws(20 C) = 0.0147): only the
  // coordinates, labelled by the chart's axes; T up to 40 has 3 decimals
  // (5 - ln 40 / 2.3025 = 3.40), w up to 0.03 is exponential (6.52 > 5).
  const std::string above = r.CursorText(200, 40);
  EXPECT_EQ(above, "T=20.000 C   w=3.0000E-02 ") << above;
}

// The argument count the last enthalpy call saw.
int32_t gEnthalpyArgs = -1;

// A fluid that answers fixed numbers, fails what it is told to, and throws
// at the volume when asked to.
class ScriptedFluid : public TSubstanceBase {
 public:
  Extended isIdealGas() override { return Ideal; }
  Extended Pressure(TPropertyArgumentRecord&) override { return Fail == 'P' ? Error() : 200; }
  Extended Enthalpy(TPropertyArgumentRecord&) override {
    gEnthalpyArgs = ArgCount;
    return 300;
  }
  Extended Quality(TPropertyArgumentRecord&) override { return 0.25L; }
  Extended Volume(TPropertyArgumentRecord&) override {
    if (Throw) throw std::runtime_error("volume");
    return 0.5L;
  }
  Extended Entropy(TPropertyArgumentRecord&) override { return 1.5L; }
  Extended Temperature(TPropertyArgumentRecord&) override { return Fail == 'T' ? Error() : 350; }
  Extended Error() {
    CoreState.CalcErrorCode = 215;
    return -999;
  }
  Extended Ideal = 0;
  char Fail = 0;
  bool Throw = false;
};

TEST(PropertyReadoutTest, ListsByChartWithFailuresLeftOut) {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  ModelState.DocumentSettings.PressureUnit = 0;
  struct Case {
    int32_t code;
    Extended ideal;
    char fail;
    bool throws;
    std::string items;  // the labels appended, in order
    int32_t hArgs;      // the argument count the enthalpy saw (-1 none)
  };
  const Case cases[] = {
      {-11, 0, 0, false, "P h x v", 2},
      {-11, 1, 0, false, "P h v", 1},  // ideal: h from T alone, no quality
      {-21, 0, 0, false, "P h x s", 2},
      {-31, 0, 0, false, "T h x s", 2},
      {-33, 1, 0, false, "T h s", 2},
      {-41, 0, 0, false, "T v x s", -1},
      {-61, 0, 0, false, "T P v x", -1},
      {-61, 0, 'T', false, "", -1},  // no T: nothing more
      {-71, 0, 0, false, "P v x s", -1},
      {-71, 0, 'P', false, "", -1},
      {-13, 0, 'P', false, "h x v", 2},  // a failed item alone is left out
      {-11, 0, 0, true, "P h x", 2},     // the volume throws: the list ends
  };
  for (const Case& c : cases) {
    gEnthalpyArgs = -1;
    std::string text = "coords";
    const TDocumentSettingsRecord before = ModelState.DocumentSettings;
    PropertyReadout(1, c.code, text, 255, 10, 20, 1 | 2 | 4 | 8 | 16, 0, [&](int32_t) {
      auto* made = new ScriptedFluid;
      made->Ideal = c.ideal;
      made->Fail = c.fail;
      made->Throw = c.throws;
      return made;
    });
    EXPECT_EQ(gEnthalpyArgs, c.hArgs) << c.code;
    std::string labels;
    for (size_t at = text.find("   "); at != std::string::npos; at = text.find("   ", at + 3)) {
      const size_t eq = text.find('=', at);
      if (!labels.empty()) labels += " ";
      labels += text.substr(at + 3, eq - at - 3);
    }
    EXPECT_EQ(labels, c.items) << c.code << " " << text;
    EXPECT_EQ(text.rfind("coords", 0), 0u);
    EXPECT_EQ(std::memcmp(&ModelState.DocumentSettings, &before, 6), 0) << c.code;
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
  // The text keeps within n characters.
  std::string text = "coords";
  PropertyReadout(1, -11, text, 20, 10, 20, 1, 0, [](int32_t) { return new ScriptedFluid; });
  EXPECT_EQ(text.size(), 20u);
}

TEST(BandZValueTest, PlaneInsideAndAtTheEdges) {
  // A 4 x 4 grid over x 0..4, y 10..18 holding z = 2 x + 3 y: every plane
  // through three nodes is that plane, so the read-out gives 2 x + 3 y
  // exactly anywhere, also at the grid's edges and beyond them.
  TPlotLineRecord bands;
  const int n = 4;
  bands.XValues.assign(size_t((n + 1) * (n + 1) + 3), 0);
  bands.YValues.assign(size_t((n + 1) * (n + 1) + 3), 0);
  bands.XValues[0] = n;
  bands.YValues[0] = n;
  bands.XValues[1] = 0;
  bands.XValues[2] = 4;
  bands.YValues[1] = 10;
  bands.YValues[2] = 18;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) bands.XValues[size_t(3 + i * (n + 1) + j)] = 2 * i + 3 * (10 + 2 * j);
  struct Case {
    double x, y;
  };
  const Case cases[] = {{1.3, 12.7}, {0, 10}, {0, 14.2}, {4, 18}, {3.9, 17.9}, {-0.5, 9}, {4.4, 19}, {2, 14}};
  for (const Case& c : cases) {
    const Extended z = BandZValue(bands, c.y, c.x);
    EXPECT_NEAR(double(z), 2 * c.x + 3 * c.y, 1e-9) << c.x << "," << c.y;
  }
  // A grid without extent has no plane.
  bands.XValues[2] = 0;
  EXPECT_TRUE(IsBlank(BandZValue(bands, 12, 0)));
  // Counts that do not fit the arrays give no read outside them.
  bands.XValues[2] = 4;
  bands.XValues[0] = 50;
  EXPECT_TRUE(IsBlank(BandZValue(bands, 12, 3.9L)));
}

TEST_F(PlotReadoutTest, ColourBandsAddZ) {
  TPlotLineRecord& c = NewPlot(0, 4, 10, 18);
  c.CurveKind = 5;
  const int n = 4;
  c.XValues.assign(size_t((n + 1) * (n + 1) + 3), 0);
  c.YValues.assign(size_t((n + 1) * (n + 1) + 6), 0);
  c.XValues[0] = c.YValues[0] = n;
  c.XValues[2] = 4;
  c.YValues[1] = 10;
  c.YValues[2] = 18;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) c.XValues[size_t(3 + i * (n + 1) + j)] = i + j;
  TPlotReadout r;
  ASSERT_TRUE(r.Prepare());
  // x = 2 (px 200), y = 14 (py 190): node (2, 2), z = 4.
  EXPECT_EQ(r.CursorText(200, 190), "X=2.0000   Y=14.000   Z=4");
}

}  // namespace
}  // namespace voq
