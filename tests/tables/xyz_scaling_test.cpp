#include "plotcalc/xyz_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plotcalc/xyz_grid.h"

namespace voq {
namespace {

xyz::TColumnRange RangeOf(Extended min, Extended max) {
  xyz::TColumnRange r;
  r.Found = true;
  r.Min = min;
  r.Max = max;
  return r;
}

TEST(XyzScaling, LinearAxesRoundOutwardToWholeSteps) {
  // Hand-computed from the rounding rules: step g = 10^trunc(log10 span)
  // (a fifth or a half of it for a small span), the ends rounded outward,
  // then end intervals without data dropped.
  const struct {
    Extended min, max;
    Extended axisMin, axisMax;
    int32_t intervals;
    int32_t digits;
  } cases[] = {
      // 3..47: g = 10, 0..50; tightening moves neither end, 5 intervals.
      {3, 47, 0, 50, 5, 0},
      // 0.13..0.87: g = 1, 0..1 in 5, digits 1 - round(log10 0.2) = 2;
      // tightened to 0.1..0.9 (8 intervals of 0.1).
      {0.13L, 0.87L, 0.1L, 0.9L, 8, 2},
      // -20..20: g = 10, 8 intervals of 5 (neither end interval is empty).
      {-20, 20, -20, 20, 8, 0},
  };
  for (const auto& c : cases) {
    const xyz::TAxisScale s = xyz::ScaleMinMax(RangeOf(c.min, c.max), false);
    EXPECT_FALSE(s.NoData);
    EXPECT_NEAR(double(s.Min), double(c.axisMin), 1e-15) << double(c.min);
    EXPECT_NEAR(double(s.Max), double(c.axisMax), 1e-15) << double(c.min);
    EXPECT_EQ(s.Intervals, c.intervals) << double(c.min);
    EXPECT_TRUE(s.DigitsChosen);
    EXPECT_EQ(s.Digits, c.digits) << double(c.min);
  }
  EXPECT_NEAR(double(xyz::ScaleMinMax(RangeOf(3, 47), false).Interval()), 10.0, 1e-15);
}

TEST(XyzScaling, LogarithmicAxesTakeWholeDecades) {
  const xyz::TAxisScale s = xyz::ScaleMinMax(RangeOf(0.5L, 500), true);
  EXPECT_NEAR(double(s.Min), 0.1, 1e-17);
  EXPECT_NEAR(double(s.Max), 1000.0, 1e-12);
  EXPECT_EQ(s.Intervals, 5);
  EXPECT_EQ(s.Digits, 0);
  // Data at or below zero: the minimum keeps falling by tens to 0, which
  // the dialog's OK then refuses for a logarithmic axis.
  const xyz::TAxisScale z = xyz::ScaleMinMax(RangeOf(-3, 40), true);
  EXPECT_EQ(z.Min, 0);
  EXPECT_NEAR(double(z.Max), 100.0, 1e-12);
}

TEST(XyzScaling, FlatEmptyAndHugeRanges) {
  const xyz::TAxisScale none = xyz::ScaleMinMax(xyz::TColumnRange{}, false);
  EXPECT_TRUE(none.NoData);
  // All values equal: 5 intervals of nothing, the value at both ends, no digits chosen.
  const xyz::TAxisScale flat = xyz::ScaleMinMax(RangeOf(2.5L, 2.5L), false);
  EXPECT_FALSE(flat.NoData);
  EXPECT_EQ(flat.Min, 2.5L);
  EXPECT_EQ(flat.Max, 2.5L);
  EXPECT_EQ(flat.Intervals, 5);
  EXPECT_EQ(flat.Interval(), 0);
  EXPECT_FALSE(flat.DigitsChosen);
  // 1E40 and the next representable value: the rounding must end, and the
  // axis still holds both values.
  const Extended big = 1E40L;
  const Extended next = std::nextafter(big, 2 * big);
  const xyz::TAxisScale huge = xyz::ScaleMinMax(RangeOf(big, next), false);
  EXPECT_LE(huge.Min, big);
  EXPECT_GE(huge.Max, next);
  // A span of the blank value is left as found.
  const xyz::TAxisScale blank = xyz::ScaleMinMax(RangeOf(-BlankValue / 2, BlankValue / 2), false);
  EXPECT_EQ(blank.Intervals, 5);
}

TEST(XyzScaling, IntervalCountTakesTheFirstWholeDivisor) {
  const struct {
    Extended range, step;
    int32_t n;
  } cases[] = {{50, 10, 5}, {9, 1, 9}, {0.8L, 1, 8}, {7, 1, 7}, {11, 1, 5}, {0, 1, 5}, {3, 0, 5}, {6, 1, 6}};
  for (const auto& c : cases) EXPECT_EQ(xyz::ChooseIntervalCount(c.range, c.step), c.n) << double(c.range);
}

TEST(XyzScaling, TighteningDropsEmptyEndIntervals) {
  Extended min = 0, max = 100;
  int32_t n = 5;
  // Data 21..58 (by hand): 10 intervals of 10; the top comes down 90, 80,
  // 70, 65, 60 and the bottom up 10, 20 before neither end can move.
  xyz::TightenAxisEnds(min, max, n, 21, 58);
  EXPECT_NEAR(double(min), 20.0, 1e-12);
  EXPECT_NEAR(double(max), 60.0, 1e-12);
}

TEST(XyzScaling, ColumnRangeOverOneOrAllColumns) {
  TXyzTable t;
  t.Kind = 2;
  t.Rows = 3;
  TXyzColumn a;
  a.ColumnNumber = 1;
  a.Format = TDisplayFormat{kStyleFixed, 2};
  a.Values = {5, BlankValue, -1};
  TXyzColumn b;
  b.ColumnNumber = 2;
  b.Values = {BlankValue, 40, BlankValue, 999};  // the 4th row is past the table
  t.Columns = {a, b};
  const xyz::TColumnRange one = xyz::FindColumnRange(t, 1);
  EXPECT_TRUE(one.Found);
  EXPECT_EQ(one.Min, -1);
  EXPECT_EQ(one.Max, 5);
  EXPECT_EQ(one.Format.Style, kStyleFixed);
  EXPECT_EQ(one.Format.Digits, 2);
  const xyz::TColumnRange all = xyz::FindColumnRange(t, kAllColumnsSource);
  EXPECT_EQ(all.Min, -1);
  EXPECT_EQ(all.Max, 40);
  const xyz::TColumnRange missing = xyz::FindColumnRange(t, 7);
  EXPECT_FALSE(missing.Found);
  EXPECT_EQ(missing.Format.Style, kStyleFixed);
  EXPECT_EQ(missing.Format.Digits, 3);
}

// While a macro plays, the column scaled follows the current source: its
// place in the parametric column order (variables 7, 3, 9 in that order),
// the variable's own place (x first, colour fourth) when the table lacks
// it, and the column number minus 1 in the other tables.
TEST(XyzScaling, PlayingMacroTakesTheColumnOfTheCurrentSource) {
  const std::vector<int32_t> order = {0, 7, 3, 9};
  struct Case {
    bool Parametric;
    int32_t Source;
    int32_t Variable;
    int32_t Index;
  };
  for (const Case& c : {Case{true, 7, 2, 0}, Case{true, 3, 1, 1}, Case{true, 9, 4, 2}, Case{true, 5, 1, 0},
                        Case{true, 5, 2, 1}, Case{true, 0, 3, 2}, Case{true, 5, 4, 3}, Case{false, 4, 1, 3},
                        Case{false, 1, 3, 0}}) {
    EXPECT_EQ(xyz::PlayingItemIndex(c.Parametric, c.Source, c.Variable, order), c.Index)
        << c.Parametric << " " << c.Source << " " << c.Variable;
  }
}

}  // namespace
}  // namespace voq
