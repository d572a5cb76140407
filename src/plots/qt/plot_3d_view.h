#pragma once
// The Plot window's 3-D view: the scene viewer GLSceneViewer1 over the
// plot area and the control panel Panel3D below it, driving the one plot
// scene of the window. The panel's formulas and the state it writes into
// the plot are plots/surface_panel.h's; this is their Qt half.
#include <QWidget>
#include <functional>

#include "plots/qt/plot_view_state.h"
#include "plots/surface_panel.h"
#include "view3d/plot_scene.h"

class QCheckBox;
class QLabel;
class QVBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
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
  // The viewer at the frame's size and the panel below it, fitted into
  // room (the window's client area right of and below the frame's corner):
  // a panel larger than the room scrolls inside its own scroll area, so
  // every control stays reachable. The size the whole view then takes.
  QSize PlaceViewer(int width, int height, QSize room);
  // The viewer's size when it fills room with the whole panel below it,
  // never below a least size (a smaller window scrolls instead).
  QSize FillingViewerSize(QSize room) const;
  // Whether this process can make an OpenGL context at all.
  static bool OpenGLUsable();
  void Invalidate();
  QWidget* Panel3D() const { return panel_; }
  QScrollArea* Panel3DScroll() const { return panelScroll_; }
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
  // The window's editing of text items and objects on the viewer (points
  // in the viewer's coordinates): a press the window takes (an item or
  // object under it, or an object tool running) starts a drag whose moves
  // and release go to the window too, instead of orbiting.
  std::function<bool(QPoint, Qt::MouseButton, Qt::KeyboardModifiers)> ItemMouseDown;
  std::function<void(QPoint, Qt::KeyboardModifiers)> ItemMouseMove;
  std::function<void(QPoint, Qt::KeyboardModifiers)> ItemMouseUp;
  bool DraggingItems() const { return itemDrag_; }
  // The panel's tool group runs the window's own tools (those of the
  // floating tool bar a 2-D plot has), and its help button the help.
  std::function<void()> AddTextClick, AddLineClick, AddRectangleClick, AddEllipseClick, AlignClick;
  std::function<void(int32_t context)> OpenHelp;
  // The letter switch of the axes toggled; the surface rebuilt (handlers
  // bound to no control).
  void LegendCBClick();
  void GridLinesCBClick();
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
  QToolButton* Text3DBtn = nullptr;
  QToolButton* Line3DBtn = nullptr;
  QToolButton* Box3DBtn = nullptr;
  QToolButton* Circle3DBtn = nullptr;
  QToolButton* Align3DBtn = nullptr;
  QToolButton* HelpButton = nullptr;

  // The right-click limit dialogs: the scale of the surface's sampling
  // along x or y (axis 0, 1), and a grid plane's sampling range along the
  // axis it moves on (0 x, 1 y, 2 z). Modal; OK applies and rebuilds.
  void XScaleTBContextPopup(int axis);
  void XGridPositionContextPopup(int axis);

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
  void MouseUp(QMouseEvent* event);
  void AfterRender();
  bool LogAxis(int axis) const;
  void RunLimitDialog(int kind, int axis);

  TPlotScene scene_;
  TGLSceneViewer* viewer_ = nullptr;
  QWidget* panel_ = nullptr;
  QScrollArea* panelScroll_ = nullptr;
  QLabel* noViewer_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
  TSurfacePanelState state_;
  bool syncing_ = false;
  bool justPressed_ = false;
  bool itemDrag_ = false;
  int64_t lastDownMs_ = -1000000;
  QSize lastViewerSize_;
};

}  // namespace voq
