#pragma once
// The one scene of the Plot window's 3-D surface plots: a height field with
// three grid planes as children, an omni light and an orthogonal camera that
// looks at the field. Built in code with the values the window's layout
// stores, applied through the setters so every notification fires as it
// would on loading. The plot data reach it only through the height handler.
#include "view3d/camera.h"
#include "view3d/grid_lines.h"
#include "view3d/height_field.h"
#include "view3d/scene.h"

namespace voq {

// What the viewer of the plot scene is set to (the Qt viewer applies it).
struct TPlotSceneViewerSettings {
  TColorVector BackgroundColor{1, 1, 1, 1};  // white
  bool DoubleBuffer = true;
  bool TwoSideLighting = true;
  bool Monitor = true;
  TColorVector FogColor{0, 0, 0, 1};
  float FogStart = 10;
  float FogEnd = 1000;
  bool FogEnabled = false;
  bool Lighting = true;  // the panel's "Lighting" box
  int32_t Left = 0, Top = 22, Width = 631, Height = 442;
};

class TPlotScene {
 public:
  // Builds the tree and applies every stored value in the stored order.
  TPlotScene();
  ~TPlotScene();
  TPlotScene(const TPlotScene&) = delete;
  TPlotScene& operator=(const TPlotScene&) = delete;

  TGLScene GLScene1;
  // Owned by the scene's tree (freed with it).
  THeightField* HeightField1 = nullptr;
  TXYZGrid* YZGrid = nullptr;  // the plane x = origin, red
  TXYZGrid* XZGrid = nullptr;  // the plane y = origin, green
  TXYZGrid* XYGrid = nullptr;  // the plane z = origin, blue
  TGLLightSource* GLLightSource1 = nullptr;
  TGLCamera* GLCamera1 = nullptr;
  TPlotSceneViewerSettings Viewer;
};

}  // namespace voq
