// The 3-D surface panel's Qt-free half. Every expected value below is a
// hand calculation from the panel's formulas, written beside the case.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/core_state.h"
#include "core/number_format.h"
#include "plots/surface_panel.h"

namespace voq {
namespace {

// A 2 x 2-interval surface: nine nodes at elements 21..29 (counted from 1),
// node (i, j) at 21 + 3 i + j. Heights X[k] = (k - 21) / 8, so node k's z is
// (k - 21) / 4 - 1; colours Y[k] = 0.25 everywhere but node 25 (0.5).
TPlotLineRecord GridCurve() {
  TPlotLineRecord c;
  c.CurveKind = kSurfaceCurveKind;
  c.XValues.assign(29, 0);
  c.YValues.assign(29, 0.25L);
  c.XValues[0] = 2, c.YValues[0] = 2;   // nx, ny
  c.XValues[1] = 0, c.XValues[2] = 4;   // x range
  c.YValues[1] = 0, c.YValues[2] = 2;   // y range
  c.XValues[3] = 0, c.YValues[3] = 10;  // z range
  c.XValues[10] = 100, c.YValues[10] = 200;  // colour quantity range
  for (int k = 21; k <= 29; ++k) c.XValues[size_t(k - 1)] = (k - 21) / 8.0L;
  c.YValues[24] = 0.5L;
  c.XName = "x";
  c.YName = "y";
  c.ZName = "z";
  c.ColorName = "z";
  return c;
}

TEST(SurfacePanel, HeightPicksTheNearestNodeClampedIntoTheGrid) {
  const TPlotLineRecord c = GridCurve();
  struct Case {
    float x, y;
    float z;  // (k - 21) / 4 - 1
  } cases[] = {
      {-1, -1, -1.0f},     // node (0, 0), k 21
      {1, 1, 1.0f},        // node (2, 2), k 29: the last node
      {0, 0, 0.0f},        // node (1, 1), k 25
      {1, -1, 0.5f},       // node (2, 0), k 27
      {-1, 1, -0.5f},      // node (0, 2), k 23
      {1.5f, 1.5f, 1.0f},  // i = round(2.5) = 3 clamped to 2
      {-3, -3, -1.0f},     // i = round(-2) clamped to 0
  };
  for (const Case& t : cases) {
    float z = 99;
    TColorVector color{};
    ASSERT_TRUE(SurfaceHeight(c, kChecked, 500, t.x, t.y, z, color));
    EXPECT_FLOAT_EQ(z, t.z) << t.x << "," << t.y;
  }
}

TEST(SurfacePanel, ColourFollowsTheColorBoxAndTheBar) {
  const TPlotLineRecord c = GridCurve();
  struct Case {
    uint8_t state;
    int32_t bar;
    float x, y;
    TColorVector color;
  } cases[] = {
      // Unchecked: bar / 1000 in all three, whatever the node: 500 is mid-grey.
      {kUnchecked, 500, -1, -1, {0.5f, 0.5f, 0.5f, 1}},
      {kUnchecked, 500, 0, 0, {0.5f, 0.5f, 0.5f, 1}},
      // Checked: red = 500 * 0.25 / 500 = 0.25, blue 0.75; at node 25 0.5 / 0.5.
      {kChecked, 500, -1, -1, {0.25f, 0, 0.75f, 1}},
      {kChecked, 500, 0, 0, {0.5f, 0, 0.5f, 1}},
      // Checked with the bar at 1000: red = 1000 * 0.25 / 500 = 0.5.
      {kChecked, 1000, -1, -1, {0.5f, 0, 0.5f, 1}},
      // Grayed: all three = the checked red.
      {kGrayed, 500, 0, 0, {0.5f, 0.5f, 0.5f, 1}},
  };
  for (const Case& t : cases) {
    float z = 0;
    TColorVector color{};
    ASSERT_TRUE(SurfaceHeight(c, t.state, t.bar, t.x, t.y, z, color));
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(color[i], t.color[i]) << int(t.state) << " " << i;
  }
}

TEST(SurfacePanel, HeightLeavesTheSampleWithoutUsableArrays) {
  TPlotLineRecord none;
  none.CurveKind = kSurfaceCurveKind;
  TPlotLineRecord onlyX = GridCurve();
  onlyX.YValues.clear();
  TPlotLineRecord shortArrays = GridCurve();  // says 2 x 2 but ends at node 25
  shortArrays.XValues.resize(25);
  for (const TPlotLineRecord* c : {&none, &onlyX}) {
    float z = 7;
    TColorVector color{0.1f, 0.2f, 0.3f, 1};
    EXPECT_FALSE(SurfaceHeight(*c, kChecked, 500, 0, 0, z, color));
    EXPECT_EQ(z, 7.0f);
    EXPECT_EQ(color, (TColorVector{0.1f, 0.2f, 0.3f, 1}));
  }
  float z = 7;
  TColorVector color{};
  EXPECT_TRUE(SurfaceHeight(shortArrays, kChecked, 500, 0, 0, z, color));  // node 25 is there
  EXPECT_FALSE(SurfaceHeight(shortArrays, kChecked, 500, 1, 1, z, color));  // node 29 is not
}

TEST(SurfacePanel, TrackBarFormulas) {
  // step = p / 100 * -0.02 + 0.025
  EXPECT_FLOAT_EQ(ResolutionStep(0), 0.025f);
  EXPECT_FLOAT_EQ(ResolutionStep(60), 0.013f);
  EXPECT_FLOAT_EQ(ResolutionStep(100), 0.005f);
  // scale = 10^(p / 10)
  EXPECT_FLOAT_EQ(ScaleFromPosition(-10), 0.1f);
  EXPECT_FLOAT_EQ(ScaleFromPosition(0), 1.0f);
  EXPECT_FLOAT_EQ(ScaleFromPosition(10), 10.0f);
  EXPECT_FLOAT_EQ(ScaleFromPosition(-5), 0.316227766f);  // 10^-0.5
  EXPECT_EQ(FocalLengthFor(100, true), 100.0f);
  EXPECT_EQ(FocalLengthFor(100, false), 10.0f);
  EXPECT_EQ(FocalLengthFor(15, false), 1.5f);
}

TEST(SurfacePanel, UpAndDownKeysZoomByFivePercentRounded) {
  struct Case {
    float from, up, down;
  } cases[] = {
      {100, 105, 95},  // 105; 100 / 1.05 = 95.24
      {105, 110, 100},  // 110.25; 100
      {10, 11, 10},     // 10.5 rounds up; 9.52
      {1, 1, 1},        // 1.05 and 0.95 both round to 1: the keys stop at 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FocalLengthUp(c.from), c.up) << c.from;
    EXPECT_EQ(FocalLengthDown(c.from), c.down) << c.from;
  }
  EXPECT_EQ(FocalLengthDown(FocalLengthUp(100)), 100.0f);
}

TEST(SurfacePanel, ResizeKeepsTheFocalLengthInProportionToTheDiagonal) {
  EXPECT_FLOAT_EQ(ResizedFocalLength(10, 300, 400, 600, 800), 20.0f);  // diagonal 500 -> 1000
  EXPECT_FLOAT_EQ(ResizedFocalLength(10, 300, 400, 400, 300), 10.0f);  // same diagonal
  EXPECT_EQ(ResizedFocalLength(10, 0, 0, 600, 800), 10.0f);           // no old size
  EXPECT_EQ(ResizedFocalLength(10, 600, 800, 0, 0), 10.0f);           // hidden viewer
}

TEST(SurfacePanel, PresetsPlaceTheCamera) {
  struct Case {
    TCameraPreset preset;
    TVector position;
  } cases[] = {
      {TCameraPreset::Front, {8.6f, 0, 1.008608f, 1}},
      {TCameraPreset::Side, {0.00029f, 0, 9.608f, 1}},
      {TCameraPreset::Top, {0, 8.608521f, 1.008608f, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(PresetCameraPosition(c.preset), c.position);
}

TEST(SurfacePanel, GridValueAndTrackBarMapBothWays) {
  // v = (p + 500) / 1000 * (hi - lo) + lo over x 0..4.
  EXPECT_DOUBLE_EQ(double(GridValueFromPosition(-500, 0, 4, false)), 0.0);
  EXPECT_DOUBLE_EQ(double(GridValueFromPosition(0, 0, 4, false)), 2.0);
  EXPECT_DOUBLE_EQ(double(GridValueFromPosition(500, 0, 4, false)), 4.0);
  EXPECT_DOUBLE_EQ(double(GridValueFromPosition(-250, 0, 4, false)), 1.0);
  // A log axis stores decades: 0..2 shows 10^1 = 10 in the middle.
  EXPECT_NEAR(double(GridValueFromPosition(0, 0, 2, true)), 10.0, 1e-12);

  struct Case {
    Extended value, lo, hi;
    bool log;
    std::optional<int32_t> position;
  } cases[] = {
      {1, 0, 4, false, -250},      // round(0.25 * 1000) - 500
      {2.0004L, 0, 4, false, 0},   // 500.1 rounds to 500
      {10, 0, 2, true, 0},         // log10(10) = 1, the middle of 0..2
      {100, 0, 2, true, 500},
      {9, 0, 4, false, 500},       // past the range: held at the end
      {-3, 0, 4, false, -500},
      {0, 0, 2, true, std::nullopt},   // no logarithm
      {-1, 0, 2, true, std::nullopt},
      {1, 3, 3, false, std::nullopt},  // a range of zero width
  };
  for (const Case& c : cases)
    EXPECT_EQ(GridPositionFromValue(c.value, c.lo, c.hi, c.log), c.position) << double(c.value);
}

TEST(SurfacePanel, LimitDialogConversions) {
  // x data 0..4, full sampling -1..1: the dialog shows the data range.
  EXPECT_DOUBLE_EQ(double(ScaleLimitShown(-1, 0, 4, false)), 0.0);
  EXPECT_DOUBLE_EQ(double(ScaleLimitShown(1, 0, 4, true)), 4.0);
  // Sampling -0.5..0.5: lo + 0.25 * 4 = 1 and hi - 0.25 * 4 = 3.
  EXPECT_DOUBLE_EQ(double(ScaleLimitShown(-0.5L, 0, 4, false)), 1.0);
  EXPECT_DOUBLE_EQ(double(ScaleLimitShown(0.5L, 0, 4, true)), 3.0);
  // Back: (1 - 0) * 2 / 4 - 1 = -0.5.
  EXPECT_DOUBLE_EQ(double(SamplingBoundFromLimit(1, 0, 4)), -0.5);
  EXPECT_DOUBLE_EQ(double(SamplingBoundFromLimit(3, 0, 4)), 0.5);
  // The grid planes' own scale: lo + (min + 1) * (hi - lo).
  EXPECT_DOUBLE_EQ(double(GridLimitShown(-1, 0, 4, false)), 0.0);
  EXPECT_DOUBLE_EQ(double(GridLimitShown(-0.5L, 0, 4, false)), 2.0);
}

TEST(SurfacePanel, CoordinateReadoutText) {
  TPlotLineRecord c = GridCurve();
  const int32_t savedDigits = CoreState.SignificantDigits;
  CoreState.SignificantDigits = 4;
  // Positions 0, 0: i = j = round(0.5 * 2) = 1, node 25; x = 2, y = 1,
  // z = 10 * X[25] = 10 * 0.5 = 5.
  EXPECT_EQ(SurfaceCoordinatesText(c, 0, 0, false, false), "at x=2 and y=1,   z=5");
  // A colour quantity of its own: (200 - 100) * Y[25] + 100 = 150.
  c.ColorName = "T";
  EXPECT_EQ(SurfaceCoordinatesText(c, 0, 0, false, false), "at x=2 and y=1,   z=5 and  T=150");
  // Position 500, -500: node (2, 0), k 27, X = 0.75: z = 7.5.
  EXPECT_EQ(SurfaceCoordinatesText(c, 500, -500, false, false), "at x=4 and y=0,   z=7.5 and  T=125");
  // Outside the grid (i = round(1.3 * 2) = 3 > 2): nothing.
  EXPECT_EQ(SurfaceCoordinatesText(c, 800, 0, false, false), "");
  TPlotLineRecord none;
  EXPECT_EQ(SurfaceCoordinatesText(none, 0, 0, false, false), "");
  CoreState.SignificantDigits = savedDigits;
}

TEST(SurfacePanel, PanelControlsReachTheScene) {
  TPlotScene scene;
  TSurfacePanelState p;
  p.Axes = kGrayed;
  p.Perspective = true;
  p.FocalLength = 120;
  p.Resolution = 60;
  p.ColorBar = 50;
  p.GridPlane = {true, false, true};
  p.GridPosition = {250, -500, 100};
  p.XGridLines = false;
  ApplyPanelToScene(p, scene);
  EXPECT_TRUE(scene.HeightField1->ShowAxes);  // grayed: axes without letters
  EXPECT_FALSE(scene.GLCamera1->ShowAxisLabels);
  EXPECT_EQ(scene.GLCamera1->CameraStyle, TGLCameraStyle::Perspective);
  EXPECT_EQ(scene.GLCamera1->FocalLength, 120.0f);
  EXPECT_FLOAT_EQ(scene.HeightField1->XSamplingScale.Step, 0.013f);
  EXPECT_FLOAT_EQ(scene.HeightField1->YSamplingScale.Step, 0.013f);
  EXPECT_FLOAT_EQ(scene.HeightField1->Material.FrontProperties.Diffuse.Color[0], 0.5f);  // 50 / 100
  EXPECT_FALSE(scene.XZGrid->Visible);
  EXPECT_FLOAT_EQ(scene.YZGrid->XSamplingScale.Origin, 0.5f);  // 250 / 500
  EXPECT_FLOAT_EQ(scene.XZGrid->YSamplingScale.Origin, -1.0f);
  EXPECT_FLOAT_EQ(scene.XYGrid->ZSamplingScale.Origin, 0.2f);
  EXPECT_FALSE(scene.HeightField1->XGridLines);
  EXPECT_TRUE(scene.HeightField1->YGridLines);

  p.Axes = kUnchecked;
  p.Perspective = false;
  ApplyPanelToScene(p, scene);
  EXPECT_FALSE(scene.HeightField1->ShowAxes);
  EXPECT_EQ(scene.GLCamera1->FocalLength, 12.0f);  // 120 / 10 for the orthogonal camera

  // The rebuild nudges the step down and back: it ends where it began.
  RebuildSurface(*scene.HeightField1);
  EXPECT_FLOAT_EQ(scene.HeightField1->XSamplingScale.Step, 0.013f);
}

TEST(SurfacePanel, WriteBackAndReadBackRoundTrip) {
  TPlotLineRecord curve = GridCurve();
  TPlotAxesRecord axes;
  axes.FirstCurve = &curve;
  TPlotScene shown;
  shown.GLCamera1->SetPosition(PresetCameraPosition(TCameraPreset::Side));
  shown.HeightField1->SetScale({1, 2, 0.5f, 0});
  shown.HeightField1->XSamplingScale.SetMin(-0.5f);
  shown.HeightField1->YSamplingScale.SetMax(0.25f);
  TSurfacePanelState panel;
  panel.Axes = kGrayed;
  panel.Color = kUnchecked;
  panel.Perspective = true;
  panel.Lighting = false;
  panel.YGridLines = false;
  panel.GridPlane = {true, false, true};
  panel.GridPosition = {-100, 200, 300};
  panel.FocalLength = 250;
  panel.Resolution = 20;
  panel.ColorBar = 900;
  WriteSurfaceView(shown, panel, axes);

  // The stored bytes: the eight flags, then the six int32 positions.
  const size_t flagsAt = plot_axes_offsets::View3DFlags, positionsAt = plot_axes_offsets::View3DPositions;
  std::array<uint8_t, kPlotAxesRecordSize> bytes{};
  PackPlotAxesRecord(axes, bytes.data());
  const std::array<uint8_t, 8> flags{1, 0, 1, 0, 1, 2, 1, 0};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(bytes[flagsAt + i], flags[i]) << "flag " << i;
  const uint8_t focal[4] = {250, 0, 0, 0};  // the fourth int32, little-endian
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(bytes[positionsAt + 12 + i], focal[i]);
  const uint8_t minus100[4] = {0x9C, 0xFF, 0xFF, 0xFF};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(bytes[positionsAt + i], minus100[i]);
  // Elements 6..10 of the arrays: camera and X sampling; scale and Y sampling.
  EXPECT_NEAR(double(curve.XValues[5]), 0.00029, 1e-9);
  EXPECT_EQ(curve.XValues[7], Extended(9.608f));
  EXPECT_EQ(curve.XValues[8], -0.5L);
  EXPECT_EQ(curve.YValues[6], 2.0L);
  EXPECT_EQ(curve.YValues[9], 0.25L);

  TPlotScene restored;
  TSurfacePanelState back;
  EXPECT_TRUE(ReadSurfaceView(axes, restored, back));
  EXPECT_EQ(back, panel);
  EXPECT_EQ(restored.GLCamera1->Position.Coords, shown.GLCamera1->Position.Coords);
  EXPECT_EQ(restored.HeightField1->Scale.Coords, (TVector{1, 2, 0.5f, 0}));
  EXPECT_EQ(restored.HeightField1->XSamplingScale.Min, -0.5f);
  EXPECT_EQ(restored.HeightField1->YSamplingScale.Max, 0.25f);
}

TEST(SurfacePanel, NoArraysNoCameraStateAndAFreshBlockKeepsTheDefaults) {
  TPlotLineRecord bare;
  bare.CurveKind = kSurfaceCurveKind;
  TPlotAxesRecord axes;
  axes.FirstCurve = &bare;
  TPlotScene shown;
  shown.GLCamera1->SetPosition(PresetCameraPosition(TCameraPreset::Top));
  TSurfacePanelState panel;
  WriteSurfaceView(shown, panel, axes);
  EXPECT_TRUE(bare.XValues.empty());  // nothing saved, no array grown

  TPlotScene other;
  TSurfacePanelState back;
  EXPECT_FALSE(ReadSurfaceView(axes, other, back));
  EXPECT_EQ(other.GLCamera1->Position.Coords, (TVector{3, 4, 8, 1}));  // untouched

  // A block that was never written (all zero, as at creation) would hide
  // every plane and clamp the focal length to 10: the defaults stay.
  TPlotLineRecord curve = GridCurve();
  TPlotAxesRecord fresh;
  fresh.FirstCurve = &curve;
  TSurfacePanelState defaults;
  ReadSurfaceView(fresh, other, defaults);
  EXPECT_EQ(defaults, TSurfacePanelState{});
  // A new surface plot: flags set (planes, axes and colour shown, no
  // lighting, no perspective, no grid lines), positions still zero: the
  // flags count, the track bars keep their defaults (focal 100, not 10).
  fresh.View3DFlags = {1, 1, 1, 0, 0, 1, 0, 1};
  TSurfacePanelState made;
  ReadSurfaceView(fresh, other, made);
  TSurfacePanelState expected;
  expected.Lighting = false;
  expected.XGridLines = false;
  expected.YGridLines = false;
  EXPECT_EQ(made, expected);

  // A 2-D plot is not touched at all.
  TPlotLineRecord xy = GridCurve();
  xy.CurveKind = 0;
  TPlotAxesRecord flat;
  flat.FirstCurve = &xy;
  WriteSurfaceView(shown, panel, flat);
  EXPECT_EQ(flat.View3DFlags, (std::array<uint8_t, 8>{}));
}

}  // namespace
}  // namespace voq
