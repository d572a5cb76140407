#include "plots/plot_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace voq {
namespace {

TDisplayFormat Fixed(int16_t digits) {
  TDisplayFormat format;
  format.Style = kStyleFixed;
  format.Digits = digits;
  return format;
}

// Expected scales worked by hand from the scaling rules: the step is the
// power of ten of the range (or a fifth or half of it), the range is rounded
// outward to whole steps, the first of 9..3 intervals that divides it
// evenly is taken, and empty end intervals are trimmed.
struct ScaleCase {
  const char* name;
  Extended dataMin, dataMax;
  bool log;
  Extended min, max;
  int32_t intervals;
  int32_t digits;
};

TEST(ScaleMinMax, HandWorkedScales) {
  const ScaleCase cases[] = {
      // step 100, 0..100, x = 10: 9, 8, 7, 6 leave a remainder, 5 fits.
      {"0..100", 0, 100, false, 0, 100, 5, 0},
      // step 10, 0..30, x = 30: 6 is the first count that fits.
      {"0..30", 0, 30, false, 0, 30, 6, 0},
      // step 1, 1..10, x = 90: 9 intervals of 1; r = round(log10(1)) = 0 gives 1 digit.
      {"1..10", 1, 10, false, 1, 10, 9, 1},
      // step 10 from 1..100 rounds down to 0: 0..100 in 5 intervals.
      {"1..100", 1, 100, false, 0, 100, 5, 0},
      // step 1/2 gives 0..0.5; trimming drops 0.45, 0.4, 0.35 and ends on
      // 0.3 with 6 intervals; r = round(log10(0.5 / 5)) = -1 gives 2 digits.
      {"0..0.3", 0, 0.3L, false, 0, 0.3L, 6, 2},
      // step 1 from 0.001..10 (d = trunc(log10(9.999)) = 0): 0..10, x = 10
      // fits 5 intervals of 2; r = round(log10(10 / 5)) = 0 gives 1 digit.
      {"0.001..10", 0.001L, 10, false, 0, 10, 5, 1},
      // Decades: 10^(-3 - 1) raised to 0.001, 10^4 lowered to 1000.
      {"log 0.003..200", 0.003L, 200, true, 0.001L, 1000, 5, 0},
      // L = 0 gives 10^-1, and 0.1 is not below 1 / 10.
      {"log 1..50", 1, 50, true, 0.1L, 100, 5, 0},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TAxisScale s = ScaleFromDataRange(c.dataMin, c.dataMax, c.log, Fixed(2));
    EXPECT_FALSE(s.NoData);
    EXPECT_NEAR(double(s.Min), double(c.min), 1E-12 * std::max(1.0, std::fabs(double(c.min))));
    EXPECT_NEAR(double(s.Max), double(c.max), 1E-12 * std::max(1.0, std::fabs(double(c.max))));
    EXPECT_EQ(s.Intervals, c.intervals);
    EXPECT_EQ(s.Digits, c.digits);
  }
}

TEST(ScaleMinMax, ZeroToHundredHasIntervalsOfTwenty) {
  const TAxisScale s = ScaleFromDataRange(0, 100, false, Fixed(3));
  EXPECT_EQ(s.Interval(), 20);
}

TEST(ScaleMinMax, FlatRangeKeepsTheDataAndFiveIntervals) {
  const TAxisScale s = ScaleFromDataRange(7, 7, false, Fixed(2));
  EXPECT_FALSE(s.NoData);
  EXPECT_EQ(s.Min, 7);
  EXPECT_EQ(s.Max, 7);
  EXPECT_EQ(s.Intervals, 5);
  EXPECT_EQ(s.Digits, 4);
}

TEST(ScaleMinMax, ScansAllRowsOfEveryColumnSkippingBlanks) {
  const std::vector<Extended> a = {BlankValue, 3, 12, BlankValue};
  const std::vector<Extended> b = {-4, BlankValue, 8, 99};
  Extended lo = 0, hi = 0;
  ScanDataRange({&a, &b}, 3, lo, hi);  // row 4 (99) lies past the row count
  EXPECT_EQ(lo, -4);
  EXPECT_EQ(hi, 12);

  const std::vector<Extended> blanks = {BlankValue, BlankValue};
  const TAxisScale s = ScaleMinMax({&blanks}, 2, false, Fixed(2));
  EXPECT_TRUE(s.NoData);
}

// A column whose two values lie one unit in the last place apart at a large
// magnitude: the step is below half the spacing of representable values
// there, so rounding outward by steps cannot move. The scale must still come
// back: the data range itself is then the scale.
TEST(ScaleMinMax, NeighbouringLargeValuesReturn) {
  const Extended huge = 1E40L;
  const Extended pairs[][2] = {
      {huge, std::nextafter(huge, 2 * huge)},
      {5E30L, std::nextafter(5E30L, 1E31L)},
      {std::nextafter(7.5E30L, 0.0L), 7.5E30L},
  };
  for (const auto& p : pairs) {
    const TAxisScale s = ScaleFromDataRange(p[0], p[1], false, Fixed(2));
    EXPECT_EQ(s.Min, p[0]);
    EXPECT_EQ(s.Max, p[1]);
    EXPECT_EQ(s.Intervals, 5);  // no count of 9..3 divides the range evenly
  }
}

TEST(ScaleMinMax, InfiniteDataDoesNotFail) {
  const TAxisScale s = ScaleFromDataRange(0, InfinityValue, false, Fixed(2));
  EXPECT_EQ(s.Intervals, 5);
  const TAxisScale l = ScaleFromDataRange(1, InfinityValue, true, Fixed(2));
  EXPECT_EQ(l.Intervals, 5);
}

}  // namespace
}  // namespace voq
