// The construction of a property plot behind the Property Plot dialog's OK:
// the requests made of the substance, the curves and their order, axes and
// looks, the label anchors (short answers give no label rather than a read
// outside them), the refused entries, the remembered choices and the macro
// line; with a fake fluid whose answers are known, and with steam and air.
#include "plotcalc/property_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plotcalc/property_plot_axes.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"
#include "session/document_reset.h"
#include "session/equation_editor.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

struct TRequestSeen {
  int32_t Request = 0;
  int32_t Index = 0;
  std::array<Extended, 10> Values{};
};

// A fluid whose every curve is n points (k, 100 (request mod 10) + 10 index
// + k), k = 1..n, with n given per request; request 1 answers the line count
// 4 and the values 7, 8, 9, 10. It logs every request and its release.
class FakeFluid : public TSubstanceBase {
 public:
  FakeFluid(std::vector<TRequestSeen>& seen, std::function<int32_t(int32_t, int32_t)> points, int32_t& done)
      : seen_(seen), points_(std::move(points)), done_(done) {}
  void Done() override { ++done_; }
  void PlotLines(int32_t request, TPlotLinesRequest& q) override {
    seen_.push_back({request, q.IsolineCount, q.IsolineValues});
    if (request == 1) {
      q.IsolineCount = 4;
      for (int k = 0; k < 4; ++k) q.IsolineValues[size_t(k)] = 7 + k;
      return;
    }
    if (OnRequest) OnRequest(request, q.IsolineCount);
    const int32_t n = points_(request, q.IsolineCount);
    q.CurveX.clear();
    q.CurveY.clear();
    for (int32_t k = 1; k <= n; ++k) {
      q.CurveX.push_back(k);
      q.CurveY.push_back(100 * (request % 10) + 10 * q.IsolineCount + k);
    }
    q.PointCount = n;
  }
  std::function<void(int32_t, int32_t)> OnRequest;

 private:
  std::vector<TRequestSeen>& seen_;
  std::function<int32_t(int32_t, int32_t)> points_;
  int32_t& done_;
};

class FakeRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return On; }
  void AppendLine(const std::string& line) override { Lines.push_back(line); }
  bool On = true;
  std::vector<std::string> Lines;
};

class PropertyPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.MolarBasis = 0;
    ModelState.DocumentSettings.AbsoluteTemperature = 0;
    ModelState.DocumentSettings.PressureUnit = 0;
    ModelState.DocumentSettings.EnergyUnit = 1;
    SessionState.PropertyPlotQualityLines = 0;
    MarkDocumentUnchanged();
  }
  // The builder with the fake fluid; points(request, index) gives each
  // curve's length.
  void UseFake(std::function<int32_t(int32_t, int32_t)> points = [](int32_t, int32_t) { return 20; }) {
    builder_.ObjectFactory = [this, points](int32_t) {
      auto* f = new FakeFluid(seen_, points, done_);
      f->OnRequest = onRequest_;
      return f;
    };
  }
  static TPropertyPlotChoices Choices(const std::string& fluid, uint8_t kind) {
    TPropertyPlotChoices c;
    c.CatalogRow = FindSubstanceRow(fluid);
    c.ListIndex = 7;
    c.PlotKind = kind;
    c.QualityChecked = true;
    c.QualityVisible = PropertiesState.SubstanceCatalog[size_t(c.CatalogRow)].Kind != 1;
    c.GroupBox2Visible = kind != kPropertyPlothS;
    return c;
  }
  static void Line1(TPropertyPlotChoices& c, int box, const std::string& text) {
    c.Checked1[size_t(box - 1)] = true;
    c.Texts1[size_t(box - 1)] = text;
  }
  static void Line2(TPropertyPlotChoices& c, int box, const std::string& text) {
    c.Checked2[size_t(box - 1)] = true;
    c.Texts2[size_t(box - 1)] = text;
  }
  static std::vector<const TPlotLineRecord*> Curves() {
    std::vector<const TPlotLineRecord*> v;
    if (PlotsState.PlotList.empty()) return v;
    for (const TPlotLineRecord* c = PlotsState.PlotList.back()->Axes.FirstCurve; c != nullptr; c = c->Next)
      v.push_back(c);
    return v;
  }
  static std::vector<int16_t> Codes() {
    std::vector<int16_t> v;
    for (const TPlotLineRecord* c : Curves()) v.push_back(c->TableKind);
    return v;
  }
  // The value labels: every text item but the two axis titles (first) and
  // the title (last).
  static std::vector<std::string> Labels() {
    std::vector<std::string> v;
    const auto& items = PlotsState.PlotList.back()->TextItems;
    for (size_t k = 2; k + 1 < items.size(); ++k) v.push_back(items[k]->Text);
    return v;
  }
  std::vector<int32_t> Requests() const {
    std::vector<int32_t> v;
    for (const TRequestSeen& s : seen_) v.push_back(s.Request);
    return v;
  }

  TPropertyPlotBuilder builder_;
  std::vector<TRequestSeen> seen_;
  int32_t done_ = 0;
  std::function<void(int32_t, int32_t)> onRequest_;
};

TEST(RoundIsolineValueTest, LeadingDigitsAndFives) {
  struct Case {
    int32_t digits;
    Extended x, rounded;
  };
  // By hand: p = trunc(log10 |x|) - digits, v = trunc(|x|/10^p) 10^p, above
  // 20 up to the next multiple of 5 (from v + 4.9).
  const Case cases[] = {
      {2, 0.8234L, 0.82L}, {2, 123.4L, 125}, {1, 123.4L, 120}, {3, -150.2L, -155}, {2, 0, 0},
      {2, 0.0456L, 0.045L},  // p = -1 - 2 = -3
      {2, 7.777L, 7.77L},     // 777 hundredths, not above 20
      {2, 20.01L, 20},        // 20 is not above 20: kept
      {2, -3, -3},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(static_cast<double>(RoundIsolineValue(c.digits, c.x)), static_cast<double>(c.rounded), 1e-15)
        << c.digits << " " << static_cast<double>(c.x);
}

TEST_F(PropertyPlotTest, TsPlotOfARealFluidCurvesRequestsAndLooks) {
  UseFake();
  TPropertyPlotChoices c = Choices("R134a", kPropertyPlotTs);
  Line1(c, 1, "100");
  c.Texts1[1] = "300";  // box 2 unchecked: neither drawn nor labelled
  Line1(c, 3, "500");
  Line2(c, 1, "0.8234");
  Line2(c, 3, "123.4");
  const TPropertyPlotOutcome out = builder_.OKBtnClick(c);
  ASSERT_TRUE(out.Made);
  EXPECT_EQ(out.RejectedTag, 0);
  EXPECT_EQ(out.PlotNumber, 1);
  EXPECT_EQ(done_, 1);

  // Preparation, dome, the two isobars, four qualities, two isochores.
  EXPECT_EQ(Requests(), (std::vector<int32_t>{1, 11, 12, 13, 13, 14, 14, 14, 14, 16, 16}));
  EXPECT_EQ(seen_[1].Index, 4);  // the dome is asked with request 1's index
  EXPECT_EQ(seen_[1].Values[0], 100);
  EXPECT_EQ(seen_[3].Index, 1);
  EXPECT_EQ(seen_[4].Index, 3);
  EXPECT_EQ(seen_[4].Values[2], 500);
  EXPECT_NEAR(double(seen_[6].Values[1]), 0.4, 1e-15);
  // Group-2 values of a T-s chart are rounded to two digits before asking.
  EXPECT_EQ(seen_[9].Index, 1);
  EXPECT_NEAR(double(seen_[9].Values[0]), 0.82, 1e-15);
  EXPECT_EQ(seen_[10].Index, 3);
  EXPECT_NEAR(double(seen_[10].Values[2]), 125, 1e-12);

  EXPECT_EQ(Codes(), (std::vector<int16_t>{-11, -12, -13, -13, -14, -14, -14, -14, -16, -16}));
  const std::vector<const TPlotLineRecord*> k = Curves();
  struct Look {
    int16_t lineType, color;
    double value;
  };
  const Look looks[] = {{3, 0, -999}, {3, 0, -999}, {1, 0, 100},  {1, 0, 500},    {1, 14, 0.2},
                        {1, 14, 0.4}, {1, 14, 0.6}, {1, 14, 0.8}, {1, 12, 0.82}, {1, 12, 125}};
  for (size_t i = 0; i < k.size(); ++i) {
    EXPECT_EQ(k[i]->LineType, looks[i].lineType) << i;
    EXPECT_EQ(k[i]->Color, looks[i].color) << i;
    EXPECT_NEAR(double(k[i]->IsolineValue), looks[i].value, 1e-12) << i;
    EXPECT_EQ(k[i]->CurveNumber, int16_t(i + 1));
    EXPECT_EQ(k[i]->YAxis, i == 0 ? 1 : 2) << i;
    EXPECT_EQ(k[i]->Smooth, 0) << i;
    EXPECT_EQ(k[i]->XLog, 0);
    EXPECT_EQ(k[i]->YLog, 0);
    EXPECT_EQ(k[i]->CurveKind, 1);
    EXPECT_EQ(k[i]->SymbolSize, 6);
    EXPECT_EQ(k[i]->NPoints, 20);
    EXPECT_EQ(k[i]->LastRow, 20);
    EXPECT_EQ(k[i]->XValues.size(), 20u);
  }
  EXPECT_EQ(k[0]->YValues[0], 141);  // 100 + 10 index 4 + 1: the fake's own answer
  EXPECT_EQ(k[1]->YStyle, 2);      // the right-hand axis shows no numbers
  EXPECT_NE(k[0]->YStyle, 2);

  const TPlotRecord& plot = *PlotsState.PlotList[0];
  EXPECT_EQ(plot.Axes.PropertyPlotFluid, c.CatalogRow);
  EXPECT_EQ(plot.Axes.PropertyPlotUnits, 1 | 2 | 4 | 8 | 16);  // SI, relative T, mass basis, kPa
  EXPECT_EQ(plot.PlotName, "T-s: R134a");
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);
  EXPECT_FALSE(SessionState.DocumentUnchanged);

  // Labels: the isobars in kPa, the qualities bare, the isochores with the
  // volume unit on the last one only.
  EXPECT_EQ(Labels(), (std::vector<std::string>{" 100 kPa ", " 500 kPa ", " 0.2 ", " 0.4 ", " 0.6 ", " 0.8 ", " 0.82 ",
                                                " 125 m3/kg "}));
  ASSERT_EQ(plot.TextItems.size(), 11u);
  EXPECT_EQ(plot.TextItems.back()->Text, "R134a");
  EXPECT_EQ(plot.TextItems[0]->Text, "s [kJ/kg-K]");
  EXPECT_EQ(plot.TextItems[1]->Text, "T [\xB0" "C]");

  // The remembered choices (edit k at [k - 1]).
  EXPECT_EQ(SessionState.PropertyPlotChoice, 7);
  EXPECT_EQ(SessionState.PropertyPlotKind, kPropertyPlotTs);
  EXPECT_EQ(SessionState.PropertyPlotLineTexts[1], "300");
  EXPECT_FALSE(SessionState.PropertyPlotLineChecks[1]);
  EXPECT_TRUE(SessionState.PropertyPlotLineChecks[2]);
  EXPECT_EQ(SessionState.PropertyPlotLineTexts[12], "123.4");
  EXPECT_TRUE(SessionState.PropertyPlotLineChecks[12]);

  // A second OK makes a second plot; the first is left as it was.
  ASSERT_TRUE(builder_.OKBtnClick(c).Made);
  ASSERT_EQ(PlotsState.PlotList.size(), 2u);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  EXPECT_EQ(PlotsState.PlotList[0]->PlotName, "T-s: R134a");
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FirstCurve->TableKind, -11);
  EXPECT_EQ(PlotsState.PlotList[1]->PlotName, "T-s: R134a");
}

TEST_F(PropertyPlotTest, MacroLines) {
  UseFake();
  struct Case {
    const char* name;
    uint8_t kind;
    bool qualityOption;
    std::function<void(TPropertyPlotChoices&)> set;
    std::string line;
  };
  const Case cases[] = {
      {"two isobars", kPropertyPlotTs, false,
       [](TPropertyPlotChoices& c) {
         Line1(c, 1, "100");
         Line1(c, 2, "500");
       },
       "PropPlot R134a TS 2 100 500 0 "},
      {"quality option", kPropertyPlotTs, true, [](TPropertyPlotChoices& c) { Line1(c, 1, "100"); },
       "PropPlot R134a TS 1 100 0 DoQLines"},
      // A checked group-2 box with a blank text is neither counted nor
      // listed; boxes in order 1 to 6.
      {"blank group-2 edit", kPropertyPlotTv, false,
       [](TPropertyPlotChoices& c) {
         Line1(c, 4, "200");
         Line2(c, 1, "  ");
         Line2(c, 5, "0.9");
         Line2(c, 2, "1.2");
       },
       "PropPlot R134a TV 1 200 2 1.2 0.9 "},
      // The h-s chart has no group 2: checked boxes left from another kind
      // are not listed.
      {"h-s with group-2 boxes", kPropertyPlothS, false,
       [](TPropertyPlotChoices& c) {
         Line1(c, 1, "100");
         Line2(c, 1, "1");
       },
       "PropPlot R134a HS 1 100 0 "},
  };
  for (const Case& k : cases) {
    ResetPlotsState();
    FakeRecorder recorder;
    SessionState.PropertyPlotQualityLines = k.qualityOption ? 1 : 0;
    TPropertyPlotChoices c = Choices("R134a", k.kind);
    k.set(c);
    ASSERT_TRUE(builder_.OKBtnClick(c, &recorder).Made) << k.name;
    EXPECT_EQ(recorder.Lines, (std::vector<std::string>{k.line})) << k.name;
  }
  // Not recording: nothing appended.
  FakeRecorder idle;
  idle.On = false;
  TPropertyPlotChoices c = Choices("R134a", kPropertyPlotTs);
  Line1(c, 1, "100");
  ASSERT_TRUE(builder_.OKBtnClick(c, &idle).Made);
  EXPECT_TRUE(idle.Lines.empty());
}

TEST_F(PropertyPlotTest, LongFluidNameIsCutToThirtyNineCharacters) {
  UseFake();
  const int32_t row = FindSubstanceRow("R134a");
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";  // 35 characters
  ASSERT_EQ(name.size(), 35u);
  PropertiesState.SubstanceCatalog[size_t(row)].Name = name;  // the next test's reset builds the catalogue again
  FakeRecorder recorder;
  TPropertyPlotChoices c = Choices("R134a", kPropertyPlotTs);
  Line1(c, 1, "100");
  ASSERT_TRUE(builder_.OKBtnClick(c, &recorder).Made);
  ASSERT_EQ(recorder.Lines.size(), 1u);
  EXPECT_EQ(recorder.Lines[0], "PropPlot " + name.substr(0, 30) + " TS 1 100 0 ");
  EXPECT_EQ(PlotsState.PlotList[0]->PlotName, "T-s: " + name);
}

TEST_F(PropertyPlotTest, PhIsentropeWithFewerThanThreePointsIsUnchecked) {
  // Isentrope 2 answers 2 points.
  UseFake([](int32_t request, int32_t index) { return request == 46 && index == 2 ? 2 : 24; });
  FakeRecorder recorder;
  TPropertyPlotChoices c = Choices("R134a", kPropertyPlotPh);
  Line1(c, 1, "20");
  Line2(c, 1, "1.5");
  Line2(c, 2, "1.7");
  Line2(c, 3, "1.9");
  ASSERT_TRUE(builder_.OKBtnClick(c, &recorder).Made);
  EXPECT_FALSE(c.Checked2[1]);
  EXPECT_TRUE(c.Checked2[0]);
  EXPECT_TRUE(c.Checked2[2]);
  EXPECT_EQ(Codes(), (std::vector<int16_t>{-41, -42, -43, -44, -44, -44, -44, -46, -46}));
  const std::vector<const TPlotLineRecord*> k = Curves();
  // Only the liquid side of the dome is a spline; P is logarithmic. The
  // dome is asked with request 1's values, not the isotherms'.
  EXPECT_EQ(k[0]->Smooth, 1);
  EXPECT_EQ(k[1]->Smooth, 0);
  EXPECT_EQ(k[0]->YLog, 1);
  EXPECT_EQ(k[0]->XLog, 0);
  EXPECT_EQ(seen_[1].Request, 41);
  EXPECT_EQ(seen_[1].Values[0], 7);
  // Values as typed on a P-h chart.
  EXPECT_NEAR(double(k[7]->IsolineValue), 1.5, 1e-15);
  EXPECT_NEAR(double(k[8]->IsolineValue), 1.9, 1e-15);
  // The macro line lists what was drawn, so that it reads back the same plot.
  EXPECT_EQ(recorder.Lines, (std::vector<std::string>{"PropPlot R134a PH 1 20 2 1.5 1.9 "}));
  EXPECT_FALSE(SessionState.PropertyPlotLineChecks[11]);
}

TEST_F(PropertyPlotTest, PvLinesNeedMoreThanFourPointsAndNoPendingError) {
  // Isotherm 2 answers 4 points; isentrope 1 sets an error, after which
  // isentrope 2 is skipped too, even with points.
  UseFake([](int32_t request, int32_t index) { return request == 33 && index == 2 ? 4 : 30; });
  onRequest_ = [](int32_t request, int32_t index) {
    if (request == 36 && index == 1) CoreState.CalcErrorCode = 1;
  };
  TPropertyPlotChoices c = Choices("R134a", kPropertyPlotPv);
  Line1(c, 1, "20");
  Line1(c, 2, "40");
  Line1(c, 3, "60");
  Line2(c, 1, "0.8234");
  Line2(c, 2, "1.2");
  ASSERT_TRUE(builder_.OKBtnClick(c).Made);
  EXPECT_EQ(Codes(), (std::vector<int16_t>{-31, -32, -33, -33, -34, -34, -34, -34}));
  const std::vector<const TPlotLineRecord*> k = Curves();
  EXPECT_EQ(k[0]->XLog, 1);
  EXPECT_EQ(k[0]->YLog, 1);
  EXPECT_EQ(k[2]->IsolineValue, 20);
  EXPECT_EQ(k[3]->IsolineValue, 60);
  EXPECT_NE(CoreState.CalcErrorCode, 0);  // the error is left for what follows
  // Only the isotherms drawn are labelled (real fluid: at points 17 and 18).
  std::vector<std::string> isotherms;
  for (const std::string& l : Labels())
    if (l.find("\xB0" "C") != std::string::npos) isotherms.push_back(l);
  EXPECT_EQ(isotherms, (std::vector<std::string>{" 20\xB0" "C ", " 60\xB0" "C "}));
}

TEST_F(PropertyPlotTest, IdealGasHasNoDomeNorQualityAndNeedsALine) {
  UseFake();
  TPropertyPlotChoices none = Choices("Air", kPropertyPlotPh);
  ASSERT_EQ(PropertiesState.SubstanceCatalog[size_t(none.CatalogRow)].Kind, 1);
  EXPECT_FALSE(none.QualityVisible);
  // Nothing checked: no plot, and the dialog stays.
  TPropertyPlotOutcome out = builder_.OKBtnClick(none);
  EXPECT_FALSE(out.Made);
  EXPECT_EQ(out.RejectedTag, 0);
  EXPECT_TRUE(PlotsState.PlotList.empty());
  // The P-h chart of an ideal gas makes no preparation request.
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(done_, 1);

  TPropertyPlotChoices c = Choices("Air", kPropertyPlotTs);
  Line1(c, 2, "100");
  Line1(c, 5, "1000");
  ASSERT_TRUE(builder_.OKBtnClick(c).Made);
  EXPECT_EQ(Codes(), (std::vector<int16_t>{-13, -13}));
  const std::vector<const TPlotLineRecord*> k = Curves();
  EXPECT_EQ(k[0]->YAxis, 1);
  EXPECT_EQ(k[0]->CurveNumber, 1);
  EXPECT_EQ(k[1]->YAxis, 2);
  EXPECT_EQ(k[1]->YStyle, 2);
}

TEST_F(PropertyPlotTest, RefusedEntriesMakeNoPlot) {
  struct Case {
    const char* name;
    int box1;
    std::string text1;
    int box2;
    std::string text2;
    bool playing;
    int32_t tag;
  };
  const Case cases[] = {
      {"bad group-1 value", 2, "12a", 0, "", false, 2},
      {"bad group-2 value", 1, "100", 3, "1..2", false, 13},
      {"bad value while a macro plays", 2, "x", 0, "", true, 0},
      {"bad group-2 value while a macro plays", 1, "100", 2, "?", true, 0},
  };
  for (const Case& k : cases) {
    ResetPlotsState();
    seen_.clear();
    UseFake();
    TPropertyPlotChoices c = Choices("R134a", kPropertyPlotTs);
    Line1(c, 1, "100");
    Line1(c, k.box1, k.text1);
    if (k.box2 > 0) Line2(c, k.box2, k.text2);
    c.MacroPlaying = k.playing;
    const TPropertyPlotOutcome out = builder_.OKBtnClick(c);
    EXPECT_FALSE(out.Made) << k.name;
    EXPECT_EQ(out.RejectedTag, k.tag) << k.name;
    EXPECT_TRUE(PlotsState.PlotList.empty()) << k.name;
    EXPECT_TRUE(seen_.empty()) << k.name;  // refused before the fluid is asked
    EXPECT_EQ(SessionState.PropertyPlotChoice, -1) << k.name;
  }
}

TEST_F(PropertyPlotTest, ShortAnswersGiveNoLabelInsteadOfAReadOutsideThem) {
  // Every curve has 3 points: anchors at P[4], P[17], P[18], P[i + 1] for
  // box 3, P[N div 2 + i + 1] and P[(N div 6) i - N div 12] = P[0] do not
  // exist. Under AddressSanitizer a read outside the answer would stop
  // the test.
  UseFake([](int32_t, int32_t) { return 3; });
  struct Case {
    const char* fluid;
    uint8_t kind;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      // Real fluid T-s: isobars at the middle of points 1 and 2; qualities
      // at point 2; the isochore's P[3] -> P[4] is missing.
      {"R134a", kPropertyPlotTs, {" 100 kPa ", " 300 kPa ", " 0.2 ", " 0.4 ", " 0.6 ", " 0.8 "}},
      // Real P-h: isotherms at P[17]/P[18], none; isentrope P[2] -> P[1].
      {"R134a", kPropertyPlotPh, {" 0.2 ", " 0.4 ", " 0.6 ", " 0.8 ", " 1.5 kJ/kg-K "}},
      // Real h-s: box i reads P[i] and P[i + 1]; box 3 would need P[4].
      {"R134a", kPropertyPlothS, {" 100 kPa ", " 0.4 ", " 0.6 ", " 0.8 ", " 0.9 "}},
      // Ideal T-s: box i at P[1 + i] towards P[2 + i]: box 1 only; the
      // isochore's P[3] -> P[4] is missing.
      {"Air", kPropertyPlotTs, {" 100 kPa "}},
      // Ideal T-v: P[(3 div 6) i - 3 div 12] = P[0]: no group-1 labels.
      {"Air", kPropertyPlotTv, {" 1.5 kJ/kg-K "}},
  };
  for (const Case& k : cases) {
    ResetPlotsState();
    TPropertyPlotChoices c = Choices(k.fluid, k.kind);
    Line1(c, 1, "100");
    Line1(c, 3, "300");
    if (k.kind != kPropertyPlothS) Line2(c, 1, "1.5");
    ASSERT_TRUE(builder_.OKBtnClick(c).Made) << k.fluid << " " << int(k.kind);
    EXPECT_EQ(Labels(), k.labels) << k.fluid << " " << int(k.kind);
  }
}

TEST_F(PropertyPlotTest, SteamTsChart) {
  TPropertyPlotChoices c = Choices("Steam", kPropertyPlotTs);
  Line1(c, 1, "100");
  Line1(c, 2, "1000");
  Line2(c, 1, "0.5");
  const TPropertyPlotOutcome out = builder_.OKBtnClick(c);
  ASSERT_TRUE(out.Made);
  const std::vector<int16_t> codes = Codes();
  ASSERT_GE(codes.size(), 8u);
  EXPECT_EQ(std::vector<int16_t>(codes.begin(), codes.begin() + 8),
            (std::vector<int16_t>{-11, -12, -13, -13, -14, -14, -14, -14}));
  const std::vector<const TPlotLineRecord*> k = Curves();
  // The saturated-liquid curve first, thick and black, on the left axis.
  EXPECT_EQ(k[0]->LineType, 3);
  EXPECT_EQ(k[0]->Color, 0);
  EXPECT_EQ(k[0]->YAxis, 1);
  EXPECT_GT(k[0]->NPoints, 4);
  EXPECT_EQ(k[1]->YStyle, 2);
  for (size_t i = 4; i < 8; ++i) EXPECT_EQ(k[i]->Color, 14);
  for (size_t i = 1; i < k.size(); ++i) EXPECT_EQ(k[i]->YAxis, 2);
  // The saturation temperature at 100 kPa is 99.6 C (IAPWS-IF97 tables,
  // e.g. Cengel and Boles, Table A-5): the isobar's dome-side points lie
  // near it, and the T axis covers 0 to the critical 374 C.
  EXPECT_LE(k[0]->YMin, 10);
  EXPECT_GE(k[0]->YMax, 374);
  const TPlotRecord& plot = *PlotsState.PlotList[0];
  EXPECT_EQ(plot.PlotName, "T-s: Steam");
  EXPECT_EQ(plot.TextItems.back()->Text, "Steam");
  // Pressure labels with a blank before the unit; each label text starts
  // and ends with a blank.
  const std::vector<std::string> labels = Labels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), " 100 kPa "), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), " 1000 kPa "), labels.end());
  for (const std::string& l : labels) {
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l.front(), ' ') << l;
    EXPECT_EQ(l.back(), ' ') << l;
  }
}

TEST_F(PropertyPlotTest, SteamPhChartTemperatureLabels) {
  TPropertyPlotChoices c = Choices("Steam", kPropertyPlotPh);
  Line1(c, 1, "100");
  Line1(c, 2, "200");
  ASSERT_TRUE(builder_.OKBtnClick(c).Made);
  const std::vector<const TPlotLineRecord*> k = Curves();
  ASSERT_GE(k.size(), 4u);
  EXPECT_EQ(k[0]->Smooth, 1);  // only the liquid side is a spline
  EXPECT_EQ(k[1]->Smooth, 0);
  EXPECT_EQ(k[0]->YLog, 1);
  EXPECT_EQ(PlotsState.PlotList[0]->PlotName, "P-h: Steam");
  // SI temperature labels: the degree sign follows the number directly.
  const std::vector<std::string> labels = Labels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), " 100\xB0" "C "), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), " 200\xB0" "C "), labels.end());
}

TEST_F(PropertyPlotTest, UnitFlagsOfThePlot) {
  UseFake();
  struct Case {
    uint8_t system, absolute, molar, pressure;
    uint8_t flags;
  };
  // Bit 0 always, 1 SI, 2 relative temperatures, 3 mass basis, 4 pressure
  // unit 0, 5 unit 2, 6 unit 3.
  const Case cases[] = {
      {0, 0, 0, 0, 1 | 2 | 4 | 8 | 16},
      {0, 0, 0, 2, 1 | 2 | 4 | 8 | 32},
      {0, 1, 1, 3, 1 | 2 | 64},
      {0, 0, 0, 1, 1 | 2 | 4 | 8},
      {1, 1, 1, 1, 1},
      {1, 0, 0, 0, 1 | 4 | 8 | 16},
  };
  for (const Case& k : cases) {
    ResetPlotsState();
    ModelState.DocumentSettings.UnitSystem = k.system;
    ModelState.DocumentSettings.AbsoluteTemperature = k.absolute;
    ModelState.DocumentSettings.MolarBasis = k.molar;
    ModelState.DocumentSettings.PressureUnit = k.pressure;
    TPropertyPlotChoices c = Choices("R134a", kPropertyPlotTs);
    ASSERT_TRUE(builder_.OKBtnClick(c).Made);
    EXPECT_EQ(PlotsState.PlotList[0]->Axes.PropertyPlotUnits, k.flags) << int(k.system) << int(k.pressure);
    EXPECT_EQ(PlotsState.PlotList[0]->Axes.PropertyPlotFluid, c.CatalogRow);
  }
}

TEST_F(PropertyPlotTest, AnAnswerCountBeyondItsArraysIsCut) {
  // The fake claims more points than it gives: the curve keeps the points
  // that exist.
  struct Liar : TSubstanceBase {
    void PlotLines(int32_t request, TPlotLinesRequest& q) override {
      if (request == 1) return;
      q.CurveX = {1, 2, 3};
      q.CurveY = {4, 5, 6};
      q.PointCount = 500;
    }
  };
  builder_.ObjectFactory = [](int32_t) { return new Liar; };
  TPropertyPlotChoices c = Choices("R134a", kPropertyPlotTs);
  Line1(c, 1, "100");
  ASSERT_TRUE(builder_.OKBtnClick(c).Made);
  for (const TPlotLineRecord* k : Curves()) {
    EXPECT_EQ(k->NPoints, 3);
    EXPECT_EQ(k->XValues.size(), 3u);
  }
}

TEST_F(PropertyPlotTest, AirTsChartStartsWithItsFirstIsobar) {
  TPropertyPlotChoices c = Choices("Air", kPropertyPlotTs);
  Line1(c, 1, "100");
  Line1(c, 2, "1000");
  ASSERT_TRUE(builder_.OKBtnClick(c).Made);
  EXPECT_EQ(Codes(), (std::vector<int16_t>{-13, -13}));
  const std::vector<const TPlotLineRecord*> k = Curves();
  EXPECT_GT(k[0]->NPoints, 4);
  EXPECT_EQ(k[0]->YAxis, 1);
  EXPECT_EQ(k[0]->LineType, 1);
  EXPECT_EQ(PlotsState.PlotList[0]->PlotName, "T-s: Air");
}

}  // namespace
}  // namespace voq
