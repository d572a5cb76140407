// The scene of the Plot window's 3-D surface plots: its tree and the stored
// values it is built with, and the frame those values give the surface.
// Expected frames are worked by hand: Direction (0, 1, 0) and Up (0, 0, -1)
// make the local z axis world y and the local y axis world -z; the local x
// axis is Up x Direction = (0, 0, -1) x (0, 1, 0) = (1, 0, 0).
#include <gtest/gtest.h>

#include "view3d/plot_scene.h"
#include "view3d/vector_geometry.h"

namespace voq {
namespace {

TEST(PlotScene, TreeHoldsTheObjectsInTheirOrder) {
  TPlotScene s;
  ASSERT_EQ(s.GLScene1.ObjectRoot.Children.size(), 2u);
  EXPECT_EQ(s.GLScene1.ObjectRoot.Children[0], s.HeightField1);
  EXPECT_EQ(s.GLScene1.ObjectRoot.Children[1], s.GLLightSource1);
  ASSERT_EQ(s.HeightField1->Children.size(), 3u);
  EXPECT_EQ(s.HeightField1->Children[0], s.YZGrid);
  EXPECT_EQ(s.HeightField1->Children[1], s.XZGrid);
  EXPECT_EQ(s.HeightField1->Children[2], s.XYGrid);
  ASSERT_EQ(s.GLScene1.CameraRoot.Children.size(), 1u);
  EXPECT_EQ(s.GLScene1.CameraRoot.Children[0], s.GLCamera1);
  // The light took the first of the eight slots when it joined the scene.
  EXPECT_EQ(s.GLScene1.Lights[0], s.GLLightSource1);
}

TEST(PlotScene, HeightFieldSamplesTheUnitSquareInFloatSteps) {
  TPlotScene s;
  const THeightField& hf = *s.HeightField1;
  for (const TGLSamplingScale* scale : {&hf.XSamplingScale, &hf.YSamplingScale}) {
    EXPECT_EQ(scale->Min, -1.0f);
    EXPECT_EQ(scale->Max, 1.0f);
    EXPECT_EQ(scale->Origin, 0.0f);
    EXPECT_EQ(scale->Step, 0.0199999996f);  // 0.02 as a 32-bit float
  }
  EXPECT_EQ(hf.ColorMode, THeightFieldColorMode::Ambient);
  EXPECT_TRUE(hf.ShowAxes);
  EXPECT_EQ(hf.Material.MaterialOptions, kMaterialIgnoreFog);
  EXPECT_EQ(hf.Material.FrontProperties.Diffuse.Color, (TColorVector{0.4f, 0.4f, 0.4f, 1}));
  EXPECT_EQ(hf.Material.BackProperties.Ambient.Color, (TColorVector{0.2f, 0.2f, 0.2f, 1}));
  EXPECT_EQ(hf.Material.FrontProperties.Shininess, 1);
  EXPECT_EQ(hf.Material.BackProperties.Shininess, 0);
}

// Each plane pins one axis at its sampling origin; its colour tells the
// user which axis the plane is perpendicular to.
TEST(PlotScene, GridPlanesAreRedGreenBlueAndPinOneAxisEach) {
  TPlotScene s;
  struct Case {
    const TXYZGrid* grid;
    TColorVector color;
    uint8_t parts;
  } cases[] = {
      {s.YZGrid, {1, 0, 0, 1}, kGridPartY | kGridPartZ},
      {s.XZGrid, {0, 1, 0, 1}, kGridPartX | kGridPartZ},
      {s.XYGrid, {0, 0, 1, 1}, kGridPartX | kGridPartY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.grid->LineColor.Color, c.color);
    EXPECT_EQ(c.grid->Parts, c.parts);
    for (const TGLSamplingScale* scale : {&c.grid->XSamplingScale, &c.grid->YSamplingScale, &c.grid->ZSamplingScale}) {
      EXPECT_EQ(scale->Min, -1.0f);
      EXPECT_EQ(scale->Max, 1.0f);
      EXPECT_EQ(scale->Step, 0.100000001f);
    }
  }
}

TEST(PlotScene, SurfaceFrameLiftsHeightsToWorldY) {
  TPlotScene s;
  const TMatrix& m = s.HeightField1->WorldMatrix();
  struct Case {
    TVector local, world;
  } cases[] = {
      {{0, 0, 0, 1}, {0, 0, 1, 1}},   // the origin one unit along world z
      {{1, 0, 0, 1}, {1, 0, 1, 1}},   // plot x stays world x
      {{0, 1, 0, 1}, {0, 0, 0, 1}},   // plot y runs along world -z
      {{0, 0, 1, 1}, {0, 1, 1, 1}},   // heights go up world y
  };
  for (const Case& c : cases) {
    const TVector w = GeomTransform(c.local, m);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[size_t(i)], c.world[size_t(i)], 1e-6) << i;
  }
}

TEST(PlotScene, CameraAndLight) {
  TPlotScene s;
  const TGLCamera& cam = *s.GLCamera1;
  EXPECT_EQ(cam.Position.Coords, (TVector{3, 4, 8, 1}));
  EXPECT_EQ(cam.TargetObject, s.HeightField1);
  EXPECT_EQ(cam.CameraStyle, TGLCameraStyle::Orthogonal);
  EXPECT_EQ(cam.FocalLength, 10.0f);
  EXPECT_EQ(cam.DepthOfView, 100.0f);
  const TGLLightSource& light = *s.GLLightSource1;
  EXPECT_EQ(light.Position.Coords, (TVector{30, 40, 100, 1}));
  EXPECT_EQ(light.LightStyle, TLightStyle::Omni);
  EXPECT_EQ(light.ConstAttenuation, 1.0f);
  EXPECT_EQ(light.SpotCutOff, 180.0f);
  EXPECT_EQ(light.Specular.Color, (TColorVector{0, 0, 0, 1}));
  EXPECT_EQ(light.Diffuse.Color, (TColorVector{1, 1, 1, 1}));
  const TPlotSceneViewerSettings& v = s.Viewer;
  EXPECT_EQ(v.BackgroundColor, (TColorVector{1, 1, 1, 1}));
  EXPECT_TRUE(v.Monitor);
  EXPECT_FALSE(v.FogEnabled);
  EXPECT_EQ(v.FogEnd, 1000.0f);
}

}  // namespace
}  // namespace voq
