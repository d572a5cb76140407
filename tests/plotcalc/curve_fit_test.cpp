// The curve-fit engine: the elimination, the four linear forms with their
// statistics and domain checks, the fitted curve and its equation on the
// plot, the equation text, and the user-equation fit with its messages.
// Reference values are worked by hand from the closed forms cited beside
// them (no fit's own output is used as a reference).
#include "plotcalc/curve_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_records.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "session/program_start.h"
#include "session/session_state.h"

namespace voq {
namespace {

constexpr TSmallRect kFitFrame{100, 50, 400, 350};

class CurveFitTest : public ::testing::Test {
 protected:
  // A shown plot with one curve of the given points; its TableKind is 1
  // (a Parametric-table curve).
  TPlotLineRecord* ShowCurve(const std::vector<Extended>& xs, const std::vector<Extended>& ys, bool logX = false,
                             bool logY = false) {
    TPlotRecord* plot = CreateMPRPtr();
    plot->Axes.FrameRect = kFitFrame;
    plot->FrameLeft = kFitFrame.Left;
    plot->FrameTop = kFitFrame.Top;
    plot->FrameRight = kFitFrame.Right;
    plot->FrameBottom = kFitFrame.Bottom;
    auto* c = new TPlotLineRecord;
    c->XValues = xs;
    c->YValues = ys;
    c->NPoints = int16_t(xs.size());
    c->XLog = logX ? 1 : 0;
    c->YLog = logY ? 1 : 0;
    c->TableKind = 1;
    c->Color = 5;
    c->Symbol = 3;
    c->CurveNumber = 1;
    plot->Axes.FirstCurve = c;
    ShowPlot(int32_t(PlotsState.PlotList.size()));
    fit.XNameText = "X";
    fit.YNameText = "Y";
    return fit.GetSelectedPlotPtr(0);
  }
  // Fits the shown curve with the form of radio tag 200 + type.
  void Fit(int32_t type, int32_t order = 1) {
    fit.CheckedFormTag = 200 + type;
    fit.SpinnerOrder = order;
    fit.doCurveFit();
  }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  TCurveFitModel fit;
};

// Straight line and constant through (0,1), (1,3), (2,5): exact, so bias
// and rms vanish and R^2 = 100 %; the constant is the mean 3 with
// rms = sqrt((4 + 0 + 4) / 2) = 2, R^2 = 0 and standard error
// sqrt(1/3) * 2 = 1.1547005383792517 (hand calculation).
TEST_F(CurveFitTest, ExactLineAndMeanOfThreePoints) {
  ASSERT_NE(ShowCurve({0, 1, 2}, {1, 3, 5}), nullptr);
  Fit(1, 1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(fit.CoefficientCount, 2);
  EXPECT_NEAR(double(fit.Coefficients[0]), 1, 1e-15);
  EXPECT_NEAR(double(fit.Coefficients[1]), 2, 1e-15);
  EXPECT_NEAR(double(fit.FitBias), 0, 1e-15);
  EXPECT_NEAR(double(fit.FitRms), 0, 1e-15);
  EXPECT_NEAR(double(fit.FitRSquared), 100, 1e-12);
  EXPECT_TRUE(fit.HaveStatistics);
  EXPECT_EQ(fit.EquationDisplay, "Y=1 + 2\xB7X");

  Fit(1, 0);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(fit.CoefficientCount, 1);
  EXPECT_NEAR(double(fit.Coefficients[0]), 3, 1e-15);
  EXPECT_NEAR(double(fit.FitRms), 2, 1e-15);
  EXPECT_EQ(fit.FitRSquared, 0);  // computed, not the -1 of "not computed"
  EXPECT_TRUE(fit.RSquaredAvailable);
  EXPECT_NEAR(double(fit.StdErrors[0]), 1.1547005383792517, 1e-14);
  EXPECT_EQ(fit.EquationDisplay, "Y=3");
  EXPECT_TRUE(platform.alerts.empty());
}

// Least-squares line through (0,0), (1,1), (2,1), (3,3), worked by hand from
// the normal equations [4 6; 6 14] a = [5; 12]: a0 = -0.1, a1 = 0.9;
// residuals -0.1, -0.2, 0.7, -0.4 give bias 0 and rms sqrt(0.7/3); R^2 =
// 4.05 / 4.75; the standard errors are s sqrt(diag) of the inverse, 14/20
// and 4/20, with s^2 = 0.7 / (N - p) = 0.35: sqrt(0.245) and sqrt(0.07).
TEST_F(CurveFitTest, LeastSquaresLineWithResiduals) {
  ShowCurve({0, 1, 2, 3}, {0, 1, 1, 3});
  Fit(1, 1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(fit.Coefficients[0]), -0.1, 1e-15);
  EXPECT_NEAR(double(fit.Coefficients[1]), 0.9, 1e-15);
  EXPECT_NEAR(double(fit.FitBias), 0, 1e-15);
  EXPECT_NEAR(double(fit.FitRms), 0.48304589153964794, 1e-15);
  EXPECT_NEAR(double(fit.FitRSquared), 85.26315789473684, 1e-12);
  EXPECT_NEAR(double(fit.StdErrors[0]), 0.49497474683058329, 1e-15);
  EXPECT_NEAR(double(fit.StdErrors[1]), 0.26457513110645904, 1e-15);
  // A negative coefficient is written as " - " and its magnitude.
  EXPECT_EQ(fit.EquationDisplay, "Y=-0.1 + 0.9\xB7X");
  ShowCurve({0, 1, 2}, {3, 1, -1});
  Fit(1, 1);
  EXPECT_EQ(fit.EquationDisplay, "Y=3 - 2\xB7X");
}

// A parabola through five scattered points, (-1,2), (0,0), (1,1), (2,5),
// (3,9): the normal equations solved in exact rational arithmetic give
// a = (3/7, -17/70, 15/14), residual sum of squares 36/35, so rms =
// sqrt(36/35/4) = 0.50709255283711, bias 0 and R^2 = 98.06659505907626 %.
TEST_F(CurveFitTest, LeastSquaresParabola) {
  ShowCurve({-1, 0, 1, 2, 3}, {2, 0, 1, 5, 9});
  Fit(1, 2);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(fit.Coefficients[0]), 3.0 / 7, 1e-15);
  EXPECT_NEAR(double(fit.Coefficients[1]), -17.0 / 70, 1e-15);
  EXPECT_NEAR(double(fit.Coefficients[2]), 15.0 / 14, 1e-15);
  EXPECT_NEAR(double(fit.FitBias), 0, 1e-15);
  EXPECT_NEAR(double(fit.FitRms), 0.50709255283711, 1e-13);
  EXPECT_NEAR(double(fit.FitRSquared), 98.06659505907626, 1e-11);
  EXPECT_EQ(fit.EquationDisplay, "Y=0.428571 - 0.242857\xB7X + 1.07143\xB7X\\u2\\");
}

// Data lying exactly on each form: the fit returns the generating
// coefficients (the transformation makes them exact straight lines).
TEST_F(CurveFitTest, EachFormRecoversExactData) {
  const Extended e = std::exp(Extended(1));
  struct Case {
    int32_t type;
    int32_t order;
    std::vector<Extended> x, y;
    std::vector<double> a;
    std::string screen;
  } cases[] = {
      {1, 2, {0, 1, 2, 3, 4}, {1, -0.5, -1, -0.5, 1}, {1, -2, 0.5}, "Y=1 - 2\xB7X + 0.5\xB7X\\u2\\"},
      {2, 1, {0, 1, 2}, {2, 2 * std::exp(Extended(0.5)), 2 * e}, {2, 0.5}, "Y=2\xB7" "exp(0.5\xB7X)"},
      {3, 1, {1, 2, 4}, {3, 12, 48}, {3, 2}, "Y=3\xB7X\\u2\\"},
      {4, 1, {1, e, e * e}, {1, 3, 5}, {1, 2}, "Y=1  + 2\xB7ln(X)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ShowCurve(c.x, c.y);
    Fit(c.type, c.order);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    for (size_t k = 0; k < c.a.size(); ++k) EXPECT_NEAR(double(fit.Coefficients[k]), c.a[k], 1e-12);
    EXPECT_NEAR(double(fit.FitRSquared), 100, 1e-9);
    EXPECT_NEAR(double(fit.FitLogRms), 0, 1e-9);
    EXPECT_EQ(fit.EquationDisplay, c.screen);
  }
}

// The exponential form fits ln y = ln a0 + a1 x by least squares: through
// (0,2), (1,5), (2,14), (3,40) the standard errors are s sqrt(diag) of the
// inverse [0.7 -0.3; -0.3 0.2], s^2 the squared log deviations over
// N - p = 2, and a0 = exp(ln a0) carries a0 times the error of ln a0
// (worked in NumPy, independent of this code): a0 = 1.9253505085036726,
// a1 = 1.0016816237843131, errors 0.0796627170546908 and
// 0.02211623971855525.
TEST_F(CurveFitTest, ExponentialStandardErrorsAreThoseOfItsCoefficients) {
  ShowCurve({0, 1, 2, 3}, {2, 5, 14, 40});
  Fit(2);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(fit.Coefficients[0]), 1.9253505085036726, 1e-14);
  EXPECT_NEAR(double(fit.Coefficients[1]), 1.0016816237843131, 1e-14);
  EXPECT_TRUE(fit.StdErrorsAvailable);
  EXPECT_NEAR(double(fit.StdErrors[0]), 0.0796627170546908, 1e-14);
  EXPECT_NEAR(double(fit.StdErrors[1]), 0.02211623971855525, 1e-14);
}

TEST_F(CurveFitTest, TransformedFormsRefuseDataOutsideTheirDomain) {
  struct Case {
    int32_t type;
    std::vector<Extended> x, y;
  } cases[] = {
      {2, {1, 2, 3}, {1, 0, 2}},    // ln 0
      {3, {1, -1, 2}, {1, 2, 3}},   // ln of x = -1
      {3, {1, 2, 3}, {1, -2, 3}},   // ln of y < 0
      {4, {0, 1, 2}, {1, 2, 3}},    // ln 0, exactly 0 fails too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    platform.alerts.clear();
    ShowCurve(c.x, c.y);
    Fit(c.type);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgNegativeBasePower);
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text,
              "This equation attempts to raise a negative number to a non-integer power.");
    EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
    EXPECT_FALSE(fit.HaveStatistics);
  }
  // The polynomial takes any data.
  platform.alerts.clear();
  ShowCurve({-1, 0, 1}, {0, -1, 0});
  Fit(1, 2);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(platform.alerts.empty());
}

// Two abscissae cannot carry a parabola: the third pivot is exactly 0.
// The failed elimination makes no statistics and no equation, and the
// coefficients of the earlier fit are not shown as if they were new.
TEST_F(CurveFitTest, SingularNormalEquationsStopWithoutStatistics) {
  ShowCurve({0, 0, 1, 1}, {1, 2, 3, 4});
  Fit(1, 1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  Fit(1, 2);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSingularity);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Singularity encountered.");
  EXPECT_FALSE(fit.HaveStatistics);
  EXPECT_TRUE(fit.EquationDisplay.empty());
  for (int k = 0; k < kMaxFitCoefficients; ++k) {
    EXPECT_FALSE(std::isnan(double(fit.StdErrors[size_t(k)])));
  }
  EXPECT_FALSE(std::isnan(double(fit.FitRms)));
}

// Only the block of the current form is cleared: an exponential fit after
// an order-3 polynomial must match a fresh one (y = 2 exp(0.5 x) exactly).
TEST_F(CurveFitTest, ExponentialAfterCubicMatchesAFreshFit) {
  std::vector<Extended> x{0, 1, 2, 3, 4}, y;
  for (Extended v : x) y.push_back(2 * std::exp(v / 2));
  ShowCurve(x, y);
  Fit(1, 3);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  Fit(2);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(fit.Coefficients[0]), 2, 1e-14);
  EXPECT_NEAR(double(fit.Coefficients[1]), 0.5, 1e-14);
}

// One point: N - 1 = 0 and N - p = 0 leave rms and standard errors not
// available; data that are all equal leave R^2 (0 / 0) not available;
// never NaN.
TEST_F(CurveFitTest, DegenerateStatisticsAreNotAvailableRatherThanNaN) {
  ShowCurve({2}, {7});
  Fit(1, 0);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(fit.Coefficients[0]), 7, 1e-15);
  EXPECT_FALSE(fit.RmsAvailable);
  EXPECT_EQ(fit.FitBias, 0);
  EXPECT_FALSE(std::isnan(double(fit.FitRms)));
  EXPECT_FALSE(std::isnan(double(fit.StdErrors[0])));
  EXPECT_FALSE(fit.RSquaredAvailable);

  ShowCurve({1, 2, 3}, {4, 4, 4});
  Fit(1, 1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(fit.RmsAvailable);
  EXPECT_FALSE(fit.RSquaredAvailable);
  EXPECT_FALSE(std::isnan(double(fit.FitRSquared)));
}

// Textbook inverse (any linear algebra text): [0 1 2; 1 0 3; 4 -3 8]^-1 =
// [-4.5 7 -1.5; -2 4 -1; 1.5 -2 0.5]; the zero in the corner needs a pivot
// off the diagonal.
TEST(GaussJordanSolveTest, InvertsAndSolvesWithPivoting) {
  TFitMatrix a{};
  a[0] = {0, 1, 2};
  a[1] = {1, 0, 3};
  a[2] = {4, -3, 8};
  const double inverse[3][3] = {{-4.5, 7, -1.5}, {-2, 4, -1}, {1.5, -2, 0.5}};
  TFitVector b{};
  b[0] = 3;  // the row sums: x = (1, 1, 1)
  b[1] = 4;
  b[2] = 9;
  TFitVector x{};
  CoreState.CalcErrorCode = 0;
  ASSERT_TRUE(GaussJordanSolve(a, 3, b, x, 1));
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(double(x[size_t(i)]), 1, 1e-15);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(double(a[size_t(i)][size_t(j)]), inverse[i][j], 1e-15);
  }
  // Forms 2 and 3 solve for ln a0.
  TFitMatrix id{};
  id[0][0] = id[1][1] = 1;
  TFitVector lnA{};
  lnA[0] = std::log(Extended(5));
  lnA[1] = 0.25;
  ASSERT_TRUE(GaussJordanSolve(id, 2, lnA, x, 3));
  EXPECT_NEAR(double(x[0]), 5, 1e-15);
  EXPECT_NEAR(double(x[1]), 0.25, 1e-15);
}

TEST(GaussJordanSolveTest, SingularMatrixLeavesTheSolutionUntouched) {
  TFitMatrix a{};
  a[0] = {1, 2};
  a[1] = {2, 4};
  TFitVector b{};
  TFitVector x{};
  x[0] = 42;
  CoreState.CalcErrorCode = 0;
  EXPECT_FALSE(GaussJordanSolve(a, 2, b, x, 1));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSingularity);
  EXPECT_EQ(x[0], 42);
  TFitMatrix zero{};
  CoreState.CalcErrorCode = 0;
  EXPECT_FALSE(GaussJordanSolve(zero, 1, b, x, 1));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSingularity);
}

TEST_F(CurveFitTest, FittedCurveHasThirtyOneRedPointsAcrossTheData) {
  TPlotLineRecord* source = ShowCurve({5, 2, 3}, {11, 5, 7});
  Fit(1, 1);  // y = 1 + 2x exactly
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_TRUE(fit.MakePlot());
  const TPlotLineRecord* c = source->Next;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Next, nullptr);
  EXPECT_EQ(c->CurveNumber, 2);
  EXPECT_EQ(c->NPoints, kFitCurvePoints);
  ASSERT_EQ(c->XValues.size(), size_t(kFitCurvePoints));
  for (int i = 0; i < kFitCurvePoints; ++i) {
    const double x = 2 + 0.1 * i;
    EXPECT_NEAR(double(c->XValues[size_t(i)]), x, 1e-15);
    EXPECT_NEAR(double(c->YValues[size_t(i)]), 1 + 2 * x, 1e-14);
  }
  EXPECT_EQ(c->XValues[0], 2);
  EXPECT_EQ(c->XValues[30], 5);
  EXPECT_EQ(c->TableKind, -999);  // 1 - 1000 x fit type 1
  EXPECT_EQ(c->Color, 2);
  EXPECT_EQ(c->Symbol, 0);
  EXPECT_EQ(c->SymbolSize, 6);
  EXPECT_EQ(c->LineType, 1);
  EXPECT_EQ(c->AutoUpdate, 0);
  EXPECT_EQ(c->TableHeader, nullptr);
  EXPECT_EQ(c->TableNumber, 0);
  // The equation item: 30 right of the frame's left, 12 below its top,
  // drawn behind the new curve's line.
  TPlotRecord* plot = PlotsState.PlotWorkingCopy.Record();
  ASSERT_EQ(plot->TextItems.size(), 1u);
  const TPlotTextRecord& t = *plot->TextItems[0];
  EXPECT_EQ(t.Text, "Y=1 + 2\xB7X");
  EXPECT_EQ(t.TextRect.Left, kFitFrame.Left + 30);
  EXPECT_EQ(t.TextRect.Top, kFitFrame.Top + 12);
  EXPECT_EQ(t.TextRect.Right, 999);
  EXPECT_EQ(t.LegendCurve, 2);
  EXPECT_EQ(t.Opaque, 1);
  EXPECT_EQ(SessionState.CurveFitSettings.PlaceOnPlot, 1);

  // A second fit stacks its equation 12 pixels lower.
  Fit(1, 0);
  ASSERT_TRUE(fit.MakePlot());
  ASSERT_EQ(plot->TextItems.size(), 2u);
  EXPECT_EQ(plot->TextItems[1]->TextRect.Top, kFitFrame.Top + 24);
  EXPECT_EQ(plot->TextItems[1]->LegendCurve, 3);
  EXPECT_EQ(source->Next->Next->TableKind, -999);

  // Without the legend box: the curve but no text.
  fit.LegendChecked = false;
  ASSERT_TRUE(fit.MakePlot());
  EXPECT_EQ(plot->TextItems.size(), 2u);
  EXPECT_EQ(SessionState.CurveFitSettings.PlaceOnPlot, 0);
}

TEST_F(CurveFitTest, FittedCurveOnLogarithmicAxesKeepsPositiveValues) {
  ShowCurve({-1, 1}, {1, 3}, /*logX=*/true, /*logY=*/true);
  Fit(1, 1);  // y = 2 + x: negative below x = -2 only
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_TRUE(fit.MakePlot());
  const TPlotLineRecord* c = fit.SelectedCurve->Next;
  ASSERT_NE(c, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c->XValues[size_t(i)], Extended(0.1L)) << i;
  EXPECT_GT(c->XValues[16], 0.06);
  EXPECT_NEAR(double(c->YValues[0]), 2.1, 1e-15);
}

TEST_F(CurveFitTest, NoCurveMeansNoFitAndNoPlot) {
  EXPECT_EQ(fit.GetSelectedPlotPtr(0), nullptr);
  fit.doCurveFit();
  EXPECT_FALSE(fit.MakePlot());
}

// --- The equation text -------------------------------------------------------

TEST_F(CurveFitTest, EquationTemplatesAndClipboardText) {
  ShowCurve({0, 1, 2}, {1, 3, 5});
  struct Case {
    int32_t type, order;
    std::string screen, clipboard;
  } cases[] = {
      {1, 0, "Y=a\\d0\\", "Y=a\\d0\\"},
      {1, 2, "Y=a\\d0\\ + a\\d1\\\xB7X + a\\d2\\\xB7X\\u2\\", "Y=a\\d0\\ + a\\d1\\*X + a\\d2\\*X^2"},
      {2, 1, "Y=a\\d0\\\xB7" "exp(a\\d1\\\xB7X)", "Y=a\\d0\\*exp(a\\d1\\*X)"},
      {3, 1, "Y=a\\d0\\\xB7X\\ua\\d1\\\\", "Y=a\\d0\\*X^(a\\d1\\)"},
      {4, 1, "Y=a\\d0\\  + a\\d1\\\xB7ln(X)", "Y=a\\d0\\  + a\\d1\\ * ln(X)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    fit.FitType = c.type;
    fit.PolyOrder = c.order;
    fit.ToClipboard = false;
    EXPECT_TRUE(fit.MakeEqn(false));
    EXPECT_EQ(fit.EquationDisplay, c.screen);
    fit.ToClipboard = true;
    EXPECT_TRUE(fit.MakeEqn(false));
    EXPECT_EQ(fit.EquationDisplay, c.clipboard);
  }
  // With values the clipboard takes nine significant digits, the screen six.
  fit.FitType = 1;
  fit.PolyOrder = 1;
  fit.Coefficients[0] = 1.0L / 3;
  fit.Coefficients[1] = -2;
  fit.ToClipboard = true;
  fit.MakeEqn(true);
  EXPECT_EQ(fit.EquationDisplay, "Y=0.333333333 - 2*X");
  fit.ToClipboard = false;
  fit.MakeEqn(true);
  EXPECT_EQ(fit.EquationDisplay, "Y=0.333333 - 2\xB7X");
  // No curve: no X name, nothing to draw.
  fit.XNameText = kNoAxisName;
  EXPECT_FALSE(fit.MakeEqn(true));
}

// --- Tokens of the user equation ------------------------------------------

TEST(CurveFitTokens, DelimitedTokens) {
  struct Case {
    std::string text;
    int32_t pos, len;
    bool delimited;
  } cases[] = {
      {"a1", 1, 2, true},       {"Y=a1*X", 3, 2, true},  {"Y=a10*X", 3, 2, false},
      {"data1", 2, 2, false},   {"(a2)", 2, 2, true},    {"x^a3", 3, 2, true},
      {"Y\ta4 ", 3, 2, true},   {"Y=X", 3, 1, true},     {"Y=XY", 3, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDelimitedToken(c.text, c.pos, c.len), c.delimited) << c.text;
}

TEST(CurveFitTokens, CoefficientsAreMarked) {
  struct Case {
    std::string text, marked;
  } cases[] = {
      {"Y = a0 + a1*X", "Y = a0! + a1!*X"},
      {"Y=A2*exp(-a3*X)", "Y=A2!*exp(-a3!*X)"},
      {"Y = a10*X", "Y = a10*X"},        // a10 is no coefficient
      {"Y = data1 + a", "Y = data1 + a"},  // not delimited; a trailing "a"
      {"Y=a9^X", "Y=a9!^X"},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkCoefficients(c.text), c.marked);
}

// --- The user equation -----------------------------------------------------

class UserFitTest : public CurveFitTest {
 protected:
  void SetUp() override {
    EnsureMainProgramUnit();
    ShowCurve({0, 1, 2, 3, 4}, {1, 3, 5, 7, 9});  // y = 1 + 2x
    fit.CheckedFormTag = 205;
  }
  bool Check(const std::string& text) {
    fit.UserEqnText = text;
    return fit.CheckUserEqn();
  }
  TVariableRecord* Coefficient(int d) {
    return ModelState.MainProgramUnit->Variable(fit.CoefficientVariable[size_t(d)]);
  }
  // Guess 1 and wide limits for every coefficient found.
  void OpenLimits() {
    for (int d = 0; d < kMaxFitCoefficients; ++d) {
      if (fit.CoefficientVariable[size_t(d)] == 0) continue;
      TVariableRecord* v = Coefficient(d);
      v->Guess = 1;
      v->LowerLimit = -1E10L;
      v->UpperLimit = 1E10L;
    }
  }
};

TEST_F(UserFitTest, StraightLineConvergesToTheLinearCoefficients) {
  ASSERT_TRUE(Check("Y = a0 + a1*X"));
  EXPECT_EQ(fit.CoefficientCount, 2);
  EXPECT_EQ(fit.SlotDigit[0], 0);
  EXPECT_EQ(fit.SlotDigit[1], 1);
  EXPECT_EQ(fit.SlotDigit[2], -1);
  EXPECT_EQ(UpperCaseName(Coefficient(1)->Name), "A1!");
  // The fit equation is not one of the program's equations.
  EXPECT_EQ(ModelState.MainProgramUnit->FirstEquation, nullptr);
  EXPECT_EQ(ModelState.MainProgramUnit->EquationCount, 0);
  OpenLimits();
  fit.doCurveFit();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(fit.Coefficients[0]), 1, 1e-6);
  EXPECT_NEAR(double(fit.Coefficients[1]), 2, 1e-6);
  EXPECT_EQ(fit.FitRSquared, -1);
  EXPECT_TRUE(fit.HaveStatistics);
  EXPECT_LT(double(fit.FitRms), 1e-6);
  EXPECT_GT(SessionState.CurveFitSettings.IterationCount, 0);
  EXPECT_LE(SessionState.CurveFitSettings.IterationCount, SessionState.CurveFitSettings.MaxIterations);
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_EQ(fit.EquationDisplay, "Y = 1 + 2*X");
  // The same equation with Y on the right predicts the negated right side.
  ASSERT_TRUE(Check("a0 + a1*X = Y"));
  OpenLimits();
  fit.doCurveFit();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(fit.Coefficients[0]), -1, 1e-6);
  EXPECT_NEAR(double(fit.Coefficients[1]), -2, 1e-6);
}

TEST_F(UserFitTest, VariablesOtherThanXYAndCoefficientsAreRefused) {
  struct Case {
    std::string text, xName;
    int32_t error;
    std::string message;
  } cases[] = {
      {"Y = a0 + a1*X + b", "X", kMsgUnknownVariable, "Unrecognized variable: b"},
      {"Y = a10*X", "X", kMsgUnknownVariable, "Unrecognized variable: a10"},
      {"Y = a1*X", "T", kMsgUnknownVariable, "Unrecognized variable: X"},
      {"Y = a0 + a1", "X", kMsgIndependentVariableUnused, "Equation does not use independent variable X."},
      {"0 = a0 + a1*X", "X", kMsgCurveFitForm, "The equation be of the form Y=f(X).  Y was not referenced."},
      {"Y = 2*X", "X", kMsgNoFitParameters,
       "There are no parameters in this equation.  Parameter names must be a0, a1, ... a9."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    platform.alerts.clear();
    fit.XNameText = c.xName;
    EXPECT_FALSE(Check(c.text));
    EXPECT_EQ(CoreState.CalcErrorCode, c.error);
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text, c.message);
    EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
  }
}

// Compiling the fit equation leaves the program's solution on show and the
// program's list of equations as it was.
TEST_F(UserFitTest, CompilingKeepsTheProgramsEquationsAndSolution) {
  TEquationRecord* mine = new TEquationRecord();
  ModelState.MainProgramUnit->FirstEquation = mine;
  ModelState.MainProgramUnit->LastEquation = mine;
  ModelState.CurrentEquation = mine;
  ModelState.SolutionAvailable = true;
  ASSERT_TRUE(Check("Y = a0 + a1*X"));
  EXPECT_TRUE(ModelState.SolutionAvailable);
  EXPECT_EQ(ModelState.CurrentEquation, mine);
  EXPECT_EQ(ModelState.MainProgramUnit->LastEquation, mine);
  EXPECT_EQ(mine->Next, nullptr);
  EXPECT_NE(SessionState.CurveFitSettings.FitEquation, mine);
}

TEST_F(UserFitTest, CompileErrorIsShownAndNoFitStarts) {
  EXPECT_FALSE(Check("Y = a0 + * X"));
  EXPECT_GT(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(platform.alerts.empty());
}

TEST_F(UserFitTest, TenCoefficientsAreAllFound) {
  ASSERT_TRUE(Check("Y=a0+a1*X+a2*X^2+a3*X^3+a4*X^4+a5*X^5+a6*X^6+a7*X^7+a8*X^8+a9*X^9"));
  EXPECT_EQ(fit.CoefficientCount, 10);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(fit.SlotDigit[size_t(k)], k);
  // Slots follow the digits that occur: a0 and a2 fill slots 0 and 1.
  ASSERT_TRUE(Check("Y = a2*X + a0"));
  EXPECT_EQ(fit.CoefficientCount, 2);
  EXPECT_EQ(fit.SlotDigit[0], 0);
  EXPECT_EQ(fit.SlotDigit[1], 2);
}

// The user equation's text: upper-cased, delimited X and Y tokens become
// the dialog's names, a0.. the coefficients (subscripts in the template);
// "XY" is no X token.
TEST_F(UserFitTest, EquationTextTakesTheNamesAndCoefficients) {
  fit.XNameText = "x";
  fit.YNameText = "y";
  ASSERT_TRUE(Check("y = a0 + a2*x"));
  fit.FitType = 5;
  EXPECT_TRUE(fit.MakeEqn(false));
  EXPECT_EQ(fit.EquationDisplay, "y = a\\d0\\ + a\\d2\\*x");
  fit.Coefficients[0] = 1.5;
  fit.Coefficients[1] = -4;
  EXPECT_TRUE(fit.MakeEqn(true));
  // Only adjacent signs are cleaned up: "+-" becomes "-", "+ -" stays.
  EXPECT_EQ(fit.EquationDisplay, "y = 1.5 + -4*x");
  ASSERT_TRUE(Check("y=a0+a2*x-a0"));
  fit.Coefficients[0] = -1.5;
  EXPECT_TRUE(fit.MakeEqn(true));
  EXPECT_EQ(fit.EquationDisplay, "y=-1.5-4*x+1.5");
}

TEST_F(UserFitTest, CoefficientOnItsUpperLimitIsReported) {
  ASSERT_TRUE(Check("Y = a0 + a1*X"));
  OpenLimits();
  Coefficient(1)->UpperLimit = 1.5;
  fit.doCurveFit();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(fit.Coefficients[1], Extended(1.5));
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text.rfind("The value of a1 (1.5", 0), 0u) << platform.alerts[0].text;
  EXPECT_NE(platform.alerts[0].text.find("is constrained by the lower or upper bound."), std::string::npos);
  EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
}

// Equal limits pin a coefficient: its derivative is 1 and every step is
// clamped back; the other coefficient fits the rest (y = 1 + 2x, a0 = 1).
TEST_F(UserFitTest, PinnedCoefficientKeepsItsValue) {
  ASSERT_TRUE(Check("Y = a0 + a1*X"));
  OpenLimits();
  Coefficient(0)->LowerLimit = Coefficient(0)->UpperLimit = 1;
  fit.doCurveFit();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(fit.Coefficients[0], 1);
  EXPECT_NEAR(double(fit.Coefficients[1]), 2, 1e-6);
}

// Esc during the iteration ends it with error 58, shown as nothing, and
// no statistics.
TEST_F(UserFitTest, AbortEndsTheFitWithoutStatistics) {
  ASSERT_TRUE(Check("Y = a0 + a1*X"));
  OpenLimits();
  CoreState.AbortRequested = true;
  fit.doCurveFit();
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgCancelled);
  EXPECT_FALSE(fit.HaveStatistics);
  EXPECT_TRUE(fit.EquationDisplay.empty());
  CoreState.AbortRequested = false;
}

// Two passes cannot fit an exponential from a poor guess: message 415, the
// count MaxIterations + 1, and a fit that is not converged; the variables
// hold the accepted coefficients, which the curve and the statistics then
// use.
TEST_F(UserFitTest, IterationLimitReportsAndKeepsAcceptedCoefficients) {
  ShowCurve({0, 1, 2, 3, 4}, {2, 5.4365636569, 14.7781121979, 40.1710738464, 109.196300066});
  ASSERT_TRUE(Check("Y = a0*exp(a1*X)"));
  OpenLimits();
  Coefficient(1)->Guess = 3;
  SessionState.CurveFitSettings.MaxIterations = 2;
  SessionState.CurveFitSettings.Tolerance = 1E-12L;
  fit.doCurveFit();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(fit.FitConverged);
  EXPECT_EQ(SessionState.CurveFitSettings.IterationCount, 3);
  ASSERT_FALSE(platform.alerts.empty());
  EXPECT_EQ(platform.alerts.back().text, "Maximum number of iterations exceeded.");
  EXPECT_EQ(platform.alerts.back().kind, kAlertInfoOk);
  EXPECT_EQ(Coefficient(0)->Value, fit.Coefficients[0]);
  EXPECT_EQ(Coefficient(1)->Value, fit.Coefficients[1]);
  ASSERT_TRUE(fit.MakePlot());
  const TPlotLineRecord* c = fit.SelectedCurve->Next;
  ASSERT_NE(c, nullptr);
  const Extended expected = fit.Coefficients[0] * std::exp(fit.Coefficients[1] * c->XValues[30]);
  EXPECT_NEAR(double(c->YValues[30] / expected), 1, 1e-15);
}

// The derivatives the iteration takes, at one point, against the
// derivatives worked by hand from each equation: the exact ones from the
// equation's code to rounding, the forward differences to 1E-6 (rounding
// over a step of sqrt(epsilon) relative to the coefficient). The rational
// model is NIST's Hahn1 at its certified values, whose b7 =
// -1.2314450199E-7 a step of 1E-6 would carry across the denominator's
// sign change (1 + b5 x + b6 x^2 + b7 x^3 at x = 800: 87.3 with b7, -424.7
// with b7 - 1E-6). Angles are in degrees (the document's default), so the
// trigonometric functions take F = pi/180 per unit.
TEST_F(UserFitTest, DerivativesMatchTheirHandWorkedForms) {
  const Extended f = ModelState.DocumentSettings.AngleFactor;
  struct Case {
    std::string equation;
    Extended x;
    std::vector<Extended> a;
    // dy/da_k at x.
    std::function<std::vector<Extended>(Extended, const std::vector<Extended>&)> slope;
    bool upper = false;  // a0 sits on its upper limit
  };
  const std::vector<Case> cases = {
      {"Y = (a0 + a1*X + a2*X^2 + a3*X^3)/(1 + a4*X + a5*X^2 + a6*X^3)",
       800,
       {1.0776351733L, -1.2269296921E-1L, 4.0863750610E-3L, -1.4262662514E-6L, -5.7609940901E-3L,
        2.4053735503E-4L, -1.2314450199E-7L},
       [](Extended x, const std::vector<Extended>& a) {
         const Extended p = a[0] + a[1] * x + a[2] * x * x + a[3] * x * x * x;
         const Extended q = 1 + a[4] * x + a[5] * x * x + a[6] * x * x * x;
         return std::vector<Extended>{1 / q,          x / q,          x * x / q,          x * x * x / q,
                                      -p * x / (q * q), -p * x * x / (q * q), -p * x * x * x / (q * q)};
       }},
      {"Y = a0*exp(-a1*X) + ln(a1*X) + log10(a0)",
       2,
       {3, 0.5L},
       [](Extended x, const std::vector<Extended>& a) {
         return std::vector<Extended>{std::exp(-a[1] * x) + 1 / (a[0] * std::log(Extended(10))),
                                      -a[0] * x * std::exp(-a[1] * x) + 1 / a[1]};
       }},
      {"Y = sin(a0*X) + cos(a1*X) + tan(a0) + arctan(a1*X)",
       3,
       {20, 0.25L},
       [f](Extended x, const std::vector<Extended>& a) {
         const Extended c = std::cos(f * a[0]);
         return std::vector<Extended>{f * x * std::cos(f * a[0] * x) + f / (c * c),
                                      -f * x * std::sin(f * a[1] * x) + x / (f * (1 + a[1] * a[1] * x * x))};
       }},
      {"Y = sqrt(a0*X) + abs(a1 - X) + sinh(a0) + cosh(a1) + tanh(a0*a1)",
       1.5L,
       {0.7L, -2},
       [](Extended x, const std::vector<Extended>& a) {
         const Extended t = std::tanh(a[0] * a[1]);
         return std::vector<Extended>{x / (2 * std::sqrt(a[0] * x)) + std::cosh(a[0]) + a[1] * (1 - t * t),
                                      -1 + std::sinh(a[1]) + a[0] * (1 - t * t)};
       }},
      // A power with a varying exponent, an integral power of a negative
      // base, erf, and trunc (flat).
      {"Y = X^a0 + (a1 - 5)^3 + erf(a1) + trunc(a0*X)",
       2.5L,
       {1.3L, 2},
       [](Extended x, const std::vector<Extended>& a) {
         const Extended twoOverRootPi = 2 / std::sqrt(std::acos(Extended(-1)));
         return std::vector<Extended>{std::pow(x, a[0]) * std::log(x),
                                      3 * (a[1] - 5) * (a[1] - 5) + twoOverRootPi * std::exp(-a[1] * a[1])};
       }},
      // On its upper limit the difference is taken backwards.
      {"Y = a0*a0*X + a1", 2, {3, 1}, [](Extended x, const std::vector<Extended>& a) {
         return std::vector<Extended>{2 * a[0] * x, 1};
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    ShowCurve({c.x}, {0});
    ASSERT_TRUE(Check(c.equation));
    ASSERT_EQ(size_t(fit.CoefficientCount), c.a.size());
    OpenLimits();
    for (size_t k = 0; k < c.a.size(); ++k) Coefficient(int(k))->Guess = Coefficient(int(k))->Value = c.a[k];
    if (c.upper) Coefficient(0)->UpperLimit = c.a[0];
    fit.FitType = 5;
    fit.FitPointCount = 1;
    fit.PrepareUserFit();
    EXPECT_TRUE(fit.ExactDerivatives());
    const Extended predicted = fit.YPredicted(c.x);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    TFitVector exact{}, difference{};
    fit.CurveFitUserDerivative(1, predicted, exact);
    fit.CurveFitDifferenceDerivative(1, predicted, difference);
    const std::vector<Extended> expected = c.slope(c.x, c.a);
    for (size_t k = 0; k < c.a.size(); ++k) {
      const double scale = std::fabs(double(expected[k])) + 1e-300;
      EXPECT_NEAR(double(exact[k] / scale), double(expected[k] / scale), 1E-15) << "a" << k << " exact";
      EXPECT_NEAR(double(difference[k] / scale), double(expected[k] / scale), 1E-6) << "a" << k << " difference";
    }
  }
  // An equation with a function outside the elementary set (max) takes
  // differences.
  ASSERT_TRUE(Check("Y = a0*max(X, 0) + a1"));
  fit.PrepareUserFit();
  EXPECT_FALSE(fit.ExactDerivatives());
}

// A fit whose coefficients the data cannot tell apart converges and then
// says which coefficient is undetermined, as an error: no statistics, no
// Plot.
TEST_F(UserFitTest, UndeterminedCoefficientIsNamed) {
  for (const std::string equation : {"Y = a0*a1*X", "Y = a0 + 0*a1*X"}) {
    SCOPED_TRACE(equation);
    platform.alerts.clear();
    ASSERT_TRUE(Check(equation));
    OpenLimits();
    fit.doCurveFit();
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgCurveFitUndetermined);
    EXPECT_FALSE(fit.HaveStatistics);
    ASSERT_EQ(platform.alerts.size(), 1u);
    EXPECT_EQ(platform.alerts[0].text,
              "a1 cannot be determined from these data: the fitted values change with it only as they change "
              "with the other coefficients.");
    EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
  }
}

// Exact data: a fit that meets them to rounding has converged, also when a
// coefficient's value is 0 and no relative step can be small (y = 1).
TEST_F(UserFitTest, ExactDataWithAZeroCoefficientConverge) {
  ShowCurve({0, 1, 2, 3}, {1, 1, 1, 1});
  ASSERT_TRUE(Check("Y = a0 + a1*X"));
  OpenLimits();
  fit.doCurveFit();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(fit.FitConverged);
  EXPECT_NEAR(double(fit.Coefficients[0]), 1, 1E-15);
  EXPECT_NEAR(double(fit.Coefficients[1]), 0, 1E-15);
  EXPECT_TRUE(platform.alerts.empty());
}

// The equation has a value for a0 <= 2 only and the data want a0 = 3: the
// fit reaches 2, where every step fails, and says that it did not converge.
TEST_F(UserFitTest, NoStepLowersTheDeviationsAndTheFitSaysSo) {
  ShowCurve({1, 2, 3, 4}, {3, 6, 9, 12});
  ASSERT_TRUE(Check("Y = a0*X + 0*sqrt(2 - a0)"));
  OpenLimits();
  SessionState.CurveFitSettings.MaxIterations = 1000;
  fit.doCurveFit();
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(fit.FitConverged);
  EXPECT_NEAR(double(fit.Coefficients[0]), 2, 1E-12);
  ASSERT_FALSE(platform.alerts.empty());
  EXPECT_EQ(platform.alerts.back().text,
            "The curve fit did not converge: from the coefficients reached no change lowers the sum of the squared "
            "deviations.  Try other guess values.");
  EXPECT_LT(SessionState.CurveFitSettings.IterationCount, 1000);
}

}  // namespace
}  // namespace voq
