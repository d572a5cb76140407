#include "plotcalc/xyz_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/calc_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

// A curve over the given axis ranges.
TPlotLineRecord GridCurve(Extended xMin, Extended xMax, Extended yMin, Extended yMax, uint8_t kind = 4) {
  TPlotLineRecord c;
  c.XMin = xMin;
  c.XMax = xMax;
  c.YMin = yMin;
  c.YMax = yMax;
  c.CurveKind = kind;
  return c;
}

// z = x^2 + y^2 on the 5 x 5 lattice 0, 0.5, ..., 2.
TXyzPoints SquaresLattice() {
  TXyzPoints p;
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) {
      const Extended x = i * 0.5L;
      const Extended y = j * 0.5L;
      p.X.push_back(x);
      p.Y.push_back(y);
      p.Z.push_back(x * x + y * y);
    }
  }
  return p;
}

class GridProgressLog : public TGridProgress {
 public:
  void SetProgress(int32_t percent) override {
    percents.push_back(percent);
    if (abortAt >= 0 && int32_t(percents.size()) >= abortAt) aborted = true;
  }
  void ProcessMessages() override { ++pumps; }
  bool Aborted() const override { return aborted; }
  std::vector<int32_t> percents;
  int32_t abortAt = -1;
  int pumps = 0;
  bool aborted = false;
};

class XyzGridTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearCalcError(); }
  void TearDown() override { ClearCalcError(); }
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
};

TEST_F(XyzGridTest, GridNodesMatchAnIndependentMultiquadricInterpolant) {
  // Reference values: scipy.interpolate.RBFInterpolator(kernel="multiquadric",
  // epsilon=1/sqrt(0.02), degree=-1) on the coordinates scaled to 0..1
  // (scipy's multiquadric is -sqrt(1 + (eps r)^2) = -sqrt(c + r^2)/sqrt(c),
  // the same interpolant), z = x^2 + y^2 on the 5 x 5 lattice 0..2.
  const struct {
    uint8_t kind;
    int32_t n;
    int r, c;
    double expected;
  } cases[] = {
      {5, 50, 15, 35, 2.31771160},   // bands at resolution 41: x = 0.6, y = 1.4
      {4, 100, 55, 15, 1.27586168},  // lines at resolution 41: x = 1.1, y = 0.3
  };
  for (const auto& k : cases) {
    EXPECT_EQ(GridSizeFor(k.kind, 41, 41), k.n);
    TXyzPoints points = SquaresLattice();
    const TPlotLineRecord curve = GridCurve(0, 2, 0, 2, k.kind);
    ASSERT_TRUE(ThinPoints(points, curve, 41));
    ASSERT_EQ(points.Count(), 25) << "25 points are far below the thinning threshold";
    TXyzGrid grid;
    Extended cmin = 0, cmax = 0;
    ASSERT_TRUE(ComputeGrid(points, curve, 1.0L / 50, k.n, grid, nullptr, cmin, cmax, 0, 0, nullptr));
    ASSERT_EQ(grid.size(), size_t(k.n + 1));
    EXPECT_NEAR(double(grid[size_t(k.r)][size_t(k.c)]), k.expected, 1e-9 * k.expected) << int(k.kind);
    // A lattice node is reproduced exactly (the interpolant passes through the data).
    EXPECT_NEAR(double(grid[size_t(k.n)][size_t(k.n)]), 8.0, 1e-9);
  }
}

TEST_F(XyzGridTest, WithoutSmoothingTheInterpolantPassesThroughEveryPoint) {
  // 30 distinct pseudo-random points (a fixed linear congruential sequence).
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return Extended((seed >> 8) & 0xFFFF) / 65535;
  };
  TXyzPoints points;
  for (int i = 0; i < 30; ++i) {
    const Extended x = 10 * next();
    const Extended y = -5 + 5 * next();
    points.X.push_back(x);
    points.Y.push_back(y);
    points.Z.push_back(std::sin(x) + y * y);
  }
  const TXyzPoints original = points;
  const TPlotLineRecord curve = GridCurve(0, 10, -5, 0);
  TRbfMatrix a(30, std::vector<double>(30));
  std::vector<double> w(30);
  Extended cmin = 0, cmax = 0;
  BuildRbfSystem(points, curve, 0, a, w, nullptr, cmin, cmax, 0, 0);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(a[size_t(i)][size_t(i)], 0.0) << "c = 0 gives a zero diagonal";
  SolveRbfSystem(a, w, nullptr, nullptr);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  for (size_t i = 0; i < 30; ++i) {
    EXPECT_NEAR(EvaluateRbf(points, w, 0, points.X[i], points.Y[i]), double(original.Z[i]), 1e-9) << i;
  }
}

TEST_F(XyzGridTest, GridSizeFollowsKindAndResolution) {
  const struct {
    uint8_t kind;
    int32_t position;
    int32_t n;
  } cases[] = {{4, 41, 100}, {5, 41, 50}, {4, 20, 74}, {5, 20, 39}, {6, 20, 100}, {6, 41, 100}, {4, 30, 86}};
  for (const auto& c : cases) EXPECT_EQ(GridSizeFor(c.kind, c.position, 41), c.n) << int(c.kind) << " " << c.position;
}

TEST_F(XyzGridTest, ThinningStartsAtTheSquareOfTheBinCountLessSix) {
  // Position 40: 1593 points are solved directly, 1594 are thinned to one
  // point per occupied bin of a 40 x 40 lattice (here the 40 bins of the
  // lowest row of bins; every other point shares bin (1, 1)).
  const struct {
    int count;
    int kept;
  } cases[] = {{1593, 1593}, {1594, 40}};
  for (const auto& k : cases) {
    TXyzPoints points;
    for (int i = 0; i < k.count; ++i) {
      points.X.push_back(i < 40 ? (i + 0.5L) / 40 : 0.001L);
      points.Y.push_back(i < 40 ? 0.5L / 40 : 0.001L);
      points.Z.push_back(i);
    }
    ASSERT_TRUE(ThinPoints(points, GridCurve(0, 1, 0, 1), 40));
    EXPECT_EQ(points.Count(), k.kept) << k.count;
  }
  // Position 41 thins on 40 bins too.
  TXyzPoints many;
  for (int i = 0; i < 1594; ++i) {
    many.X.push_back(0.001L);
    many.Y.push_back(i < 40 ? (i + 0.5L) / 40 : 0.001L);
    many.Z.push_back(i);
  }
  ASSERT_TRUE(ThinPoints(many, GridCurve(0, 1, 0, 1), 41));
  EXPECT_EQ(many.Count(), 40);
}

TEST_F(XyzGridTest, ThinningKeepsTheFirstPointOfEachBinInBinOrder) {
  TXyzPoints points;
  auto add = [&points](Extended x, Extended y, Extended z) {
    points.X.push_back(x);
    points.Y.push_back(y);
    points.Z.push_back(z);
  };
  // 20 points in bins (ix, 1), ix = 20 .. 1, listed from the right.
  for (int ix = 20; ix >= 1; --ix) add((ix - 0.5L) / 20, 0.01L, ix);
  add(0.99L / 20, 0.01L, -1);   // bin (1, 1) again: dropped, the first stays
  add(1.0L, 0.5L, -2);          // exactly at XMax: bin 21, dropped
  add(0.5L, 1.0L, -3);          // exactly at YMax: dropped
  add(-0.5L / 20, 0.5L, -4);    // less than a bin below XMin: truncated into bin 1
  add(-1.5L / 20, 0.5L, -5);    // more than a bin below: dropped
  while (points.Count() < 20 * 20 - 6) add(0.3L, 0.3L, -6);  // fills one bin up to the threshold
  ASSERT_TRUE(ThinPoints(points, GridCurve(0, 1, 0, 1), 20));
  ASSERT_EQ(points.Count(), 22);
  // Bin order: x outer, y inner. Bin (1, 1) keeps z = 1 (the first there),
  // bin (1, 11) the point just below XMin.
  EXPECT_EQ(points.Z[0], 1);
  EXPECT_EQ(points.Z[1], -4);
  EXPECT_EQ(points.Z[2], 2);
  for (const Extended z : points.Z) {
    EXPECT_NE(z, -1);
    EXPECT_NE(z, -2);
    EXPECT_NE(z, -3);
    EXPECT_NE(z, -5);
  }
}

TEST_F(XyzGridTest, ThinningToFewerThanTwentyBinsIsNotEnoughData) {
  TXyzPoints points;
  for (int i = 0; i < 1600; ++i) {
    points.X.push_back(0.5L);
    points.Y.push_back(0.5L);
    points.Z.push_back(i);
  }
  EXPECT_FALSE(ThinPoints(points, GridCurve(0, 1, 0, 1), 40));
  EXPECT_EQ(CoreState.CalcErrorCode, 100);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "There is not enough data to prepare the contour plot.");
}

// A table of `columns` numbered columns of `rows` rows, cell (row k, column j) = 10 j + k.
TXyzTable BlockTable(int columns, int rows) {
  TXyzTable t;
  t.Kind = 2;
  t.Rows = rows;
  for (int j = 1; j <= columns; ++j) {
    TXyzColumn c;
    c.ColumnNumber = j;
    c.Name = "Column" + std::to_string(j);
    for (int k = 1; k <= rows; ++k) c.Values.push_back(10 * j + k);
    t.Columns.push_back(c);
  }
  return t;
}

TEST_F(XyzGridTest, TableDataNeedTwentyCellsAndSpreadOverTheAxes) {
  const struct {
    int columns, rows;
    bool ok;
  } cases[] = {{4, 4, false}, {4, 5, true}, {5, 4, true}, {2, 9, false}};
  for (const auto& k : cases) {
    platform.alerts.clear();
    ClearCalcError();
    const TXyzTable table = BlockTable(k.columns, k.rows);
    TPlotLineRecord curve = GridCurve(0, 3, 100, 200);
    curve.FirstRow = 1;
    curve.LastRow = int16_t(k.rows);
    TXyzReadSetup setup;
    setup.Curve = &curve;
    setup.FirstColumn = 1;
    setup.LastColumn = k.columns;
    TXyzPoints points;
    EXPECT_EQ(ReadTableGrid(table, setup, points), k.ok) << k.columns << " x " << k.rows;
    if (!k.ok) {
      EXPECT_EQ(CoreState.CalcErrorCode, 100);
      ASSERT_EQ(platform.alerts.size(), 1u);
      EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
      continue;
    }
    ASSERT_EQ(points.Count(), k.columns * k.rows);
    // Column j at XMin + (j - 1)/(columns - 1) of the range, row k likewise on y.
    EXPECT_EQ(points.X[0], 0);
    EXPECT_EQ(points.Y[0], 100);
    EXPECT_EQ(points.Z[0], 11);
    EXPECT_EQ(points.X.back(), 3);
    EXPECT_EQ(points.Y.back(), 200);
    EXPECT_EQ(points.Z.back(), 10 * k.columns + k.rows);
    EXPECT_NEAR(double(points.X[size_t(k.rows)]), 3.0 / (k.columns - 1), 1e-15);
  }
}

TEST_F(XyzGridTest, LogarithmicTableColumnsAreEvenInDecades) {
  const TXyzTable table = BlockTable(5, 4);
  TPlotLineRecord curve = GridCurve(1, 10000, 0, 1, 6);
  curve.XLog = 1;
  curve.FirstRow = 1;
  curve.LastRow = 4;
  TXyzReadSetup setup;
  setup.Curve = &curve;
  setup.FirstColumn = 1;
  setup.LastColumn = 5;
  TXyzPoints points;
  ASSERT_TRUE(ReadTableGrid(table, setup, points));
  // Columns at 1, 10, 100, 1000, 10000; a 3-D plot then works in log10 x.
  EXPECT_NEAR(double(points.X[4]), 10.0, 1e-12);
  EXPECT_NEAR(double(points.X[8]), 100.0, 1e-10);
  LogarithmicSurfaceAxes(curve, points);
  EXPECT_NEAR(double(curve.XMax), 4.0, 1e-15);
  EXPECT_NEAR(double(points.X[4]), 1.0, 1e-15);
  EXPECT_NEAR(double(points.X[8]), 2.0, 1e-15);
}

TEST_F(XyzGridTest, PointsAtOrBelowZeroLeaveALogarithmicSurface) {
  TXyzPoints points;
  for (const Extended x : {100.0L, 0.0L, -5.0L, 1000.0L}) {
    points.X.push_back(x);
    points.Y.push_back(2);
    points.Z.push_back(x);
    points.Colour.push_back(-x);
  }
  TPlotLineRecord curve = GridCurve(10, 10000, 1, 3, 6);
  curve.XLog = 1;
  LogarithmicSurfaceAxes(curve, points);
  ASSERT_EQ(points.Count(), 2);
  EXPECT_NEAR(double(points.X[0]), 2.0, 1e-15);
  EXPECT_NEAR(double(points.X[1]), 3.0, 1e-15);
  EXPECT_EQ(points.Y, (std::vector<Extended>{2, 2})) << "a linear y stays as it was";
  EXPECT_EQ(points.Colour, (std::vector<Extended>{-100, -1000}));
  EXPECT_NEAR(double(curve.XMin), 1.0, 1e-15);
  EXPECT_NEAR(double(curve.XMax), 4.0, 1e-15);
  EXPECT_EQ(curve.YMax, 3);
  // Contour lines and bands keep linear coordinates.
  TXyzPoints flat;
  flat.X = {-1};
  flat.Y = {1};
  flat.Z = {0};
  TPlotLineRecord lines = GridCurve(10, 100, 0, 1, 4);
  lines.XLog = 1;
  LogarithmicSurfaceAxes(lines, flat);
  EXPECT_EQ(flat.Count(), 1);
  EXPECT_EQ(lines.XMin, 10);
}

TEST_F(XyzGridTest, ColumnTriplesReportBlanksMissingColumnsAndKeepRowOrder) {
  TXyzTable table = BlockTable(3, 6);
  table.Columns[2].Values[2] = BlankValue;  // row 3 of column 3
  TPlotLineRecord curve = GridCurve(0, 1, 0, 1);
  curve.FirstRow = 2;
  curve.LastRow = 5;
  TXyzReadSetup setup;
  setup.Curve = &curve;
  setup.XSource = 1;
  setup.YSource = 2;
  setup.ZSource = 3;
  setup.RowOffset = 1;  // the Arrays table numbering from 0: row 3 is "row 2"
  TXyzPoints points;
  EXPECT_FALSE(ReadColumnTriples(table, setup, points));
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Missing data in row 2");
  EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
  EXPECT_EQ(points.Count(), 0);

  setup.ZSource = 9;  // no such column
  EXPECT_FALSE(ReadColumnTriples(table, setup, points));
  ASSERT_EQ(platform.alerts.size(), 2u);
  EXPECT_EQ(platform.alerts[1].text, "Error 1001:  Please report this error to Brelvin Software.");
  EXPECT_EQ(platform.alerts[1].kind, kAlertWarningOk);

  setup.ZSource = 2;
  ASSERT_TRUE(ReadColumnTriples(table, setup, points));
  ASSERT_EQ(points.Count(), 4);
  EXPECT_EQ(points.X[0], 12);
  EXPECT_EQ(points.Z[3], 25);
}

TEST_F(XyzGridTest, ZeroRowIsSingularButDuplicatePointsAreNot) {
  TRbfMatrix a = {{1, 2}, {0, 0}};
  std::vector<int16_t> pivots(2);
  LuDecompose(a, pivots, nullptr);
  EXPECT_EQ(CoreState.CalcErrorCode, 384);
  ClearCalcError();
  // Two points at one place give two equal rows: the zero pivot becomes
  // 1E-20 and the solution goes on without an error.
  TXyzPoints points;
  for (int i = 0; i < 3; ++i) {
    points.X.push_back(i == 2 ? 1 : 0);
    points.Y.push_back(0);
    points.Z.push_back(i);
  }
  TRbfMatrix m(3, std::vector<double>(3));
  std::vector<double> w(3);
  Extended cmin = 0, cmax = 0;
  BuildRbfSystem(points, GridCurve(0, 1, 0, 1), 0.02L, m, w, nullptr, cmin, cmax, 0, 0);
  SolveRbfSystem(m, w, nullptr, nullptr);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(XyzGridTest, ProgressRunsEveryEleventhRowAndAbortStopsTheGrid) {
  TXyzPoints points = SquaresLattice();  // n = 25
  GridProgressLog log;
  TXyzGrid grid;
  Extended cmin = 0, cmax = 0;
  ASSERT_TRUE(ComputeGrid(points, GridCurve(0, 2, 0, 2), 0.02L, 4, grid, nullptr, cmin, cmax, 0, 0, &log));
  // Scaling: rows 11 and 22 -> round(20/25 * 11) = 9, round(20/25 * 22) =
  // 18; the count of 3 carries into the elimination: columns 8 and 19 ->
  // 20 + round(70/25 * 8) = 42, 20 + round(70/25 * 19) = 73; back
  // substitution rows 15 and 4 -> 90 + (126 - 15) div 25 = 94, 90 + 122
  // div 25 = 94; the 5 grid rows 95 + round(5 r / 4), halves to even: 95,
  // 96, 97, 99, 100.
  const std::vector<int32_t> expected = {9, 18, 42, 73, 94, 94, 95, 96, 97, 99, 100};
  EXPECT_EQ(log.percents, expected);
  EXPECT_GE(log.pumps, 1);

  // Abort at the first update (during the factorisation): no grid, no message.
  TXyzPoints again = SquaresLattice();
  GridProgressLog aborting;
  aborting.abortAt = 1;
  EXPECT_FALSE(ComputeGrid(again, GridCurve(0, 2, 0, 2), 0.02L, 4, grid, nullptr, cmin, cmax, 0, 0, &aborting));
  EXPECT_EQ(aborting.percents.size(), 2u) << "the scaling pass ends its update; elimination stops at its first column";
  EXPECT_TRUE(platform.alerts.empty());
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(XyzGridTest, SurfaceColoursAreNormalisedWithTheColourRange) {
  TXyzPoints points = SquaresLattice();
  TRbfMatrix a(25, std::vector<double>(25));
  std::vector<double> z(25), colour(25);
  // No colour values: z with the z range (0..8) as colour range.
  Extended cmin = 0, cmax = 0;
  BuildRbfSystem(points, GridCurve(0, 2, 0, 2), 0, a, z, &colour, cmin, cmax, 0, 8);
  EXPECT_EQ(cmin, 0);
  EXPECT_EQ(cmax, 8);
  EXPECT_DOUBLE_EQ(colour[24], 1.0);
  EXPECT_DOUBLE_EQ(colour[1], 0.25 / 8);
  // An empty colour range: every colour 0.5.
  TXyzPoints flat = SquaresLattice();
  flat.Colour.assign(25, 3);
  cmin = cmax = 3;
  BuildRbfSystem(flat, GridCurve(0, 2, 0, 2), 0, a, z, &colour, cmin, cmax, 0, 8);
  for (const double v : colour) EXPECT_EQ(v, 0.5);
}

}  // namespace
}  // namespace voq
