// The 3-D panel's limit dialogs, Qt-free: captions, the values shown for a
// sampling range and the range set back. Expected values are hand
// calculations from the dialogs' formulas, written beside each case.
#include <gtest/gtest.h>

#include "plots/surface_limits.h"

namespace voq {
namespace {

// x data 0..4, y 0..2, z 0..10 (elements 2, 3 and 4 of the arrays).
TPlotLineRecord RangeCurve() {
  TPlotLineRecord c;
  c.CurveKind = kSurfaceCurveKind;
  c.XValues.assign(29, 0);
  c.YValues.assign(29, 0);
  c.XValues[0] = 2, c.YValues[0] = 2;
  c.XValues[1] = 0, c.XValues[2] = 4;
  c.YValues[1] = 0, c.YValues[2] = 2;
  c.XValues[3] = 0, c.YValues[3] = 10;
  c.XName = "T";
  c.YName = "P";
  c.ZName = "h";
  return c;
}

TEST(SurfaceLimits, Captions) {
  const TPlotLineRecord c = RangeCurve();
  EXPECT_EQ(LimitCaption(TLimitKind::Scale, 0, c), "Scale limits for T (X-axis)");
  EXPECT_EQ(LimitCaption(TLimitKind::Scale, 1, c), "Scale limits for P (Y-axis)");
  EXPECT_EQ(LimitCaption(TLimitKind::Grid, 0, c), "Grid limits for T (X-axis)");
  EXPECT_EQ(LimitCaption(TLimitKind::Grid, 1, c), "Grid limits for P (Y-axis)");
  EXPECT_EQ(LimitCaption(TLimitKind::Grid, 2, c), "");  // the z plane's dialog has none
}

TEST(SurfaceLimits, ShownValuesAndTheRangeSetBack) {
  const TPlotLineRecord c = RangeCurve();
  struct Case {
    TLimitKind kind;
    int axis;
    float min, max;        // the sampling range
    double shownMin, shownMax;
  } cases[] = {
      // Scale: lo + (min + 1) / 2 (hi - lo), hi + (max - 1) / 2 (hi - lo).
      {TLimitKind::Scale, 0, -1, 1, 0, 4},        // the whole x range
      {TLimitKind::Scale, 0, -0.5f, 0.5f, 1, 3},  // 0 + 0.25 * 4, 4 - 0.25 * 4
      {TLimitKind::Scale, 1, -0.5f, 0.5f, 0.5, 1.5},
      // Grid: lo + (min + 1)(hi - lo), hi + (max - 1)(hi - lo).
      {TLimitKind::Grid, 2, -1, 1, 0, 10},
      {TLimitKind::Grid, 2, -0.75f, 0.5f, 2.5, 5},  // 0.25 * 10, 10 - 0.5 * 10
      {TLimitKind::Grid, 0, -1, 0.75f, 0, 3},       // 4 - 0.25 * 4
  };
  for (const Case& t : cases) {
    TGLSamplingScale scale(static_cast<TGLUpdateAbleObject*>(nullptr));
    scale.SetMin(t.min);
    scale.SetMax(t.max);
    Extended min = 0, max = 0;
    ASSERT_TRUE(LimitsShown(t.kind, t.axis, c, scale, min, max));
    EXPECT_NEAR(double(min), t.shownMin, 1e-6) << t.axis;
    EXPECT_NEAR(double(max), t.shownMax, 1e-6) << t.axis;
    // OK on the values shown gives the range back.
    TGLSamplingScale back(static_cast<TGLUpdateAbleObject*>(nullptr));
    ASSERT_TRUE(SetLimits(t.kind, t.axis, c, min, max, back));
    EXPECT_NEAR(back.Min, t.min, 1e-6);
    EXPECT_NEAR(back.Max, t.max, 1e-6);
  }
  // Typed values: x 1..3 on the scale: (1 - 0) * 2 / 4 - 1 = -0.5 and 0.5.
  TGLSamplingScale scale(static_cast<TGLUpdateAbleObject*>(nullptr));
  ASSERT_TRUE(SetLimits(TLimitKind::Scale, 0, c, 1, 3, scale));
  EXPECT_FLOAT_EQ(scale.Min, -0.5f);
  EXPECT_FLOAT_EQ(scale.Max, 0.5f);
}

TEST(SurfaceLimits, NothingWithoutArraysOrRange) {
  TPlotLineRecord bare;
  bare.CurveKind = kSurfaceCurveKind;
  TGLSamplingScale scale(static_cast<TGLUpdateAbleObject*>(nullptr));
  scale.SetMin(-1);
  scale.SetMax(1);
  Extended min = 7, max = 7;
  EXPECT_FALSE(LimitsShown(TLimitKind::Scale, 0, bare, scale, min, max));
  EXPECT_FALSE(SetLimits(TLimitKind::Scale, 0, bare, 0, 1, scale));
  // A flat z range (X[4] = Y[4]) cannot take a value: the range stays.
  TPlotLineRecord flat = RangeCurve();
  flat.YValues[3] = 0;
  EXPECT_FALSE(SetLimits(TLimitKind::Grid, 2, flat, 0, 1, scale));
  EXPECT_FLOAT_EQ(scale.Min, -1);
  EXPECT_FLOAT_EQ(scale.Max, 1);
}

TEST(SurfaceLimits, FieldsAreReadMinFirst) {
  struct Case {
    const char* min;
    const char* max;
    int bad;  // 0 both numbers, else the first field that is not
  } cases[] = {{"1", "3", 0}, {"-2", "1E3", 0}, {"abc", "3", 1}, {"abc", "x", 1}, {"1", "", 2}, {"", "3", 1}};
  for (const Case& t : cases) {
    Extended min = 0, max = 0;
    EXPECT_EQ(ReadLimitFields(t.min, t.max, min, max), t.bad) << t.min << "|" << t.max;
    if (t.bad == 0) {
      EXPECT_LT(double(min), double(max));
    }
  }
}

}  // namespace
}  // namespace voq
