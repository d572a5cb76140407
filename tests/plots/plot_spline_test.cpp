// The spline of smoothed curves against values computed outside the code,
// its thinning of long curves and its logarithmic work coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plots/plot_drawing.h"
#include "plots/plot_spline.h"

namespace voq {
namespace {

TSplineWork SplineThrough(std::vector<Extended> x, std::vector<Extended> y) {
  TSplineWork work;
  work.X = std::move(x);
  work.Y = std::move(y);
  ComputeSpline(work);
  return work;
}

// Reference values: through (0,0), (1,1), (2,0), (3,1) the end conditions
// (third derivative of the cubic through the four end points) make the
// spline that cubic, (2/3)x^3 - 3x^2 + (10/3)x, worked by hand. The six
// point case is the exact rational result of the routines SPLINE and SEVAL
// of Forsythe, Malcolm and Moler, Computer Methods for Mathematical
// Computations (1977), evaluated in rational arithmetic.
TEST(PlotSpline, ForsytheMalcolmMolerReferenceValues) {
  const TSplineWork four = SplineThrough({0, 1, 2, 3}, {0, 1, 0, 1});
  ASSERT_TRUE(four.Valid);
  struct Case {
    Extended u, expected;
  };
  for (const Case& c : {Case{0.5L, 1}, Case{1.5L, 0.5L}, Case{2.25L, -0.09375L}})
    EXPECT_NEAR(double(EvaluateSpline(four, c.u)), double(c.expected), 1E-14) << double(c.u);

  const TSplineWork six = SplineThrough({0, 1, 2, 3.5L, 4, 6}, {0, 1, 0.5L, 2, 1, 3});
  for (const Case& c : {Case{0.5L, 2119.0L / 2320}, Case{2.7L, 79114.0L / 54375}, Case{5, -3019.0L / 8120}})
    EXPECT_NEAR(double(EvaluateSpline(six, c.u)), double(c.expected), 1E-12) << double(c.u);
}

TEST(PlotSpline, TwoPointsReversedPointsAndRepeatedAbscissas) {
  // Two points: the chord.
  const TSplineWork two = SplineThrough({1, 3}, {2, 6});
  for (Extended u : {Extended(1), Extended(1.5L), Extended(2.75L)})
    EXPECT_NEAR(double(EvaluateSpline(two, u)), double(2 * u), 1E-15);
  // Decreasing X: the same curve as the points in increasing order.
  const TSplineWork up = SplineThrough({0, 1, 2, 3.5L, 4, 6}, {0, 1, 0.5L, 2, 1, 3});
  const TSplineWork down = SplineThrough({6, 4, 3.5L, 2, 1, 0}, {3, 1, 2, 0.5L, 1, 0});
  ASSERT_TRUE(down.Valid);
  for (Extended u = 0; u <= 6; u += 0.37L)
    EXPECT_NEAR(double(EvaluateSpline(down, u)), double(EvaluateSpline(up, u)), 1E-15) << double(u);
  // Equal first abscissas would divide by zero: no coefficients, so the
  // drawing joins the points straight instead.
  EXPECT_FALSE(SplineThrough({1, 1, 2}, {0, 5, 1}).Valid);
  EXPECT_FALSE(SplineThrough({0, 1, 1, 2}, {0, 5, 1, 2}).Valid);
  EXPECT_FALSE(SplineThrough({4}, {1}).Valid);
}

TEST(PlotSpline, LongCurvesAreThinnedByXBinsKeepingBothEnds) {
  // 500 points whose X run through 0 .. 499 in a scrambled order (37 is
  // prime to 500), so the smallest and largest X sit in the middle.
  TPlotLineRecord curve;
  curve.NPoints = 500;
  for (int i = 0; i < 500; ++i) {
    curve.XValues.push_back((i * 37 + 11) % 500);
    curve.YValues.push_back(i);
  }
  TSplineWork work;
  PrepareSplinePoints(curve, work);
  ASSERT_LE(work.X.size(), 201u);
  EXPECT_GE(work.X.size(), 150u);
  EXPECT_EQ(work.X.front(), 0);
  EXPECT_EQ(work.X.back(), 499);
  // Each point keeps its own Y: x = (37 i + 11) mod 500 for the i kept.
  for (size_t k = 0; k < work.X.size(); ++k) {
    const int i = static_cast<int>(work.Y[k]);
    EXPECT_EQ(work.X[k], (i * 37 + 11) % 500);
    if (k > 0) {
      EXPECT_LT(work.X[k - 1], work.X[k]);
    }
  }
  EXPECT_TRUE(work.Valid);

  // 200 points are kept whole.
  curve.NPoints = 200;
  curve.XValues.resize(200);
  curve.YValues.resize(200);
  PrepareSplinePoints(curve, work);
  EXPECT_EQ(work.X.size(), 200u);
}

TEST(PlotSpline, LogAxesRunThroughTheLogarithms) {
  // y = 1 + log10 x on a log X axis: a straight line in the work
  // coordinates, which the spline reproduces exactly.
  TPlotLineRecord curve;
  curve.NPoints = 4;
  curve.XValues = {1, 10, 100, 1000};
  curve.YValues = {1, 2, 3, 4};
  curve.XLog = 1;
  TSplineWork work;
  PrepareSplinePoints(curve, work);
  ASSERT_EQ(work.X.size(), 4u);
  EXPECT_NEAR(double(work.X[2]), 2.0, 1E-7);
  EXPECT_NEAR(double(EvaluateSpline(work, 1.5L)), 2.5, 1E-6);  // at x = 10^1.5
  // And Y in logarithms on a log Y axis.
  curve.XLog = 0;
  curve.YLog = 1;
  curve.YValues = {10, 100, 1000, 10000};
  PrepareSplinePoints(curve, work);
  EXPECT_NEAR(double(work.Y[3]), 4.0, 1E-7);
}

}  // namespace
}  // namespace voq
