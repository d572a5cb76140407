#include "view3d/plot_scene.h"

namespace voq {

namespace {

void SetGridDefaults(TXYZGrid& grid, const TColorVector& color, uint8_t parts) {
  grid.SetPosition({0, 0, 0, 1});
  grid.SetDirection({0, 0, 1, 0});
  grid.SetUp({0, 1, 0, 0});
  grid.SetScale({1, 1, 1, 0});
  grid.SetLineColor(color);
  for (TGLSamplingScale* s : {&grid.XSamplingScale, &grid.YSamplingScale, &grid.ZSamplingScale}) {
    s->SetMin(-1);
    s->SetMax(1);
    s->SetStep(0.1f);
    s->SetOrigin(0);
  }
  grid.SetParts(parts);
}

void SetFace(TGLFaceProperties& face, uint8_t shininess) {
  face.Ambient.SetColor({0.2f, 0.2f, 0.2f, 1});
  face.Diffuse.SetColor({0.4f, 0.4f, 0.4f, 1});
  face.Emission.SetColor({0, 0, 0, 1});
  face.Specular.SetColor({0, 0, 0, 1});
  face.SetShininess(shininess);
}

}  // namespace

TPlotScene::TPlotScene() {
  HeightField1 = new THeightField;
  YZGrid = new TXYZGrid;
  XZGrid = new TXYZGrid;
  XYGrid = new TXYZGrid;
  GLLightSource1 = new TGLLightSource;
  GLCamera1 = new TGLCamera;
  GLScene1.ObjectRoot.AddChild(HeightField1);
  HeightField1->AddChild(YZGrid);
  HeightField1->AddChild(XZGrid);
  HeightField1->AddChild(XYGrid);
  GLScene1.ObjectRoot.AddChild(GLLightSource1);
  GLScene1.CameraRoot.AddChild(GLCamera1);

  THeightField& hf = *HeightField1;
  hf.SetPosition({0, 0, 1, 1});
  // The stored direction's x is a denormal-sized remnant of a rotation; it
  // is kept so the frame is the one the layout holds.
  hf.SetDirection({-1.5785296e-24f, 1, 0, 0});
  hf.SetUp({0, 0, -1, 0});
  hf.SetScale({1, 1, 1, 0});
  hf.SetShowAxes(true);
  SetFace(hf.Material.FrontProperties, 1);
  SetFace(hf.Material.BackProperties, 0);
  hf.Material.SetMaterialOptions(kMaterialIgnoreFog);
  for (TGLSamplingScale* s : {&hf.XSamplingScale, &hf.YSamplingScale}) {
    s->SetMin(-1);
    s->SetMax(1);
    s->SetStep(0.02f);
    s->SetOrigin(0);
  }
  hf.SetColorMode(THeightFieldColorMode::Ambient);

  SetGridDefaults(*YZGrid, {1, 0, 0, 1}, kGridPartY | kGridPartZ);
  SetGridDefaults(*XZGrid, {0, 1, 0, 1}, kGridPartX | kGridPartZ);
  SetGridDefaults(*XYGrid, {0, 0, 1, 1}, kGridPartX | kGridPartY);

  TGLLightSource& light = *GLLightSource1;
  light.SetPosition({30, 40, 100, 1});
  light.SetLightStyle(TLightStyle::Omni);
  light.Ambient.SetColor({1, 1, 1, 1});
  light.Diffuse.SetColor({1, 1, 1, 1});
  light.Specular.SetColor({0, 0, 0, 1});
  light.SetConstAttenuation(1);
  light.SetSpotCutOff(180);
  light.SetSpotDirection({0, 0, -1, 0});

  TGLCamera& camera = *GLCamera1;
  camera.SetPosition({3, 4, 8, 1});
  camera.SetDirection({0.7071068f, 0, 0.7071068f, 0});
  camera.SetUp({-0.0f, 1, 0, 0});
  camera.SetTargetObject(HeightField1);
  camera.SetCameraStyle(TGLCameraStyle::Orthogonal);
  camera.SetFocalLength(10);
  camera.SetDepthOfView(100);
}

TPlotScene::~TPlotScene() = default;

}  // namespace voq
