#pragma once
// The Plot window's 3-D view: the scene viewer GLSceneViewer1 over the
// plot area and the control panel Panel3D below it, driving the one plot
// scene of the window. The panel's formulas and the state it writes into
// the plot are plots/surface_panel.h's; this is their Qt half.
#include <QWidget>
#include <functional>

#include "plots/surface_panel.h"
#include "view3d/plot_scene.h"

class QCheckBox;
class QLabel;
class QVBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;

namespace voq {

class TGLSceneViewer;

class TPlot3DView : public QWidget {
 public:
  explicit TPlot3DView(QWidget* parent = nullptr);
  ~TPlot3DView() override;

  // The viewer, made with the first 3-D plot shown; null before, and null
  // where no OpenGL context can be made (the message stands in its place).
  TGLSceneViewer* GLSceneViewer1() const { return viewer_; }
  QWidget* ViewerArea() const;
  // The viewer at the frame's size; the size the whole view then needs.
  QSize PlaceViewer(int width, int height);
  // Whether this process can make an OpenGL context at all.
  static bool OpenGLUsable();
  void Invalidate();
  QWidget* Panel3D() const { return panel_; }
  TPlotScene& Scene() { return scene_; }
  const TSurfacePanelState& PanelState() const { return state_; }

  // The shown plot changed (or is shown for the first time): the camera and
  // the panel read back from it.
  void ShowPlot(int32_t plotNumber);
  // The camera and panel written into the working copy and the plot.
  void WriteBack();
  // The 3-D keys: Up and Down zoom; Ctrl+Shift puts the read-out text in
  // readout. True when the key was taken.
  bool KeyDown(int key, bool ctrl, bool shift, std::string& readout);
  // The coordinate read-out at the X and Y grid planes' crossing, or empty
  // unless both planes are shown.
  std::string Coordinates() const;
  // The viewer's picture at its client size with the text items drawn over
  // it (through AfterRender); null without OpenGL.
  QImage RenderToBitmap();

  // The window's handlers the viewer passes on to: the double-click editing
  // at a point of the viewer (a right click or a second press), and the
  // items drawn over the picture in AfterRender.
  std::function<void(QPoint)> DoubleClickAt;
  std::function<void(QPainter&)> DrawItems;
  // Set while the plot is being copied: AfterRender writes nothing back.
  bool CopyingPlot = false;
  // A handler changed the view: the document is changed.
  std::function<void()> Changed;

  // The controls, for the window's tests.
  QCheckBox* ShowAxesCB = nullptr;
  QCheckBox* ColorCB = nullptr;
  QCheckBox* PerspectiveCB = nullptr;
  QCheckBox* LightingCB = nullptr;
  QComboBox* LightingBox = nullptr;
  QSlider* ResolutionTB = nullptr;
  QSlider* ColorBar1 = nullptr;
  QSlider* XScaleTB = nullptr;
  QSlider* YScaleTB = nullptr;
  QSlider* ZscaleTB = nullptr;
  QSlider* FocalLengthTB = nullptr;
  QCheckBox* XGridLinesCB = nullptr;
  QCheckBox* YGridLinesCB = nullptr;
  QSlider* XGridPosition = nullptr;
  QSlider* YGridPosition = nullptr;
  QSlider* ZGridPosition = nullptr;
  QCheckBox* XGridCB = nullptr;
  QCheckBox* YGridCB = nullptr;
  QCheckBox* ZGridCB = nullptr;
  QLineEdit* XValue = nullptr;
  QLineEdit* YValue = nullptr;
  QLineEdit* ZValue = nullptr;
  QPushButton* TopBtn = nullptr;
  QPushButton* FrontBtn = nullptr;
  QPushButton* SideBtn = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildPanel();
  void EnsureViewer();
  void SyncControls();
  void PanelChanged(bool rebuild);
  void GridPositionChanged(int axis, bool byTrackBar);
  void ValueExit(int axis);
  void UpdateValueField(int axis);
  void MouseDown(QMouseEvent* event);
  void MouseMove(QMouseEvent* event);
  void AfterRender();
  bool LogAxis(int axis) const;

  TPlotScene scene_;
  TGLSceneViewer* viewer_ = nullptr;
  QWidget* panel_ = nullptr;
  QLabel* noViewer_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
  TSurfacePanelState state_;
  bool syncing_ = false;
  bool justPressed_ = false;
  int64_t lastDownMs_ = -1000000;
  QSize lastViewerSize_;
};

}  // namespace voq
