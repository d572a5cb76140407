// The axes, labels and titles of a property plot: the unit texts with their
// label digits, the tidy axis ranges (expected values worked out by hand
// from the rounding rules: decades on a logarithmic axis, steps of 1, 2 or
// 5 times a power of ten on a linear one), the value-to-pixel mapping, and
// the text items of labels and titles.
#include "plotcalc/property_plot_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

// Frame (100, 50)-(400, 350): left, top, right, bottom.
constexpr TSmallRect kFrame{100, 50, 400, 350};

// A shown plot whose curves hold the given points; the working copy is the
// plot being built.
TPlotRecord* PlotWith(const std::vector<std::vector<Extended>>& xs, const std::vector<std::vector<Extended>>& ys,
                      bool logX = false, bool logY = false) {
  TPlotRecord* plot = CreateMPRPtr();
  plot->Axes.FrameRect = kFrame;
  plot->FrameLeft = kFrame.Left;
  plot->FrameTop = kFrame.Top;
  plot->FrameRight = kFrame.Right;
  plot->FrameBottom = kFrame.Bottom;
  TPlotLineRecord** link = &plot->Axes.FirstCurve;
  for (size_t k = 0; k < xs.size(); ++k) {
    auto* c = new TPlotLineRecord;
    c->XValues = xs[k];
    c->YValues = ys[k];
    c->NPoints = static_cast<int16_t>(xs[k].size());
    c->XLog = logX ? 1 : 0;
    c->YLog = logY ? 1 : 0;
    c->CurveNumber = static_cast<int16_t>(k + 1);
    *link = c;
    link = &c->Next;
  }
  ShowPlot(static_cast<int32_t>(PlotsState.PlotList.size()));
  return plot;
}

void SetSi() {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
}

TEST(SUnitsTest, UnitTextsAndLabelDigitsOfEachKind) {
  struct Case {
    uint8_t system, molar, absolute, pressure, energy;
    int32_t kind;
    std::string text;
    int16_t digits;
  };
  // SI: system 0; English: 1. The degree sign is byte 0xB0.
  const Case cases[] = {
      {0, 0, 0, 0, 1, 1, " [\xB0" "C]", 0},
      {0, 0, 1, 0, 1, 1, " [K]", 0},
      {1, 0, 0, 0, 1, 1, " [\xB0" "F]", 0},
      {1, 0, 1, 0, 1, 1, " [R]", 0},
      {0, 0, 0, 0, 1, 2, " [kPa]", 0},
      {0, 0, 0, 1, 1, 2, " [bar]", 2},
      {0, 0, 0, 2, 1, 2, " [Pa]", 0},
      {0, 0, 0, 3, 1, 2, " [MPa]", 3},
      {1, 0, 0, 0, 1, 2, " [psia]", 1},
      {1, 0, 0, 1, 1, 2, " [atm]", 2},
      {0, 0, 0, 0, 1, 3, " [kJ/kg]", 0},
      {0, 1, 0, 0, 0, 3, " [J/kmol]", 0},
      {1, 0, 0, 0, 1, 3, " [Btu/lb\\dm\\]", 0},
      {1, 1, 0, 0, 1, 3, " [Btu/lbmol]", 0},
      {0, 0, 0, 0, 1, 5, " [kJ/kg-K]", 3},
      {0, 0, 0, 0, 0, 5, " [J/kg-K]", 0},
      {0, 1, 0, 0, 1, 5, " [kJ/kmol-K]", 3},
      {1, 0, 0, 0, 1, 5, " [Btu/lbm-R]", 3},
      {1, 1, 0, 0, 1, 5, " [Btu/lbmol-R]", 3},
      {0, 0, 0, 0, 1, 6, " [m\\u3\\/kg]", 3},
      {1, 1, 0, 0, 1, 6, " [ft\\u3\\/lbmol]", 3},
      {1, 0, 0, 0, 1, 6, " [ft\\u3\\/lb\\dm\\]", 3},
      {0, 0, 0, 0, 1, -6, " [m3/kg]", 3},
      {0, 1, 0, 0, 1, -6, " [m3/kmol]", 3},
      {1, 0, 0, 0, 1, -6, " [ft3/lbm]", 3},
  };
  for (const Case& c : cases) {
    ModelState.DocumentSettings.UnitSystem = c.system;
    ModelState.DocumentSettings.MolarBasis = c.molar;
    ModelState.DocumentSettings.AbsoluteTemperature = c.absolute;
    ModelState.DocumentSettings.PressureUnit = c.pressure;
    ModelState.DocumentSettings.EnergyUnit = c.energy;
    CoreState.DefaultDisplayFormat = {kStyleExponential, 9};
    EXPECT_EQ(SUnits(c.kind), c.text) << c.kind << " " << int(c.system);
    EXPECT_EQ(CoreState.DefaultDisplayFormat.Style, kStyleFixed) << c.text;
    EXPECT_EQ(CoreState.DefaultDisplayFormat.Digits, c.digits) << c.text;
  }
  // Kind 7: no text, and the digits of the previous use stay.
  CoreState.DefaultDisplayFormat = {kStyleExponential, 4};
  EXPECT_EQ(SUnits(7), "");
  EXPECT_EQ(CoreState.DefaultDisplayFormat.Digits, 4);
  EXPECT_EQ(CoreState.DefaultDisplayFormat.Style, kStyleFixed);
}

struct ScaleCase {
  const char* name;
  std::vector<Extended> data;
  bool log;
  Extended lo, hi;
  int16_t divisions;
  int16_t digits;
  uint8_t style;
};

TEST(ScalePropertyAxisTest, TidyRangesByHand) {
  SetSi();
  const ScaleCase cases[] = {
      // r = 56.78: step 10, 0 .. trunc(66.1/10)*10 = 60; 60/6 whole: 6
      // divisions of 10, no decimals.
      {"linear", {0.32, 57.1, 20}, false, 0, 60, 6, 0, kStyleFixed},
      // r = 101: step 100, 0..200 in 5; the trim (5 read as 10) cuts a
      // division at a time while 101 still fits: 180/9, 160/8, 140/7,
      // 120/6, and stops there since 100 < 101.
      {"trimmed", {0, 101}, false, 0, 120, 6, 0, kStyleFixed},
      // log10 0.0031 = -2.51: 10^(-3-1), up while 10 lo <= 0.0031: 0.001;
      // log10 8.7 + 1 = 1.94: 10^2, down while hi/10 >= 8.7: 10.
      {"log decades", {0.0031, 8.7}, true, 0.001L, 10, 5, 0, kStyleExponential},
      // log10 0.5 + 1 = 0.70 gives 10^-1, below the data: up to 1.
      {"log top below one", {0.02, 0.5}, true, 0.01L, 1, 5, 0, kStyleExponential},
      // 0.2 .. 1: the same rule with the top exactly on a decade.
      {"log top at one", {0.2, 1}, true, 0.1L, 1, 5, 0, kStyleExponential},
      // Flat data: one division of the value's half either side, no numbers.
      {"flat", {5, 5, 5}, false, 2.5, 7.5, 1, 0, 2},
      {"flat at zero", {0, 0}, false, -1, 1, 1, 0, 2},
      {"no points", {}, false, -1, 1, 1, 0, 2},
      // A value that is not finite is left out of the range (an infinite
      // top would never come down by decades).
      {"infinite value", {0.32, std::numeric_limits<Extended>::infinity(), 57.1}, false, 0, 60, 6, 0, kStyleFixed},
      {"infinite value on a log axis", {0.0031, std::numeric_limits<Extended>::infinity(), 8.7}, true, 0.001L, 10, 5,
       0, kStyleExponential},
  };
  for (const ScaleCase& c : cases) {
    ResetPlotsState();
    PlotWith({c.data}, {c.data}, c.log, false);
    ScalePropertyAxis(1);
    const TPlotLineRecord& k = *PlotsState.PlotWorkingCopy.Axes.FirstCurve;
    EXPECT_NEAR(static_cast<double>(k.XMin), static_cast<double>(c.lo), 1e-12) << c.name;
    EXPECT_NEAR(static_cast<double>(k.XMax), static_cast<double>(c.hi), 1e-12) << c.name;
    EXPECT_EQ(k.XIntervals, c.divisions) << c.name;
    EXPECT_EQ(k.XDigits, c.digits) << c.name;
    EXPECT_EQ(k.XStyle, c.style) << c.name;
    EXPECT_TRUE(std::isfinite(static_cast<double>(k.XInterval))) << c.name;
    if (!c.log) {
      EXPECT_NEAR(static_cast<double>(k.XInterval), static_cast<double>((c.hi - c.lo) / c.divisions), 1e-12)
          << c.name;
    }
    // A mapped value never divides by zero.
    EXPECT_NE(PropertyValueToPixel(1, c.data.empty() ? 0 : c.data[0]), -999) << c.name;
  }
}

// A logarithmic axis takes the whole decades around its data at every size:
// with its decades judged to 1E-9 absolutely, every decade under a top of
// 1E-9 passed, down to 0, and the scaling never ended.
TEST(ScalePropertyAxisTest, LogarithmicDecadesAtEverySize) {
  SetSi();
  for (int k = -30; k <= 30; k += 3) {
    ResetPlotsState();
    const Extended d = std::pow(10.0L, k);
    PlotWith({{2 * d, 30 * d}}, {{1, 2}}, true, false);
    ScalePropertyAxis(1);
    const TPlotLineRecord& a = *PlotsState.PlotWorkingCopy.Axes.FirstCurve;
    // Decades reached by products of ten: within a few units of rounding.
    EXPECT_NEAR(static_cast<double>(a.XMin / d), 1.0, 1e-12) << "1E" << k;
    EXPECT_NEAR(static_cast<double>(a.XMax / d), 100.0, 1e-10) << "1E" << k;
    EXPECT_EQ(a.XIntervals, 5) << "1E" << k;
  }
}

TEST(ScalePropertyAxisTest, EveryCurveSharesTheLastCurvesScale) {
  SetSi();
  // The range comes from all curves; the last one's scale goes to every
  // curve, label styles and digits of both axes included.
  PlotWith({{1, 2}, {3, 4}, {0.32, 57.1}}, {{10, 20}, {30, 40}, {5, 6}});
  PlotsState.PlotWorkingCopy.Axes.WhiteBackground = 1;
  ScalePropertyAxis(1);
  ScalePropertyAxis(2);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.WhiteBackground, 0);
  for (const TPlotLineRecord* k = PlotsState.PlotWorkingCopy.Axes.FirstCurve; k != nullptr; k = k->Next) {
    EXPECT_EQ(k->XMin, 0);
    EXPECT_EQ(k->XMax, 60);
    EXPECT_EQ(k->XIntervals, 6);
    EXPECT_EQ(k->XInterval, 10);
    // Y: 5 .. 40, r = 35, step 10: 0 .. trunc(49.9/10)*10 = 40, 4 steps
    // scaled to 40: 8 divisions of 5; the data start on the first
    // division, so the trim takes it off: 5 .. 40 in 7.
    EXPECT_EQ(k->YMin, 5);
    EXPECT_EQ(k->YMax, 40);
    EXPECT_EQ(k->YIntervals, 7);
    EXPECT_EQ(k->YInterval, 5);
    EXPECT_EQ(k->XStyle, kStyleFixed);
    EXPECT_EQ(k->YStyle, kStyleFixed);
    EXPECT_EQ(k->XAxis, 1);
  }
}

TEST(ScalePropertyAxisTest, PsychrometricChartScansTheSaturationLineAndKeepsItsDryBulbRange) {
  SetSi();
  // The first curve (saturation) spans 0..50 degrees; a later line reaching
  // 90 is not scanned. The dry-bulb axis keeps 0..50 exactly.
  PlotWith({{0, 12.5, 50}, {0, 90}}, {{0.004, 0.01, 0.09}, {0, 0.2}});
  ScalePropertyAxis(1, 1);
  ScalePropertyAxis(2, 1);
  const TPlotLineRecord& k = *PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  EXPECT_EQ(k.XMin, 0);
  EXPECT_EQ(k.XMax, 50);
  // 50/10 = 5 steps, scaled to 50: 5 divisions.
  EXPECT_EQ(k.XIntervals, 5);
  // Y from the saturation line alone: 0.004 .. 0.09.
  EXPECT_LE(k.YMax, 0.1L + 1e-12L);
  EXPECT_GE(k.YMax, 0.09L);
}

TEST(PropertyValueToPixelTest, LinearAndLogarithmicMappingClampedAndFaults) {
  SetSi();
  PlotWith({{0, 60}}, {{0.001, 10}}, false, true);
  TPlotLineRecord& c = *PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  c.XMin = 0;
  c.XMax = 60;
  c.YMin = 0.001L;
  c.YMax = 10;
  struct Case {
    int32_t axis;
    Extended value;
    int32_t pixel;
  };
  // X: 100 + rnd(v/60 * 300); Y: 350 + rnd((log10 v + 3)/4 * -300).
  const Case cases[] = {
      {1, 0, 100},          {1, 30, 250},    {1, 60, 400},       {1, 1, 105},
      {1, 1e9, 32766},      {1, -1e9, -32766},
      {2, 0.1L, 200},       {2, 10, 50},     {2, 0.001L, 350},   {2, 1, 125},
      {2, 0, -999},         {2, -5, -999},
      {1, std::numeric_limits<Extended>::quiet_NaN(), -999},
      {3, 1, -999},
  };
  for (const Case& k : cases)
    EXPECT_EQ(PropertyValueToPixel(k.axis, k.value), k.pixel) << k.axis << " " << double(k.value);
  // A logarithmic range that starts at zero cannot be mapped.
  c.YMin = 0;
  EXPECT_EQ(PropertyValueToPixel(2, 1), -999);
  // An empty linear range neither.
  c.XMax = 0;
  EXPECT_EQ(PropertyValueToPixel(1, 0), -999);
}

TEST(AddPropertyLineLabelTest, TextsPlacesAndOrientation) {
  SetSi();
  ModelState.ScreenCharWidth = 8;
  ModelState.ScreenLineHeight = 16;
  PlotWith({{0, 60}}, {{0, 300}});
  TPlotLineRecord& c = *PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  c.XMin = 0;
  c.XMax = 60;
  c.YMin = 0;
  c.YMax = 300;
  const TPlotRecord& plot = *PlotsState.PlotWorkingCopy.Record();

  // A pressure label: a blank before "kPa"; the text starts and ends with a
  // blank. Horizontal: centred by a quarter of the text's width.
  TPlotTextRecord* p = AddPropertyLineLabel(2, 0, 500, 30, 150, kNoLabelAnchor, kNoLabelAnchor);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Text, " 500 kPa ");
  EXPECT_EQ(p->Orientation, 0);
  EXPECT_EQ(p->TextSize, 9);
  EXPECT_EQ(p->TextFont, 1);
  EXPECT_EQ(p->Opaque, 1);
  EXPECT_EQ(p->TextRect.Left, 250 - 8 * 9 / 4);
  EXPECT_EQ(p->TextRect.Top, 200 - 16 / 4);
  EXPECT_EQ(p->TextRect.Right, kTextNotMeasured);
  EXPECT_EQ(p->TextRect.Bottom, kTextNotMeasured);

  // A temperature label: the degree sign right after the number.
  TPlotTextRecord* t = AddPropertyLineLabel(1, 0, 100, 30, 150, kVerticalLabel, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Text, " 100\xB0" "C ");
  EXPECT_EQ(t->Orientation, 1);
  EXPECT_EQ(t->TextRect.Left, 258 - 8 * 7 / 4);  // 8 pixels right of the anchor

  // Turned: (30, 150) -> (250, 200) towards (40, 200) -> (300, 150): up and
  // to the right at 45 degrees.
  TPlotTextRecord* up = AddPropertyLineLabel(7, 12, 0.5, 30, 150, 40, 200);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->Orientation, 2);
  EXPECT_EQ(up->Angle, 45);
  EXPECT_EQ(up->TextRect.Left, 250 - 9 / 2);
  EXPECT_EQ(up->TextRect.Top, 200);
  EXPECT_EQ(up->TextColor, 12);
  // Two points on one x position: straight up, -90 degrees.
  TPlotTextRecord* vertical = AddPropertyLineLabel(7, 12, 0.5, 30, 150, 30, 250);
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->Angle, -90);

  // The psychrometric chart's colour-12 labels are not opaque.
  TPlotTextRecord* psy = AddPropertyLineLabel(7, 12, 0.9, 30, 150, kNoLabelAnchor, kNoLabelAnchor, true);
  ASSERT_NE(psy, nullptr);
  EXPECT_EQ(psy->Opaque, 0);

  // No label: the "no label" anchor, outside the frame, a direction point
  // that cannot be mapped, a value that is not a number.
  const size_t before = plot.TextItems.size();
  EXPECT_EQ(AddPropertyLineLabel(2, 0, 1, kNoLabelAnchor, kNoLabelAnchor, kNoLabelAnchor, kNoLabelAnchor), nullptr);
  EXPECT_EQ(AddPropertyLineLabel(2, 0, 1, 70, 150, kNoLabelAnchor, kNoLabelAnchor), nullptr);
  EXPECT_EQ(AddPropertyLineLabel(2, 0, 1, 30, 400, kNoLabelAnchor, kNoLabelAnchor), nullptr);
  EXPECT_EQ(AddPropertyLineLabel(2, 0, 1, std::numeric_limits<Extended>::quiet_NaN(), 150, kNoLabelAnchor,
                                 kNoLabelAnchor),
            nullptr);
  c.XLog = 1;
  c.XMin = 1;
  EXPECT_EQ(AddPropertyLineLabel(2, 0, 1, 30, 150, -4, 200), nullptr);  // log10 of -4
  EXPECT_EQ(plot.TextItems.size(), before);
}

TEST(PropertyPlotTitlesTest, AxisTitlesTitleAndPlotName) {
  SetSi();
  ModelState.ScreenCharWidth = 8;
  ModelState.Preferences.PlotTextSize = {10, 12, 16, 10};
  PlotWith({{0, 60}}, {{0, 300}});
  TPlotLineRecord& c = *PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  c.YStyle = kStyleFixed;
  c.YDigits = 0;
  AddPropertyAxisTitles(kPropertyPlotTs);
  AddPropertyPlotTitle(kPropertyPlotTs, "R134a");
  const TPlotRecord& plot = *PlotsState.PlotWorkingCopy.Record();
  ASSERT_EQ(plot.TextItems.size(), 3u);

  const TPlotTextRecord& x = *plot.TextItems[0];
  EXPECT_EQ(x.Text, "s [kJ/kg-K]");
  EXPECT_EQ(x.Orientation, 0);
  EXPECT_EQ(x.TextSize, 5 * 12 / 4);
  EXPECT_EQ(x.TextStyle, 1);
  EXPECT_EQ(x.Opaque, 0);
  EXPECT_EQ(x.TextRect.Top, 350 + 15 + 12);
  EXPECT_EQ(x.TextRect.Left, 501 / 2 - 8 * 11 / 2);

  const TPlotTextRecord& y = *plot.TextItems[1];
  EXPECT_EQ(y.Text, "T [\xB0" "C]");
  EXPECT_EQ(y.Orientation, 1);
  EXPECT_EQ(y.TextSize, 5 * 16 / 4);
  // The last Y value, 300, fixed with 0 digits, is "300": 3 characters.
  EXPECT_EQ(RealToStr({kStyleFixed, 0}, 300), "300");
  EXPECT_EQ(y.TextRect.Left, 100 - (8 * 3 + 15 + 16));
  EXPECT_EQ(y.TextRect.Top, 400 / 2 - 8 * 6 / 2);

  const TPlotTextRecord& title = *plot.TextItems[2];
  EXPECT_EQ(title.Text, "R134a");
  EXPECT_EQ(title.TextSize, 14);
  EXPECT_EQ(title.TextStyle, 1);
  EXPECT_EQ(title.TextRect.Top, 50 - 20);
  EXPECT_EQ(title.TextRect.Left, 501 / 2 - 8 * 5 / 2);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.PlotName, "T-s: R134a");
  EXPECT_EQ(plot.PlotName, "T-s: R134a");

  // The other kinds' titles and names.
  struct Case {
    uint8_t kind;
    std::string x, y, prefix;
  };
  const Case cases[] = {
      {kPropertyPlotTv, "v [m\\u3\\/kg]", "T [\xB0" "C]", "T-v: "},
      {kPropertyPlotPv, "v [m\\u3\\/kg]", "P [kPa]", "P-v: "},
      {kPropertyPlotPh, "h [kJ/kg]", "P [kPa]", "P-h: "},
      {kPropertyPlothS, "s [kJ/kg-K]", "h [kJ/kg]", "h-s: "},
      {kPropertyPlotTh, "h [kJ/kg]", "T [\xB0" "C]", "T-h: "},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(PropertyAxisTitle(k.kind, 1), k.x);
    EXPECT_EQ(PropertyAxisTitle(k.kind, 2), k.y);
    AddPropertyPlotTitle(k.kind, "Water");
    EXPECT_EQ(PlotsState.PlotWorkingCopy.PlotName, k.prefix + "Water");
  }
  EXPECT_EQ(PropertyAxisTitle(kPropertyPlotPsychrometric, 2), "Humidity Ratio");
  EXPECT_EQ(PropertyAxisTitle(kPropertyPlotPsychrometric, 1, true), "Humidity Ratio");
  AddPropertyPlotTitle(kPropertyPlotPsychrometric, "AirH2O");
  EXPECT_EQ(PlotsState.PlotWorkingCopy.PlotName, "Psychrometric Plot");
  // A name is cut to 80 characters.
  AddPropertyPlotTitle(kPropertyPlotTs, std::string(90, 'n'));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.PlotName.size(), 80u);
}

}  // namespace
}  // namespace voq
