/*
 * Shows the working copy's first curve, when it is a surface, in an OpenGL viewer above a
 * scrolling panel of controls. A control's handler usually writes state_, and PanelChanged then
 * carries it to scene_, rebuilds the surface if asked, redraws and raises Changed; the scale
 * sliders, the lighting list and the camera presets write scene_ directly. After a render the
 * camera and panel go back into the working copy, unless CopyingPlot is set. ShowPlot runs the
 * other way, from the working copy to scene_, state_ and the controls, with syncing_ holding the
 * handlers off. Mouse presses go to the double-click hook, to the window's items or to orbiting,
 * in that order.
 */
#include "plots/qt/plot_3d_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleHints>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

#include "core/number_format.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/scale_min_max_dlg.h"
#include "plots/surface_limits.h"
#include "qtbase/qt_text.h"
#include "view3d/qt/scene_viewer.h"

namespace voq {

namespace {

// The panel's own height, without a horizontal scroll bar; PlaceViewer and FillingViewerSize add
// the bar's height when the panel is wider than its area.
constexpr int kPanelHeight = 150;
constexpr int32_t kPanel3DHelpContext = 385;
// The least of the panel shown in a short window: a row of controls and
// the scroll bar that reaches the rest.
constexpr int kPanelLeastShown = 48;
// The least viewer a small window keeps: the rest scrolls.
constexpr int kLeastViewerWidth = 120;
constexpr int kLeastViewerHeight = 80;

// The range goes in before the value, because QSlider clamps a value to its present range: with
// the default range of 0 to 99, a start value of 500 would be cut to 99.
QSlider* MakeSlider(QWidget* parent, const char* name, int min, int max, int value,
                    Qt::Orientation o = Qt::Horizontal) {
  auto* s = new QSlider(o, parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text, bool tristate) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setTristate(tristate);
  return c;
}

// A flag that is neither kGrayed nor kChecked shows as unchecked, so an unexpected byte in the
// state still gives a defined box.
Qt::CheckState CheckStateOf(uint8_t s) {
  return s == kGrayed ? Qt::PartiallyChecked : s == kChecked ? Qt::Checked : Qt::Unchecked;
}
uint8_t CheckFlagOf(Qt::CheckState s) {
  return s == Qt::PartiallyChecked ? kGrayed : s == Qt::Checked ? kChecked : kUnchecked;
}

// Null when the working copy holds no curve or its first one is of another kind; later curves are
// not looked at. Callers ask again each time instead of keeping the pointer, since the plot can
// change between events.
const TPlotLineRecord* SurfaceCurve() {
  const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  return c != nullptr && c->CurveKind == kSurfaceCurveKind ? c : nullptr;
}

}  // namespace

// The order matters: BuildPanel makes panel_ for the scroll area to take, layout_ must exist
// before EnsureViewer inserts into it, and SyncControls needs both the controls and the scene.
TPlot3DView::TPlot3DView(QWidget* parent) : QWidget(parent) {
  // The curve is looked up on every call, so the surface follows whatever plot the working copy
  // then holds. Without a surface curve z and color stay as they were passed in.
  scene_.HeightField1->SetOnGetHeight([this](float x, float y, float& z, TColorVector& color, TTexPoint&) {
    const TPlotLineRecord* curve = SurfaceCurve();
    if (curve != nullptr) SurfaceHeight(*curve, state_.Color, state_.ColorBar, x, y, z, color);
  });
  BuildPanel();
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  panelScroll_ = new QScrollArea(this);
  panelScroll_->setObjectName(QStringLiteral("Panel3DScroll"));
  panelScroll_->setFrameShape(QFrame::NoFrame);
  // PlaceViewer sizes the panel itself; a resizable scroll area would fit the panel to its
  // viewport and undo that.
  panelScroll_->setWidgetResizable(false);
  panelScroll_->setWidget(panel_);
  layout_->addWidget(panelScroll_, 0, Qt::AlignLeft | Qt::AlignTop);
  // Made now, not on the first paint of a 3-D plot: adding an OpenGL widget
  // switches how the whole window is composed, which must not happen while
  // the window paints.
  EnsureViewer();
  ApplyPanelToScene(state_, scene_);
  SyncControls();
}

// Members are destroyed before the QWidget base deletes its children, so a viewer left to Qt would
// outlive scene_, whose camera it was given.
TPlot3DView::~TPlot3DView() {
  // The viewer leaves the scene before the scene goes.
  delete viewer_;
  viewer_ = nullptr;
}

// ForceContextFailure is asked on each call, ahead of the cached answer, so setting it takes
// effect at any time. The real probe runs once per process, and a context that turns out to be
// OpenGL ES counts as unusable.
bool TPlot3DView::OpenGLUsable() {
  if (View3dViewState.ForceContextFailure) return false;
  static const bool usable = [] {
    // A window with an OpenGL widget composes through OpenGL: on a platform
    // without it that window could not even be flushed, so the viewer is
    // made only where a context can be.
    QOpenGLContext probe;
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    probe.setFormat(format);
    return probe.create() && !probe.isOpenGLES();
  }();
  return usable;
}

// Leaves exactly one of viewer_ and noViewer_ set, and later calls return at once. Once the
// message label stands, no viewer is tried again for this view.
void TPlot3DView::EnsureViewer() {
  if (viewer_ != nullptr || noViewer_ != nullptr) return;
  if (!OpenGLUsable()) {
    noViewer_ = new QLabel(QString::fromLatin1(kNeedOpenGLText), this);
    noViewer_->setObjectName(QStringLiteral("NoOpenGLMessage"));
    noViewer_->setAlignment(Qt::AlignCenter);
    noViewer_->setWordWrap(true);
    noViewer_->setAutoFillBackground(true);
    // Index 0 keeps the viewer or its message above the panel, whichever was added to the layout
    // first.
    layout_->insertWidget(0, noViewer_, 1, Qt::AlignLeft | Qt::AlignTop);
    return;
  }
  viewer_ = new TGLSceneViewer(this);
  viewer_->setObjectName(QStringLiteral("GLSceneViewer1"));
  viewer_->SetBackgroundColor(scene_.Viewer.BackgroundColor);
  viewer_->ContextOptions = kRoDoubleBuffer | kRoRenderToWindow | kRoTwoSideLighting;
  viewer_->Monitor = scene_.Viewer.Monitor;
  TGLFogEnvironment fog;
  fog.FogColor = scene_.Viewer.FogColor;
  fog.FogStart = scene_.Viewer.FogStart;
  fog.FogEnd = scene_.Viewer.FogEnd;
  viewer_->SetFogEnvironment(fog);
  // The viewer keeps its own lighting switch beside the one in state_, so PanelChanged has to hand
  // it over again after each change.
  viewer_->SetLighting(state_.Lighting);
  viewer_->SetCamera(scene_.GLCamera1);
  viewer_->OnMouseDown = [this](QMouseEvent* e) { MouseDown(e); };
  viewer_->OnMouseMove = [this](QMouseEvent* e) { MouseMove(e); };
  viewer_->OnMouseUp = [this](QMouseEvent* e) { MouseUp(e); };
  viewer_->AfterRender = [this] { AfterRender(); };
  layout_->insertWidget(0, viewer_, 1, Qt::AlignLeft | Qt::AlignTop);
}

// Example with a 15-pixel scroll bar: a 400 by 300 frame in a 500 by 500 room, with a panel that
// needs 600, gives a panel area 500 wide. That is less than 600, so the bar is counted and the
// area becomes 165 high. The panel inside is 600 by 150, and the view takes 500 by 465.
QSize TPlot3DView::PlaceViewer(int width, int height, QSize room) {
  EnsureViewer();
  // EnsureViewer has left a viewer or a message, so ViewerArea is not null here. Sizes are set
  // only where they differ, so a repeated call for the same frame changes nothing.
  if (ViewerArea()->size() != QSize(width, height)) ViewerArea()->setFixedSize(width, height);
  // The panel is as wide as the frame, or wider up to the window's edge;
  // it is never squeezed: what does not fit scrolls inside the panel's area.
  const int wantWidth = panel_->minimumSizeHint().width();
  const int panelWidth = std::max(width, std::min(wantWidth, room.width()));
  const int barHeight = panelWidth < wantWidth ? panelScroll_->horizontalScrollBar()->sizeHint().height() : 0;
  const int full = kPanelHeight + barHeight;
  // What the frame leaves of the room's height goes to the panel, between kPanelLeastShown and
  // full. If the frame is taller than the room the difference is negative and the panel still gets
  // 48 pixels.
  int panelHeight = std::min(full, std::max(kPanelLeastShown, room.height() - height));
  if (panelHeight < full && panelWidth >= wantWidth) {
    // The vertical bar takes width; the horizontal one may then be needed.
    panelHeight = std::min(full + panelScroll_->horizontalScrollBar()->sizeHint().height(),
                           std::max(kPanelLeastShown, room.height() - height));
  }
  const QSize area(panelWidth, panelHeight);
  if (panelScroll_->size() != area) panelScroll_->setFixedSize(area);
  // The panel at its own size, at least the area's width: the area's bars
  // reach exactly what does not fit.
  const QSize panelSize(std::max(wantWidth, panelWidth), kPanelHeight);
  if (panel_->size() != panelSize) panel_->resize(panelSize);
  return QSize(std::max(width, panelWidth), height + panelHeight);
}

// Example with a panel that needs 500 and a 15-pixel bar: a room of 600 by 500 gives 600 by 350. A
// room of 100 by 200 gives 120 by 80, because 200 - 150 - 15 leaves only 35; the result may thus
// be larger than the room.
QSize TPlot3DView::FillingViewerSize(QSize room) const {
  const int width = std::max(kLeastViewerWidth, room.width());
  const int wantWidth = panel_ != nullptr ? panel_->minimumSizeHint().width() : 0;
  const int barHeight = width < wantWidth ? panelScroll_->horizontalScrollBar()->sizeHint().height() : 0;
  const int height = std::max(kLeastViewerHeight, room.height() - kPanelHeight - barHeight);
  return QSize(width, height);
}

// The constructor calls EnsureViewer, so this is null only before that point. The casts give both
// branches of the conditional one type.
QWidget* TPlot3DView::ViewerArea() const {
  return viewer_ != nullptr ? static_cast<QWidget*>(viewer_) : static_cast<QWidget*>(noViewer_);
}

void TPlot3DView::Invalidate() {
  if (viewer_ != nullptr) viewer_->Invalidate();
}

// The controls are made and given their start values first and connected last, so building the
// panel runs none of the handlers. Qt's parent chain owns them, so the public pointers must not be
// deleted.
void TPlot3DView::BuildPanel() {
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("Panel3D"));
  panel_->setFixedHeight(kPanelHeight);
  auto* grid = new QGridLayout(panel_);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);

  ShowAxesCB = MakeCheck(panel_, "ShowAxesCB", QStringLiteral("Axes"), true);
  ColorCB = MakeCheck(panel_, "ColorCB", QStringLiteral("Color"), true);
  PerspectiveCB = MakeCheck(panel_, "PerspectiveCB", QStringLiteral("Perspective"), false);
  LightingCB = MakeCheck(panel_, "LightingCB", QStringLiteral("Lighting"), false);
  LightingCB->hide();
  LightingBox = new QComboBox(panel_);
  LightingBox->setObjectName(QStringLiteral("LightingBox"));
  LightingBox->addItems({QStringLiteral("none"), QStringLiteral("emission"), QStringLiteral("diffuse"),
                         QStringLiteral("ambient"), QStringLiteral("ambient and diffuse")});
  // A new window lights its surface by the vertex colours in both the
  // ambient and the diffuse term: the light's angle then shades it, so the
  // shape reads even with colour off.
  LightingBox->setCurrentIndex(4);
  // The list's handler is connected further down, so the index chosen above does not reach the
  // scene by itself; the mode is set here to match it.
  scene_.HeightField1->SetColorMode(THeightFieldColorMode::AmbientAndDiffuse);
  LightingBox->hide();
  auto* left = new QVBoxLayout;
  left->addWidget(ShowAxesCB);
  left->addWidget(ColorCB);
  // The start values of the sliders last only until the constructor's SyncControls, which replaces
  // them from state_ and from the scene's scale.
  ColorBar1 = MakeSlider(panel_, "ColorBar1", 0, kColorBarMax, 500);
  left->addWidget(ColorBar1);
  left->addWidget(PerspectiveCB);
  left->addWidget(new QLabel(QStringLiteral("Resolution"), panel_));
  ResolutionTB = MakeSlider(panel_, "ResolutionTB", 0, kResolutionMax, 60);
  left->addWidget(ResolutionTB);
  grid->addLayout(left, 0, 0);

  auto* scale = new QGroupBox(QStringLiteral("Scale"), panel_);
  auto* sg = new QGridLayout(scale);
  sg->setContentsMargins(4, 2, 4, 2);
  XScaleTB = MakeSlider(scale, "XScaleTB", kScaleMin, kScaleMax, 0);
  YScaleTB = MakeSlider(scale, "YScaleTB", kScaleMin, kScaleMax, 0);
  ZscaleTB = MakeSlider(scale, "ZscaleTB", kScaleMin, kScaleMax, 0);
  FocalLengthTB = MakeSlider(scale, "FocalLengthTB", kFocalLengthMin, kFocalLengthMax, 100, Qt::Vertical);
  // A vertical QSlider has its minimum at the bottom; inverted, the least value stands at the top.
  // The numbers the handler receives are unaffected.
  FocalLengthTB->setInvertedAppearance(true);
  XGridLinesCB = MakeCheck(scale, "XGridLinesCB", QStringLiteral("X lines"), false);
  YGridLinesCB = MakeCheck(scale, "YGridLinesCB", QStringLiteral("Y lines"), false);
  const char* axes[3] = {"X", "Y", "Z"};
  QSlider* scales[3] = {XScaleTB, YScaleTB, ZscaleTB};
  for (int a = 0; a < 3; ++a) {
    scales[a]->setMinimumWidth(60);
    sg->addWidget(new QLabel(QString::fromLatin1(axes[a]), scale), a, 0);
    sg->addWidget(scales[a], a, 1);
  }
  sg->addWidget(FocalLengthTB, 0, 2, 3, 1);
  sg->addWidget(XGridLinesCB, 3, 0, 1, 2);
  sg->addWidget(YGridLinesCB, 4, 0, 1, 2);
  grid->addWidget(scale, 0, 1);

  auto* position = new QGroupBox(QStringLiteral("Grid Position"), panel_);
  auto* pg = new QGridLayout(position);
  pg->setContentsMargins(4, 0, 4, 0);
  pg->setVerticalSpacing(0);
  XGridPosition = MakeSlider(position, "XGridPosition", kGridPositionMin, kGridPositionMax, 0);
  YGridPosition = MakeSlider(position, "YGridPosition", kGridPositionMin, kGridPositionMax, 0);
  ZGridPosition = MakeSlider(position, "ZGridPosition", kGridPositionMin, kGridPositionMax, 0);
  XGridCB = MakeCheck(position, "XGridCB", QStringLiteral("X"), false);
  YGridCB = MakeCheck(position, "YGridCB", QStringLiteral("Y"), false);
  ZGridCB = MakeCheck(position, "ZGridCB", QStringLiteral("Z"), false);
  XValue = new QLineEdit(position);
  YValue = new QLineEdit(position);
  ZValue = new QLineEdit(position);
  QCheckBox* planes[3] = {XGridCB, YGridCB, ZGridCB};
  QSlider* positions[3] = {XGridPosition, YGridPosition, ZGridPosition};
  QLineEdit* values[3] = {XValue, YValue, ZValue};
  const char* valueNames[3] = {"XValue", "YValue", "ZValue"};
  for (int a = 0; a < 3; ++a) {
    values[a]->setObjectName(QString::fromLatin1(valueNames[a]));
    values[a]->setFixedWidth(70);
    positions[a]->setMinimumWidth(90);
    pg->addWidget(planes[a], a, 0);
    pg->addWidget(positions[a], a, 1);
    pg->addWidget(values[a], a, 2);
  }
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  right->addWidget(position);
  auto* buttons = new QHBoxLayout;
  TopBtn = new QPushButton(QStringLiteral("Top"), panel_);
  FrontBtn = new QPushButton(QStringLiteral("Front"), panel_);
  SideBtn = new QPushButton(QStringLiteral("Side"), panel_);
  for (QPushButton* b : {TopBtn, FrontBtn, SideBtn}) buttons->addWidget(b);
  right->addLayout(buttons);
  grid->addLayout(right, 0, 2);

  // The tool group: the window's object and text tools, Align, and help.
  auto* toolGroup = new QGridLayout;
  toolGroup->setSpacing(1);
  const auto tool = [this](const char* name, const QString& hint, const QString& glyph) {
    auto* b = new QToolButton(panel_);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setText(glyph);
    b->setMinimumSize(26, 26);
    return b;
  };
  Text3DBtn = tool("Text3DBtn", QStringLiteral("Add text"), QStringLiteral("T"));
  Line3DBtn = tool("Line3DBtn", QStringLiteral("Add line"), QStringLiteral("\\"));
  Box3DBtn = tool("Box3DBtn", QStringLiteral("Add rectangle"), QString(QChar(0x25A1)));
  Circle3DBtn = tool("Circle3DBtn", QStringLiteral("Add ellipse"), QString(QChar(0x25CB)));
  Align3DBtn = tool("Align3DBtn", QStringLiteral("Align"), QString(QChar(0x2261)));
  HelpButton = tool("HelpButton", QStringLiteral("Help"), QStringLiteral("?"));
  HelpButton->setProperty("HelpContext", kPanel3DHelpContext);
  toolGroup->addWidget(Text3DBtn, 0, 0);
  toolGroup->addWidget(Line3DBtn, 0, 1);
  toolGroup->addWidget(Box3DBtn, 1, 0);
  toolGroup->addWidget(Circle3DBtn, 1, 1);
  toolGroup->addWidget(Align3DBtn, 2, 0);
  toolGroup->addWidget(HelpButton, 2, 1);
  grid->addLayout(toolGroup, 0, 3, Qt::AlignTop);
  // The empty fifth column takes the spare width, so the groups keep together at the left when the
  // panel is wider than it needs.
  grid->setColumnStretch(4, 1);
  // Takes a pointer to the hook member, not its present content: the hooks are still empty while
  // the panel is built and may be set or replaced later. A click on a button whose hook is empty
  // does nothing.
  const auto run = [this](QToolButton* b, std::function<void()> TPlot3DView::*hook) {
    connect(b, &QToolButton::clicked, this, [this, hook] {
      if (this->*hook) (this->*hook)();
    });
  };
  run(Text3DBtn, &TPlot3DView::AddTextClick);
  run(Line3DBtn, &TPlot3DView::AddLineClick);
  run(Box3DBtn, &TPlot3DView::AddRectangleClick);
  run(Circle3DBtn, &TPlot3DView::AddEllipseClick);
  run(Align3DBtn, &TPlot3DView::AlignClick);
  connect(HelpButton, &QToolButton::clicked, this, [this] {
    if (OpenHelp) OpenHelp(kPanel3DHelpContext);
  });

  // The handlers.
  auto check = [this](QCheckBox* box, auto apply, bool rebuild) {
    // apply must store the new state before PanelChanged runs, since that copies state_ into the
    // scene. rebuild is set for the boxes that need the surface built again: colour and the X and
    // Y lines.
    connect(box, &QCheckBox::stateChanged, this, [this, box, apply, rebuild](int) {
      if (syncing_) return;
      apply(box->checkState());
      PanelChanged(rebuild);
    });
  };
  check(ShowAxesCB, [this](Qt::CheckState s) { state_.Axes = CheckFlagOf(s); }, false);
  check(ColorCB, [this](Qt::CheckState s) { state_.Color = CheckFlagOf(s); }, true);
  check(PerspectiveCB, [this](Qt::CheckState s) { state_.Perspective = s == Qt::Checked; }, false);
  check(LightingCB, [this](Qt::CheckState s) { state_.Lighting = s == Qt::Checked; }, false);
  check(XGridLinesCB, [this](Qt::CheckState s) { state_.XGridLines = s == Qt::Checked; }, true);
  check(YGridLinesCB, [this](Qt::CheckState s) { state_.YGridLines = s == Qt::Checked; }, true);
  for (int a = 0; a < 3; ++a) {
    check(planes[a], [this, a](Qt::CheckState s) { state_.GridPlane[size_t(a)] = s == Qt::Checked; }, false);
    // Unlike the other state sliders this goes through GridPositionChanged, which updates the
    // scene and then the number field beside the slider.
    connect(positions[a], &QSlider::valueChanged, this, [this, a](int v) {
      if (syncing_) return;
      state_.GridPosition[size_t(a)] = v;
      GridPositionChanged(a, true);
    });
    connect(values[a], &QLineEdit::editingFinished, this, [this, a] { ValueExit(a); });
  }
  auto slider = [this](QSlider* s, auto apply, bool rebuild) {
    connect(s, &QSlider::valueChanged, this, [this, apply, rebuild](int v) {
      if (syncing_) return;
      apply(v);
      PanelChanged(rebuild);
    });
  };
  slider(ColorBar1, [this](int v) { state_.ColorBar = v; }, true);
  slider(ResolutionTB, [this](int v) { state_.Resolution = v; }, false);
  slider(FocalLengthTB, [this](int v) { state_.FocalLength = v; }, false);
  for (int a = 0; a < 3; ++a) {
    // The scale lives in the scene's height field, not in state_, so this handler goes past
    // PanelChanged; SyncControls reads the value back from the same place.
    connect(scales[a], &QSlider::valueChanged, this, [this, a](int v) {
      if (syncing_) return;
      scene_.HeightField1->Scale.SetCoordinate(a, ScaleFromPosition(v));
      if (Changed) Changed();
    });
  }
  // The limit dialogs on a right click (tags 1 and 2 of the scales, 1 to 3
  // of the grid positions).
  for (int a = 0; a < 3; ++a) {
    // Only X and Y have a scale dialog, as the surface is sampled along those two; all three grid
    // positions get theirs below.
    if (a < 2) {
      scales[a]->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(scales[a], &QWidget::customContextMenuRequested, this, [this, a](const QPoint&) {
        XScaleTBContextPopup(a);
      });
    }
    positions[a]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(positions[a], &QWidget::customContextMenuRequested, this, [this, a](const QPoint&) {
      XGridPositionContextPopup(a);
    });
  }
  connect(LightingBox, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The index is -1 when the list has no current item.
    if (syncing_ || i < 0) return;
    // The list's order (diffuse before ambient) is not the modes' own.
    static constexpr THeightFieldColorMode kModeOfItem[] = {
        THeightFieldColorMode::None, THeightFieldColorMode::Emission, THeightFieldColorMode::Diffuse,
        THeightFieldColorMode::Ambient, THeightFieldColorMode::AmbientAndDiffuse};
    if (size_t(i) >= std::size(kModeOfItem)) return;
    scene_.HeightField1->SetColorMode(kModeOfItem[size_t(i)]);
    if (Changed) Changed();
  });
  auto preset = [this](QPushButton* b, TCameraPreset p) {
    // Presets act on the scene's camera alone; state_ and the panel's controls stay as they are.
    connect(b, &QPushButton::clicked, this, [this, p] {
      scene_.GLCamera1->SetPosition(PresetCameraPosition(p));
      if (Changed) Changed();
    });
  };
  preset(TopBtn, TCameraPreset::Top);
  preset(FrontBtn, TCameraPreset::Front);
  preset(SideBtn, TCameraPreset::Side);
}

void TPlot3DView::LegendCBClick() {
  scene_.GLCamera1->ShowAxisLabels = !scene_.GLCamera1->ShowAxisLabels;
  Invalidate();
  if (Changed) Changed();
}

// Changes no setting itself: it builds the surface again from what the scene already holds and
// reports the view as changed.
void TPlot3DView::GridLinesCBClick() {
  RebuildSurface(*scene_.HeightField1);
  Invalidate();
  if (Changed) Changed();
}

void TPlot3DView::XScaleTBContextPopup(int axis) {
  if (axis == 0 || axis == 1) RunLimitDialog(0, axis);
}

void TPlot3DView::XGridPositionContextPopup(int axis) {
  if (axis >= 0 && axis <= 2) RunLimitDialog(1, axis);
}

// kind 0 edits the surface's sampling scale, any other value a grid plane's. Nothing changes if
// there is no surface curve, LimitsShown has no limits to offer, the dialog is cancelled or
// SetLimits refuses the pair.
void TPlot3DView::RunLimitDialog(int kind, int axis) {
  const TPlotLineRecord* curve = SurfaceCurve();
  if (curve == nullptr) return;
  const TLimitKind k = kind == 0 ? TLimitKind::Scale : TLimitKind::Grid;
  // Indexed by the axis a plane moves along, which is the one missing from its name: axis 0 moves
  // the YZ plane, 1 the XZ plane and 2 the XY plane.
  TXYZGrid* planes[3] = {scene_.YZGrid, scene_.XZGrid, scene_.XYGrid};
  TGLSamplingScale* scale = nullptr;
  if (k == TLimitKind::Scale)
    scale = axis == 0 ? &scene_.HeightField1->XSamplingScale : &scene_.HeightField1->YSamplingScale;
  else
    scale = axis == 0 ? &planes[0]->XSamplingScale
                      : axis == 1 ? &planes[1]->YSamplingScale : &planes[2]->ZSamplingScale;
  Extended min = 0, max = 0;
  if (!LimitsShown(k, axis, *curve, *scale, min, max)) return;
  TScaleMinMax dialog(this);
  dialog.setWindowTitle(ToQt(LimitCaption(k, axis, *curve)));
  dialog.SetValues(min, max);
  if (dialog.exec() != QDialog::Accepted) return;
  // The surface may have gone while the dialog was open.
  curve = SurfaceCurve();
  if (curve == nullptr || !SetLimits(k, axis, *curve, dialog.Min, dialog.Max, *scale)) return;
  // The slider has not moved, but the same position may stand for another value within the new
  // limits, so only the number field is worked out again.
  if (k == TLimitKind::Grid) GridPositionChanged(axis, false);
  RebuildSurface(*scene_.HeightField1);
  Invalidate();
  if (Changed) Changed();
}

// The common path after a change to state_, which the caller must have written first. The scene is
// updated before the surface is rebuilt, so the rebuild works from the new settings. A hidden grid
// plane also disables its controls: clearing XGridCB makes GridPlane[0] false and greys out
// XGridPosition and XValue.
void TPlot3DView::PanelChanged(bool rebuild) {
  ApplyPanelToScene(state_, scene_);
  if (viewer_ != nullptr) viewer_->SetLighting(state_.Lighting);
  XGridPosition->setEnabled(state_.GridPlane[0]);
  YGridPosition->setEnabled(state_.GridPlane[1]);
  ZGridPosition->setEnabled(state_.GridPlane[2]);
  XValue->setEnabled(state_.GridPlane[0]);
  YValue->setEnabled(state_.GridPlane[1]);
  ZValue->setEnabled(state_.GridPlane[2]);
  if (rebuild) RebuildSurface(*scene_.HeightField1);
  Invalidate();
  if (Changed) Changed();
}

// The Z axis is never logarithmic here, and without a surface curve no axis is.
bool TPlot3DView::LogAxis(int axis) const {
  const TPlotLineRecord* c = SurfaceCurve();
  if (c == nullptr) return false;
  return (axis == 0 && c->XLog != 0) || (axis == 1 && c->YLog != 0);
}

// Turns the slider's whole-number position into a value on the curve's axis range, logarithmically
// for a log axis. The field is emptied when there is no surface curve or the axis has no range.
// axis must be 0 to 2, as it indexes the arrays directly.
void TPlot3DView::UpdateValueField(int axis) {
  QLineEdit* values[3] = {XValue, YValue, ZValue};
  const TPlotLineRecord* c = SurfaceCurve();
  Extended lo = 0, hi = 0;
  if (c == nullptr || !GridAxisRange(*c, axis, lo, hi)) {
    values[axis]->clear();
    return;
  }
  const Extended v = GridValueFromPosition(state_.GridPosition[size_t(axis)], lo, hi, LogAxis(axis));
  values[axis]->setText(QString::fromStdString(PanelNumberText(v)));
  // Text written by the program must not count as an edit, because ValueExit acts only on a
  // modified field.
  values[axis]->setModified(false);
}

// byTrackBar is true when state_.GridPosition has just changed and the scene must follow; false
// refreshes only the number field.
void TPlot3DView::GridPositionChanged(int axis, bool byTrackBar) {
  if (byTrackBar) PanelChanged(false);
  UpdateValueField(axis);
}

// Runs on editingFinished, which Qt sends on Enter and on loss of focus. An accepted number
// becomes a slider position; when the slider moves, its handler updates the scene and rewrites the
// field from that whole-number position, so the number may come back slightly different from what
// was typed.
void TPlot3DView::ValueExit(int axis) {
  QLineEdit* values[3] = {XValue, YValue, ZValue};
  QSlider* positions[3] = {XGridPosition, YGridPosition, ZGridPosition};
  QLineEdit* field = values[axis];
  if (!field->isModified()) return;
  // Cleared before the checks, so a second editingFinished for the same text, such as focus
  // leaving after Enter, returns above.
  field->setModified(false);
  Extended value = 0;
  bool ok = false;
  ReadEditNumber(field->text().toStdString(), value, ok, 0, 0, 0);
  const TPlotLineRecord* c = SurfaceCurve();
  Extended lo = 0, hi = 0;
  std::optional<int32_t> p;
  if (ok && c != nullptr && GridAxisRange(*c, axis, lo, hi)) p = GridPositionFromValue(value, lo, hi, LogAxis(axis));
  if (!p) {
    // The beep marks a number that has no place on the slider, by its value or for want of a
    // surface or range. Text that gave no number gets none; both keep the focus with the text
    // selected.
    if (ok) QApplication::beep();
    field->setFocus();
    field->selectAll();
    return;
  }
  positions[axis]->setValue(*p);  // runs the track bar's handler
}

// While syncing_ is set the handlers return at once. Otherwise the first control set would push a
// half-updated panel into the scene and report a change nobody made.
void TPlot3DView::SyncControls() {
  syncing_ = true;
  ShowAxesCB->setCheckState(CheckStateOf(state_.Axes));
  ColorCB->setCheckState(CheckStateOf(state_.Color));
  PerspectiveCB->setChecked(state_.Perspective);
  LightingCB->setChecked(state_.Lighting);
  XGridLinesCB->setChecked(state_.XGridLines);
  YGridLinesCB->setChecked(state_.YGridLines);
  XGridCB->setChecked(state_.GridPlane[0]);
  YGridCB->setChecked(state_.GridPlane[1]);
  ZGridCB->setChecked(state_.GridPlane[2]);
  XGridPosition->setValue(state_.GridPosition[0]);
  YGridPosition->setValue(state_.GridPosition[1]);
  ZGridPosition->setValue(state_.GridPosition[2]);
  FocalLengthTB->setValue(state_.FocalLength);
  ResolutionTB->setValue(state_.Resolution);
  ColorBar1->setValue(state_.ColorBar);
  const TVector& s = scene_.HeightField1->Scale.Coords;
  QSlider* scales[3] = {XScaleTB, YScaleTB, ZscaleTB};
  // The position is ten times the decimal logarithm of the scale: 1 gives 0, 10 gives 10, and 2
  // gives 3.01, rounded to 3. A scale of zero or less has no logarithm and shows as 0. With the
  // handler held off, the rounded position is not written back, so the scene keeps its exact
  // scale.
  for (int a = 0; a < 3; ++a)
    scales[a]->setValue(s[size_t(a)] > 0 ? int(std::lround(10 * std::log10(double(s[size_t(a)])))) : 0);
  syncing_ = false;
  for (int a = 0; a < 3; ++a) UpdateValueField(a);
}

// The plot number is not used: the plot is read from the working copy, which must already hold the
// one to show.
void TPlot3DView::ShowPlot(int32_t) {
  EnsureViewer();
  if (viewer_ == nullptr && !PlotViewState.NoOpenGLTold) {
    // The first 3-D plot shown without OpenGL says why once, besides the
    // text in the viewer's place; after the paint that got here, never
    // inside it.
    PlotViewState.NoOpenGLTold = true;
    // With this as its context the timer is dropped if the view is destroyed before it fires.
    QTimer::singleShot(0, this, [] { Platform().ShowAlertBox(kNeedOpenGLText, kAlertErrorOk, 0); });
  }
  // Reading starts from a fresh panel state, so no setting of the plot shown before carries over.
  TSurfacePanelState panel;
  ReadSurfaceView(PlotsState.PlotWorkingCopy.Axes, scene_, panel);
  state_ = panel;
  ApplyPanelToScene(state_, scene_);
  RebuildSurface(*scene_.HeightField1);
  SyncControls();
  // The surface is already built, so no second rebuild is asked for; this call sets the viewer's
  // lighting and enables or disables the grid controls, which SyncControls does not do.
  PanelChanged(false);
}

// The working copy is written before MPRFreshen is called for the shown plot, and that call is
// left out when the plot number is not positive.
void TPlot3DView::WriteBack() {
  WriteSurfaceView(scene_, state_, PlotsState.PlotWorkingCopy.Axes);
  if (PlotsState.PlotWorkingCopy.ShownPlotNumber > 0) MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
}

std::string TPlot3DView::Coordinates() const {
  const TPlotLineRecord* c = SurfaceCurve();
  if (c == nullptr || !state_.GridPlane[0] || !state_.GridPlane[1]) return {};
  return SurfaceCoordinatesText(*c, state_.GridPosition[0], state_.GridPosition[1], LogAxis(0), LogAxis(1));
}

// The arrow keys are tested first, so they act the same with or without modifiers. With Ctrl+Shift
// held any other key asks for the read-out, and the key counts as taken only when there is text.
bool TPlot3DView::KeyDown(int key, bool ctrl, bool shift, std::string& readout) {
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    TGLCamera& camera = *scene_.GLCamera1;
    camera.SetFocalLength(key == Qt::Key_Up ? FocalLengthUp(camera.FocalLength) : FocalLengthDown(camera.FocalLength));
    Invalidate();
    if (Changed) Changed();
    return true;
  }
  // Left and Right change nothing here but are reported as taken, so the caller treats them as
  // handled.
  if (key == Qt::Key_Left || key == Qt::Key_Right) return true;
  if (ctrl && shift) {
    readout = Coordinates();
    return !readout.empty();
  }
  return false;
}

// Double clicks are found by time alone: with an interval of 400 ms, presses at 1000 and 1300
// count as one, wherever they fall. A right press goes the same way at once.
void TPlot3DView::MouseDown(QMouseEvent* event) {
  const int64_t now = QDateTime::currentMSecsSinceEpoch();
  const QPoint p = event->position().toPoint();
  if (now - lastDownMs_ < QGuiApplication::styleHints()->mouseDoubleClickInterval() ||
      event->button() == Qt::RightButton) {
    // Pushed far into the past so that a third quick press starts a new click instead of forming
    // another double click with the second.
    lastDownMs_ = -1000000;
    if (DoubleClickAt) DoubleClickAt(p);
    return;
  }
  // Stored before the item hook is asked, so a second press on an item is still recognised as a
  // double click.
  lastDownMs_ = now;
  if (ItemMouseDown && ItemMouseDown(p, event->button(), event->modifiers())) {
    itemDrag_ = true;
    Invalidate();
    return;
  }
  // No drag distance exists yet: the first move after the press only records its point, and
  // orbiting starts with the second.
  justPressed_ = true;
  PlotsState.PlotWorkingCopy.OrbitLastX = p.x();
  PlotsState.PlotWorkingCopy.OrbitLastY = p.y();
}

void TPlot3DView::MouseMove(QMouseEvent* event) {
  const Qt::MouseButtons b = event->buttons();
  // The comparison is exact, so this ignores a move with the right button alone; the right button
  // held along with another passes on.
  if (b == Qt::RightButton) return;
  // Tested ahead of the button and modifier checks, so an item drag goes on with Ctrl or Shift
  // held, where orbiting would stop.
  if (itemDrag_) {
    if (ItemMouseMove) ItemMouseMove(event->position().toPoint(), event->modifiers());
    Invalidate();
    return;
  }
  if (b == Qt::NoButton) return;
  if ((event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0) return;
  const QPoint p = event->position().toPoint();
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  // The vertical difference comes first, each as old minus new: from (100, 50) to (110, 45) the
  // call receives 5 and -10.
  if (!justPressed_)
    scene_.GLCamera1->OrbitAroundTarget(float(w.OrbitLastY - p.y()), float(w.OrbitLastX - p.x()));
  w.OrbitLastX = p.x();
  w.OrbitLastY = p.y();
  justPressed_ = false;
  Invalidate();
  if (Changed) Changed();
}

void TPlot3DView::MouseUp(QMouseEvent* event) {
  justPressed_ = false;
  if (itemDrag_) {
    // Cleared before the hook is called, so DraggingItems already answers false inside
    // ItemMouseUp.
    itemDrag_ = false;
    if (ItemMouseUp) ItemMouseUp(event->position().toPoint(), event->modifiers());
  }
  if (viewer_ != nullptr) viewer_->setCursor(Qt::ArrowCursor);
  Invalidate();  // the items drawn again over the frame
}

// Runs after a render, so a handler that moves the camera need not call WriteBack itself. The
// items are drawn last and so lie over the picture.
void TPlot3DView::AfterRender() {
  QPainter* canvas = viewer_ != nullptr ? viewer_->Canvas() : nullptr;
  if (!CopyingPlot) WriteBack();
  if (canvas != nullptr && DrawItems) DrawItems(*canvas);
}

QImage TPlot3DView::RenderToBitmap() {
  if (viewer_ == nullptr) return {};
  const bool copying = CopyingPlot;
  CopyingPlot = true;  // AfterRender draws the items but writes nothing back
  QImage picture = viewer_->RenderToBitmap(viewer_->size());
  // The earlier value is put back, not plain false, because the flag is public and may already
  // have been set around this call.
  CopyingPlot = copying;
  return picture;
}

// Adapts the focal length to the viewer's new size, comparing the viewer's own size since the view
// also holds the panel. The first event only records a size, as lastViewerSize_ starts invalid; a
// hidden viewer or an empty earlier size is likewise recorded without touching the camera.
void TPlot3DView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (viewer_ == nullptr) return;
  const QSize now = viewer_->size();
  if (lastViewerSize_.isValid() && !lastViewerSize_.isEmpty() && viewer_->isVisible() && now != lastViewerSize_) {
    TGLCamera& camera = *scene_.GLCamera1;
    camera.SetFocalLength(ResizedFocalLength(camera.FocalLength, lastViewerSize_.width(), lastViewerSize_.height(),
                                             now.width(), now.height()));
  }
  lastViewerSize_ = now;
  viewer_->SetViewport(0, 0, now.width(), now.height());
}

}  // namespace voq
