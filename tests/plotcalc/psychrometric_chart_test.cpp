// The psychrometric chart behind the Property Plot dialog's OK: its curves
// and their looks, the pressure text, the refused entries, the Mollier
// format, the label anchors (a short line gets no label rather than a read
// past its end), the volumes rounded on a mass basis and the macro line;
// with a fake moist air whose answers are known, and with the real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/document_settings.h"
#include "model/model_state.h"
#include "plotcalc/property_plot.h"
#include "plotcalc/property_plot_axes.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "session/equation_editor.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {
namespace {

// Moist air whose lines are n points (T, w) = (20 + k, 0.01 k), k = 0..n-1,
// the saturation line 0..50 C; n by request. It notes each request with
// its index and the values it was given.
class FakeMoistAir : public TSubstanceBase {
 public:
  struct Seen {
    int32_t request, index;
    std::array<Extended, 10> values;
  };
  FakeMoistAir(std::vector<Seen>& seen, std::function<int32_t(int32_t)> points)
      : seen_(seen), points_(std::move(points)) {}
  void PlotLines(int32_t request, TPlotLinesRequest& q) override {
    seen_.push_back({request, q.IsolineCount, q.IsolineValues});
    const int32_t n = points_(request);
    for (int32_t k = 0; k < n; ++k) {
      q.CurveX.push_back(request == 51 ? 50.0L * k / std::max(1, n - 1) : 20 + k);
      q.CurveY.push_back(0.01L * k);
    }
    q.PointCount = n;
  }

 private:
  std::vector<Seen>& seen_;
  std::function<int32_t(int32_t)> points_;
};

class MacroLog : public MacroRecorder {
 public:
  bool Recording() const override { return true; }
  void AppendLine(const std::string& line) override { Lines.push_back(line); }
  std::vector<std::string> Lines;
};

class PsychrometricChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.MolarBasis = 0;
    ModelState.DocumentSettings.AbsoluteTemperature = 0;
    ModelState.DocumentSettings.PressureUnit = 0;
    ModelState.DocumentSettings.EnergyUnit = 1;
  }
  void UseFake(std::function<int32_t(int32_t)> points = [](int32_t) { return 12; }) {
    builder_.ObjectFactory = [this, points](int32_t) { return new FakeMoistAir(seen_, points); };
  }
  static TPropertyPlotChoices Choices() {
    TPropertyPlotChoices c;
    c.CatalogRow = FindSubstanceRow("AirH2O");
    c.ListIndex = 1;
    c.PlotKind = kPropertyPlotPsychrometric;
    c.PressureText = "101.325";
    c.TLowText = "0";
    c.THighText = "50";
    c.QualityChecked = true;
    c.QualityVisible = true;
    c.GroupBox2Visible = true;
    return c;
  }
  static std::vector<const TPlotLineRecord*> Curves() {
    std::vector<const TPlotLineRecord*> v;
    for (const TPlotLineRecord* c = PlotsState.PlotList.back()->Axes.FirstCurve; c != nullptr; c = c->Next)
      v.push_back(c);
    return v;
  }
  static const TPlotTextRecord* FindText(const std::string& start) {
    for (const auto& t : PlotsState.PlotList.back()->TextItems)
      if (t->Text.rfind(start, 0) == 0) return t.get();
    return nullptr;
  }

  TPropertyPlotBuilder builder_;
  std::vector<FakeMoistAir::Seen> seen_;
};

TEST_F(PsychrometricChartTest, RealMoistAirAtOneAtmosphere) {
  TPropertyPlotChoices c = Choices();
  c.Checked1[0] = true;
  c.Texts1[0] = "20";
  c.Checked2[0] = c.Checked2[1] = true;
  c.Texts2[0] = "0.85";
  c.Texts2[1] = "0.9";
  const TPropertyPlotOutcome out = builder_.OKBtnClick(c);
  ASSERT_TRUE(out.Made);
  const std::vector<const TPlotLineRecord*> k = Curves();
  ASSERT_GE(k.size(), 4u);
  // The saturation line first: thick, black, a spline, its value the
  // pressure.
  EXPECT_EQ(k[0]->TableKind, -51);
  EXPECT_EQ(k[0]->LineType, 3);
  EXPECT_EQ(k[0]->Smooth, 1);
  EXPECT_NEAR(double(k[0]->IsolineValue), 101.325, 1e-12);
  std::vector<int16_t> codes;
  std::set<double> humidities;
  for (const TPlotLineRecord* curve : k) {
    codes.push_back(curve->TableKind);
    if (curve->TableKind == -52) humidities.insert(double(curve->IsolineValue));
    if (curve->TableKind == -56) {
      EXPECT_EQ(curve->Color, 3);  // green
    }
    if (curve->TableKind == -53) {
      EXPECT_EQ(curve->Color, 12);  // navy
    }
  }
  EXPECT_EQ(std::count(codes.begin(), codes.end(), -56), 2);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), -53), 1);
  // At most four humidity lines, never 0.9.
  EXPECT_LE(humidities.size(), 4u);
  EXPECT_GE(humidities.size(), 1u);
  for (double phi : humidities) EXPECT_TRUE(std::fabs(phi - 0.1) < 1e-9 || std::fabs(phi - 0.3) < 1e-9 ||
                                            std::fabs(phi - 0.5) < 1e-9 || std::fabs(phi - 0.7) < 1e-9)
      << phi;
  const TPlotTextRecord* pressure = FindText("Pressure = ");
  ASSERT_NE(pressure, nullptr);
  EXPECT_EQ(pressure->Text, "Pressure = 101.3 [kPa]       ");
  EXPECT_EQ(pressure->Opaque, 0);
  const TSmallRect f = PlotsState.PlotList.back()->Axes.FrameRect;
  EXPECT_EQ(pressure->TextRect.Top, f.Top + 10);
  EXPECT_EQ(pressure->TextRect.Left, f.Left + 10);
  EXPECT_EQ(PlotsState.PlotList.back()->PlotName, "Psychrometric Plot");
  EXPECT_EQ(SessionState.PropertyPlotKind, kPropertyPlotPsychrometric);
}

TEST_F(PsychrometricChartTest, RefusedEntriesMakeNoPlot) {
  struct Case {
    const char *pressure, *low, *high, *wetBulb;
    int32_t tag;
  };
  const Case cases[] = {
      {"abc", "0", "50", "20", kPressureEditTag},
      {"101.3", "x", "50", "20", kTLowEditTag},
      {"101.3", "0", "", "20", kTHighEditTag},
      {"101.3", "20", "20", "20", kTHighEditTag},  // high equal to low
      {"101.3", "30", "20", "20", kTHighEditTag},
      {"101.3", "0", "50", "2O", 1},  // a bad wet-bulb value
  };
  UseFake();
  for (const Case& e : cases) {
    SCOPED_TRACE(e.tag);
    TPropertyPlotChoices c = Choices();
    c.PressureText = e.pressure;
    c.TLowText = e.low;
    c.THighText = e.high;
    c.Checked1[0] = true;
    c.Texts1[0] = e.wetBulb;
    const TPropertyPlotOutcome out = builder_.OKBtnClick(c);
    EXPECT_FALSE(out.Made);
    EXPECT_EQ(out.RejectedTag, e.tag);
  }
  EXPECT_TRUE(PlotsState.PlotList.empty());
  EXPECT_TRUE(seen_.empty());  // nothing was asked of the substance
}

TEST_F(PsychrometricChartTest, RequestsAnchorsAndLabels) {
  UseFake();
  TPropertyPlotChoices c = Choices();
  c.Checked1[1] = true;
  c.Texts1[1] = "15";
  c.Checked2[2] = true;
  c.Texts2[2] = "0.8234";
  MacroLog log;
  ASSERT_TRUE(builder_.OKBtnClick(c, &log).Made);
  // Saturation, one volume line (box 3), one wet-bulb line (box 2), then
  // the humidity lines 0.1 to 0.7 (each starts at 20 C, below 50 C).
  std::vector<int32_t> requests;
  for (const auto& s : seen_) requests.push_back(s.request);
  EXPECT_EQ(requests, (std::vector<int32_t>{51, 56, 53, 52, 52, 52, 52}));
  // The volume request: its own array with the range and pressure in
  // elements 8..10 and the value, read on a mass basis as 3 leading digits
  // (0.8234 -> 0.823), at the box's element.
  EXPECT_EQ(seen_[1].index, 3);
  EXPECT_NEAR(double(seen_[1].values[2]), 0.823, 1e-15);
  EXPECT_EQ(seen_[1].values[0], 0);
  EXPECT_EQ(seen_[1].values[7], 0);
  EXPECT_EQ(seen_[1].values[8], 50);
  EXPECT_NEAR(double(seen_[1].values[9]), 101.325, 1e-15);
  EXPECT_EQ(seen_[2].index, 2);
  EXPECT_NEAR(double(seen_[3].values[0]), 0.1, 1e-15);
  EXPECT_NEAR(double(seen_[6].values[0]), 0.7, 1e-15);
  EXPECT_EQ(seen_[6].index, 0);
  // Element 1 gets its wet-bulb value back after the humidity lines.
  EXPECT_EQ(builder_.IsolineValues1[0], 0);

  // Anchors worked out by hand from the fake's points (20 + k, 0.01 k):
  // wet bulb at P[1] = (20, 0) moved 1.5 C colder and 0.001 moister;
  // volume at P[2] + 0.5 C = (21.5, 0.01) turned towards P[5] + 0.5 =
  // (24.5, 0.04); humidity at (3 P[11] + P[12]) / 4 = (30.25, 0.1025) and
  // 0.0005 higher.
  const TPropertyLabelAnchor& wb = builder_.Anchors1[1];
  EXPECT_NEAR(double(wb.X1), 18.5, 1e-12);
  EXPECT_NEAR(double(wb.Y1), 0.001, 1e-15);
  EXPECT_EQ(wb.X2, 9999);
  const TPropertyLabelAnchor& v = builder_.Anchors2[2];
  EXPECT_NEAR(double(v.X1), 21.5, 1e-12);
  EXPECT_NEAR(double(v.Y1), 0.01, 1e-15);
  EXPECT_NEAR(double(v.X2), 24.5, 1e-12);
  EXPECT_NEAR(double(v.Y2), 0.04, 1e-15);
  const TPropertyLabelAnchor& rh = builder_.QualityAnchors[0];
  EXPECT_NEAR(double(rh.X1), 30.25, 1e-12);
  EXPECT_NEAR(double(rh.Y1), 0.103, 1e-12);
  EXPECT_EQ(builder_.QualityLineCount, 4);

  // Looks of the lines.
  const std::vector<const TPlotLineRecord*> k = Curves();
  ASSERT_EQ(k.size(), 7u);
  EXPECT_EQ(k[1]->TableKind, -56);
  EXPECT_EQ(k[1]->Smooth, 1);
  EXPECT_NEAR(double(k[1]->IsolineValue), 0.823, 1e-12);
  EXPECT_EQ(k[2]->TableKind, -53);
  EXPECT_EQ(k[2]->Smooth, 0);
  EXPECT_EQ(k[3]->TableKind, -52);
  EXPECT_EQ(k[3]->Color, 0);
  EXPECT_EQ(k[1]->YStyle, 2);
  // The only volume line is the middle one and shows the units.
  EXPECT_NE(FindText(" 0.823 m3/kg"), nullptr);

  ASSERT_EQ(log.Lines.size(), 1u);
  EXPECT_EQ(log.Lines[0], "PropPlot AirH2O PSY 1 15 1 0.8234  P=101.325");
}

TEST_F(PsychrometricChartTest, VolumesAreNotRoundedOnAMolarBasis) {
  ModelState.DocumentSettings.MolarBasis = 1;
  UseFake();
  TPropertyPlotChoices c = Choices();
  c.Checked2[0] = true;
  c.Texts2[0] = "23.8234";
  ASSERT_TRUE(builder_.OKBtnClick(c).Made);
  EXPECT_NEAR(double(seen_[1].values[0]), 23.8234, 1e-12);
}

TEST_F(PsychrometricChartTest, HumidityLinesStartingAtTheHighTemperatureAreLeftOut) {
  // The fake's humidity lines start at 20 C: a high temperature of 20 (and
  // a low one below it) leaves every one of them out.
  UseFake();
  TPropertyPlotChoices c = Choices();
  c.TLowText = "-10";
  c.THighText = "20";
  ASSERT_TRUE(builder_.OKBtnClick(c).Made);
  EXPECT_EQ(builder_.QualityLineCount, 0);
  EXPECT_EQ(Curves().size(), 1u);
}

TEST_F(PsychrometricChartTest, MollierFormatExchangesTheAxes) {
  UseFake();
  TPropertyPlotChoices c = Choices();
  c.Mollier = true;
  c.Checked1[0] = true;
  c.Texts1[0] = "15";
  MacroLog log;
  ASSERT_TRUE(builder_.OKBtnClick(c, &log).Made);
  const std::vector<const TPlotLineRecord*> k = Curves();
  EXPECT_EQ(k[0]->TableKind, -59);
  // Humidity ratio across, temperature up.
  EXPECT_NEAR(double(k[0]->XValues[1]), 0.01, 1e-15);
  EXPECT_NEAR(double(k[0]->YValues.back()), 50, 1e-12);
  // The wet-bulb label: 0.001 moister and 1.5 C colder, now (x, y) = (w, T).
  EXPECT_NEAR(double(builder_.Anchors1[0].X1), 0.001, 1e-15);
  EXPECT_NEAR(double(builder_.Anchors1[0].Y1), 18.5, 1e-12);
  const TPlotTextRecord* pressure = FindText("Pressure = ");
  ASSERT_NE(pressure, nullptr);
  const TSmallRect f = PlotsState.PlotList.back()->Axes.FrameRect;
  EXPECT_EQ(pressure->TextRect.Top, f.Bottom - 25);
  EXPECT_EQ(pressure->TextRect.Left, f.Right + f.Top - 185);
  EXPECT_EQ(PlotsState.PlotList.back()->TextItems[0]->Text, "Humidity Ratio");
  ASSERT_EQ(log.Lines.size(), 1u);
  EXPECT_EQ(log.Lines[0], "PropPlot AirH2O PSY 1 15 0  P=101.325 Mollier");
}

TEST_F(PsychrometricChartTest, ShortLinesGiveNoLabel) {
  // Lines of 3 points (volume: P[5] missing), 1 point (humidity: P[N - 1]
  // missing) and none (wet bulb: P[1] missing).
  UseFake([](int32_t request) { return request == 51 ? 12 : request == 56 ? 3 : request == 52 ? 1 : 0; });
  TPropertyPlotChoices c = Choices();
  c.Checked1[0] = true;
  c.Texts1[0] = "15";
  c.Checked2[0] = true;
  c.Texts2[0] = "0.85";
  ASSERT_TRUE(builder_.OKBtnClick(c).Made);
  EXPECT_EQ(builder_.Anchors2[0].X1, 9999);
  EXPECT_EQ(builder_.Anchors1[0].X1, 9999);
  EXPECT_EQ(builder_.QualityAnchors[0].X1, 9999);
  // Only the pressure, the axis titles and the title: no value label.
  EXPECT_EQ(PlotsState.PlotList.back()->TextItems.size(), 4u);
}

}  // namespace
}  // namespace voq
