#include "plots/qt/plot_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QMdiArea>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_curves.h"
#include "plots/plot_text.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_3d_view.h"
#include "plots/qt/plot_box_dlg.h"
#include "plots/qt/plot_line_dlg.h"
#include "plots/qt/plot_text_dlg.h"
#include "plots/qt/plot_view_state.h"
#include "qtbase/qt_canvas.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"

namespace voq {

namespace {

// The window's size into the axes block of every write-back.
void WindowGeometry(TPlotAxesRecord& axes) {
  if (PlotViewState.PlotForm == nullptr || PlotViewState.PlotForm->isMinimized() ||
      PlotViewState.PlotForm->isMaximized())
    return;
  axes.WindowWidth = static_cast<int16_t>(std::clamp(PlotViewState.PlotForm->width(), 0, 32767));
  axes.WindowHeight = static_cast<int16_t>(std::clamp(PlotViewState.PlotForm->height(), 0, 32767));
}

// The client area of a Plot window showing a 3-D plot, in 96-dpi pixels.
constexpr int kSurfaceClientWidth = 634;
constexpr int kSurfaceClientHeight = 511;

bool HasCurves() { return PlotsState.PlotWorkingCopy.Axes.FirstCurve != nullptr; }

}  // namespace

// ---------------------------------------------------------------- the view

TPlotView::TPlotView(TPlotForm* form) : QAbstractScrollArea(form), form_(form) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  // The cursor tells where the frame's corner can be grabbed.
  viewport()->setMouseTracking(true);
}

void TPlotView::paintEvent(QPaintEvent*) {
  // A resize soon after the last paint shows the last picture until the
  // deferred repaint.
  if (resizeDeferred_ && resizeRule_.Waiting() && !cache_.isNull()) {
    QPainter(viewport()).drawImage(0, 0, cache_);
    return;
  }
  resizeRule_.Painted();
  const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  QImage picture(viewport()->size(), QImage::Format_RGB32);
  if (form_->OutlineGesture()) {
    // Each mouse move of the gesture draws the outline over the plot kept
    // from its start: drawing 10,000 points again per move made it lag.
    if (gesture_.size() != viewport()->size() || gestureScroll_ != scroll) {
      gesture_ = QImage(viewport()->size(), QImage::Format_RGB32);
      QPainter painter(&gesture_);
      form_->FormPaint(painter, scroll, false);
      gestureScroll_ = scroll;
    }
    picture = gesture_.copy();
    QPainter painter(&picture);
    form_->PaintGestureOutline(painter, scroll);
  } else {
    gesture_ = QImage();
    QPainter painter(&picture);
    form_->FormPaint(painter, scroll);
  }
  cache_ = picture;
  QPainter(viewport()).drawImage(0, 0, picture);
}

void TPlotView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The result windows' rule (their RepaintAfterResize): at once when the
  // last paint is old enough, else one deferred repaint for a burst.
  if (resizeRule_.Resized()) {
    resizeDeferred_ = false;
    viewport()->update();
  } else if (!resizeDeferred_) {
    resizeDeferred_ = true;
    QTimer::singleShot(DeferredRepaintMs, this, [this] {
      resizeDeferred_ = false;
      viewport()->update();
    });
  }
}

void TPlotView::scrollContentsBy(int, int) { viewport()->update(); }

void TPlotView::mousePressEvent(QMouseEvent* event) {
  if (form_->ToolMousePress(event->position().toPoint(), event->button())) return;
  form_->FormMouseDown(event->position().toPoint(), event->button(), event->modifiers());
}

void TPlotView::mouseMoveEvent(QMouseEvent* event) {
  if (form_->ToolMouseMove(event->position().toPoint(), (event->modifiers() & Qt::ShiftModifier) != 0)) return;
  form_->FormMouseMove(event->position().toPoint(), event->modifiers());
}

void TPlotView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton &&
      form_->ToolMouseRelease(event->position().toPoint(), (event->modifiers() & Qt::ShiftModifier) != 0))
    return;
  if (form_->AddingKind() >= 0) return;
  form_->FormMouseUp(event->position().toPoint(), event->modifiers());
}

void TPlotView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A running tool takes the second press as a press; otherwise the
  // double click, then the press that comes with it (swallowed).
  if (form_->AddingKind() < 0 && event->button() == Qt::LeftButton) form_->FormDblClick(event->position().toPoint());
  mousePressEvent(event);
}

void TPlotView::keyPressEvent(QKeyEvent* event) {
  // Holding Ctrl and Shift starts the read-out once, not on every repeat.
  if (event->isAutoRepeat() && (event->key() == Qt::Key_Control || event->key() == Qt::Key_Shift)) return;
  if (!form_->FormKeyDown(event->key(), event->modifiers())) QAbstractScrollArea::keyPressEvent(event);
}

void TPlotView::keyReleaseEvent(QKeyEvent* event) {
  if (!form_->FormKeyUp(event->key())) QAbstractScrollArea::keyReleaseEvent(event);
}

// ---------------------------------------------------------------- the form

TPlotForm::TPlotForm(PlotTabDialog& dialog, QWidget* parent) : TGForm(parent), dialog_(dialog) {
  Tag = kPlotWindow;
  setProperty("HelpContext", 7);
  CurvePainter = DrawCurveParts;
  setAttribute(Qt::WA_DeleteOnClose, false);
  view_ = new TPlotView(this);
  setWidget(view_);
  tabs_ = new QTabBar(view_);
  tabs_->setShape(QTabBar::RoundedNorth);
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  tabs_->setFocusPolicy(Qt::NoFocus);  // no tab stop
  tabs_->installEventFilter(this);
  QObject::connect(tabs_, &QTabBar::currentChanged, [this](int) {
    if (rebuilding_) return;
    PlotTabControlChanging();
    PlotTabControlChange();
  });
  // The hidden editor of text items and the off-screen control that takes
  // the focus for a moment when Enter commits an edit.
  theEdit_ = new QLineEdit(view_->viewport());
  theEdit_->hide();
  dummyInput_ = new QLineEdit(view_);
  dummyInput_->setGeometry(-200, -200, 20, 20);
  sceneViewer_ = new TPlot3DView(view_->viewport());
  sceneViewer_->hide();
  Connect3DView();

  menu_ = new QMenu(this);
  QObject::connect(menu_->addAction(QStringLiteral("Properties")), &QAction::triggered, [this] {
    if (PropertiesCommand) PropertiesCommand();
    PlotsState.PlotWorkingCopy.UnselectAll();
    SInvalidate();
  });
  menu_->addSeparator();
  QObject::connect(menu_->addAction(QStringLiteral("Cut")), &QAction::triggered, [this] { Delete1Click(); });
  QObject::connect(menu_->addAction(QStringLiteral("Copy")), &QAction::triggered, [this] {
    if (CopyCommand) CopyCommand();
  });
  PropertiesCommand = [this] { PlotItemProperties(*this); };

  // The floating tool bar's object tools.
  toolBar_ = new QFrame(view_);
  toolBar_->setFrameShape(QFrame::Panel);
  toolBar_->setFrameShadow(QFrame::Raised);
  toolBar_->setAutoFillBackground(true);
  // One column of tools: the bar stands right of the frame, in the room a
  // new plot's window keeps there.
  auto* tools = new QVBoxLayout(toolBar_);
  tools->setContentsMargins(2, 2, 2, 2);
  tools->setSpacing(1);
  const auto tool = [&](const char* name, const QString& hint, const QString& glyph) {
    auto* b = new QToolButton(toolBar_);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setText(glyph);
    b->setCheckable(true);
    b->setAutoRaise(true);
    tools->addWidget(b);
    return b;
  };
  lineButton_ = tool("lineButton", QStringLiteral("Add line"), QStringLiteral("\\"));
  boxButton_ = tool("BoxButton", QStringLiteral("Add rectangle "), QString(QChar(0x25A1)));
  circleButton_ = tool("CircleButton", QStringLiteral("Add ellipse"), QString(QChar(0x25CB)));
  QObject::connect(lineButton_, &QToolButton::clicked, this, [this] { lineButtonClick(); });
  QObject::connect(boxButton_, &QToolButton::clicked, this, [this] { BoxButtonClick(); });
  QObject::connect(circleButton_, &QToolButton::clicked, this, [this] { CircleButtonClick(); });
  QToolButton* textButton = tool("Text3DBtn", QStringLiteral("Add text"), QStringLiteral("T"));
  textButton->setCheckable(false);
  QObject::connect(textButton, &QToolButton::clicked, this, [this] { Text3DBtnClick(*this); });
  InstallEditingCommands();
  toolBar_->adjustSize();
  toolBar_->hide();
  // The tool bar's own presses drag it (the editing's gesture).
  toolBar_->installEventFilter(this);

  // FormCreate: caption "Plot Window 0", the window sized around the
  // preferences' frame, the tab strip's height known to the plot makers.
  setWindowTitle(QStringLiteral("Plot Window 0"));
  const int right = ModelState.Preferences.PlotLeft + ModelState.Preferences.PlotWidth;
  const int bottom = ModelState.Preferences.PlotTop + ModelState.Preferences.PlotHeight;
  resize(std::max(200, right + 75), std::max(150, bottom + 75));
  PlaceTabStrip();
  PlotViewState.PlotForm = this;
  PlotsState.Seams.PlotWindowGeometry = &WindowGeometry;
  hide();
}

TPlotForm::~TPlotForm() {
  if (PlotViewState.PlotForm == this) {
    PlotViewState.PlotForm = nullptr;
    PlotsState.Seams.PlotWindowGeometry = nullptr;
  }
}

namespace {

// The height the tab strip takes once it holds a tab. An empty QTabBar
// measures 0 high, yet the first plot of a session is framed, and its 3-D
// legend laid out, below the strip before its own tab exists: the window
// made at start-up must know the height a tab will give it, measured as the
// strip itself measures a tab (same style, font and shape).
int StripHeightWithTabs(const QTabBar& tabs) {
  if (tabs.count() > 0) return tabs.sizeHint().height();
  QTabBar probe;
  probe.setFont(tabs.font());
  probe.setShape(tabs.shape());
  probe.setExpanding(tabs.expanding());
  probe.setDrawBase(tabs.drawBase());
  probe.addTab(QStringLiteral("Plot 1"));
  probe.ensurePolished();
  return probe.sizeHint().height();
}

}  // namespace

void TPlotForm::PlaceTabStrip() {
  const int h = StripHeightWithTabs(*tabs_);
  tabs_->setGeometry(0, 0, std::max(view_->width(), tabs_->sizeHint().width()), h);
  tabs_->raise();
  PlotsState.PlotTabStripHeight = static_cast<int16_t>(h);
}

// ---------------------------------------------------------------- object tools

void TPlotForm::PlaceToolBar(const QPoint& scroll) {
  // The tool bar floats where the plot keeps it, over a plot with curves
  // (a 3-D surface has the tools of its own panel).
  const TPlotAxesRecord& axes = PlotsState.PlotWorkingCopy.Axes;
  const TPlotLineRecord* first = axes.FirstCurve;
  const bool shown = tabs_->count() > 0 && axes.ToolBarVisible != 0 && first != nullptr && first->CurveKind != 7 &&
                     first->CurveKind != kSurfaceCurveKind;
  if (shown) toolBar_->move(axes.ToolBarLeft - scroll.x(), axes.ToolBarTop - scroll.y());
  if (toolBar_->isVisible() != shown) toolBar_->setVisible(shown);
}

QPoint TPlotForm::Scroll() const {
  return QPoint(view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value());
}

void TPlotForm::StartObjectTool(QToolButton* button) {
  // The tool starts afresh: no selection, and the undo copy of the
  // objects as they are before the new one.
  if (PlotsState.PlotWorkingCopy.NTextItemsSelected() > 0 ||
      PlotsState.PlotWorkingCopy.NObjectItemsSelected() > 0) {
    PlotsState.PlotWorkingCopy.UnselectAll();
    view_->viewport()->repaint();
  }
  PlotsState.PlotWorkingCopy.ClearUndo();
  PlotsState.PlotWorkingCopy.MakeUndo(2);
  button->setChecked(true);
}

void TPlotForm::lineButtonClick() {
  StartObjectTool(lineButton_);
  AddLine();
}

void TPlotForm::BoxButtonClick() {
  StartObjectTool(boxButton_);
  AddBox(1);
}

void TPlotForm::CircleButtonClick() {
  StartObjectTool(circleButton_);
  AddBox(2);
}

void TPlotForm::AddLine() { AddBox(0); }

void TPlotForm::AddBox(uint8_t kind) {
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (OutputState.Printing || record == nullptr || kind > 2) {
    EndObjectTool();
    return;
  }
  // The pattern is chosen now, from the objects as they are; the object
  // joins the plot when the drag ends.
  TGraphicObjectRecord* made = NewPlotObject(record->Objects, kind);
  pending_ = *made;
  record->Objects.pop_back();
  addingKind_ = kind;
  dragging_ = false;
  view_->viewport()->setCursor(Qt::CrossCursor);
}

bool TPlotForm::ToolMousePress(const QPoint& at, Qt::MouseButton button) {
  if (addingKind_ < 0) return false;
  // Until the left press starts the object, the window's other clicks are
  // dropped.
  if (button != Qt::LeftButton || dragging_) return true;
  dragging_ = true;
  dragStart_ = dragEnd_ = TCanvasPoint{at.x(), at.y()};
  view_->viewport()->update();
  return true;
}

bool TPlotForm::ToolMouseMove(const QPoint& at, bool shift) {
  if (addingKind_ < 0) return false;
  if (!dragging_) return true;
  const TCanvasPoint pointer{at.x(), at.y()};
  dragEnd_ = !shift ? pointer : addingKind_ == 0 ? ConstrainLineEnd(dragStart_, pointer)
                                                 : ConstrainBoxEnd(dragStart_, pointer);
  view_->viewport()->update();
  return true;
}

bool TPlotForm::ToolMouseRelease(const QPoint& at, bool shift) {
  if (addingKind_ < 0) return false;
  if (!dragging_) return true;
  ToolMouseMove(at, shift);
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record != nullptr) {
    auto object = std::make_unique<TGraphicObjectRecord>(pending_);
    const QPoint scroll = Scroll();
    SetSmallRect(object->ObjectRect, dragStart_.X + scroll.x(), dragStart_.Y + scroll.y(), dragEnd_.X + scroll.x(),
                 dragEnd_.Y + scroll.y());
    record->Objects.push_back(std::move(object));
    MarkDocumentChanged();
  }
  EndObjectTool();
  return true;
}

void TPlotForm::EndObjectTool() {
  addingKind_ = -1;
  dragging_ = false;
  view_->viewport()->unsetCursor();
  for (QToolButton* b : {lineButton_, boxButton_, circleButton_}) b->setChecked(false);
  view_->viewport()->update();
}

bool TPlotForm::ObjectProperties() {
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record == nullptr) return false;
  TPlotBoxModel model(record->Objects);
  if (!model.Activate()) return false;
  TPlotBoxDlg dialog(model, this);
  if (dialog.exec() == QDialog::Accepted) {
    PlotsState.PlotWorkingCopy.UnselectAll();
    MarkDocumentChanged();
  }
  view_->viewport()->update();
  return true;
}

void TPlotForm::SyncTabs() {
  rebuilding_ = true;
  const int count = static_cast<int>(PlotsState.PlotList.size());
  while (tabs_->count() > count) tabs_->removeTab(tabs_->count() - 1);
  for (int k = 0; k < count; ++k) {
    const QString name = ToQt(PlotsState.PlotList[static_cast<size_t>(k)]->PlotName);
    if (k < tabs_->count()) {
      tabs_->setTabText(k, name);
    } else {
      tabs_->addTab(name);
    }
  }
  // The shown plot's own name is the working copy's (a rename not yet
  // written back).
  if (PlotsState.PlotWorkingCopy.ShownPlotNumber >= 1 && PlotsState.PlotWorkingCopy.ShownPlotNumber <= count)
    tabs_->setTabText(PlotsState.PlotWorkingCopy.ShownPlotNumber - 1,
                      ToQt(PlotsState.PlotWorkingCopy.PlotName));
  if (PlotsState.CurrentPlotNumber >= 1 && PlotsState.CurrentPlotNumber <= count)
    tabs_->setCurrentIndex(PlotsState.CurrentPlotNumber - 1);
  rebuilding_ = false;
  PlaceTabStrip();
  if (count == 0) {
    setWindowTitle(QStringLiteral("Plot Window 0"));
    if (IsShown || isVisible()) Hide();
    return;
  }
  if (PlotsState.PlotWorkingCopy.ShownPlotNumber != tabs_->currentIndex() + 1) {
    MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
    ShowPlot(tabs_->currentIndex() + 1);
  }
  SetCaption(PlotsState.PlotWorkingCopy.PlotName);
  if (!isMaximized() && !isMinimized()) FitWindowToPlot();
  view_->viewport()->update();
}

void TPlotForm::PlotTabControlChanging() { MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber); }

void TPlotForm::PlotTabControlChange() {
  // A tool still waiting for its drag belongs to the plot it was started on.
  if (addingKind_ >= 0) EndObjectTool();
  const int index = tabs_->currentIndex();
  if (index < 0 || index >= static_cast<int>(PlotsState.PlotList.size())) return;
  ShowPlot(index + 1);
  const TPlotAxesRecord& axes = PlotsState.PlotWorkingCopy.Axes;
  // A maximised or minimised window keeps its size; the plot's own size
  // applies in the normal state.
  if (!isMaximized() && !isMinimized() && axes.WindowWidth > 0 && axes.WindowHeight > 0) {
    resize(axes.WindowWidth, axes.WindowHeight);
    FitWindowToPlot();
  }
  SetCaption(PlotsState.PlotWorkingCopy.PlotName);
  CheckHotWire();
  SInvalidate();
}

void TPlotForm::FitWindowToPlot() {
  // The plot's window size leaves room for a caption and borders of another
  // size than this window's: it grows until the client area holds the
  // x-axis title below the frame and the tool bar beside it.
  const TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  const int32_t labelSize = ModelState.Preferences.PlotTextSize[1];
  int needWidth = w.FrameRight + 20;
  if (w.Axes.ToolBarVisible != 0)
    needWidth = std::max(needWidth, int(w.Axes.ToolBarLeft) + toolBar_->sizeHint().width() + 8);
  // The title's top is 15 + size below the frame, in a font 5/4 of the size.
  int needHeight = w.FrameBottom + 15 + labelSize + 2 * (5 * labelSize / 4) + 8;
  const TPlotLineRecord* first = w.Axes.FirstCurve;
  if (first != nullptr && first->CurveKind == kSurfaceCurveKind) {
    // A 3-D view fills whatever client area it is given, so its frame asks
    // for nothing: the window holds the client area of a 3-D plot instead.
    const double k = screen() != nullptr ? screen()->logicalDotsPerInch() / 96.0 : 1.0;
    needWidth = static_cast<int>(std::lround(k * kSurfaceClientWidth));
    needHeight = static_cast<int>(std::lround(k * kSurfaceClientHeight));
  }
  QStyle* s = style();
  const int border = mdiArea() != nullptr ? s->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this) : 0;
  const int caption = mdiArea() != nullptr ? s->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) : 0;
  const int frame = 2 * view_->frameWidth();
  // Never beyond the room the window has: a plot larger than that scrolls.
  QSize room = screen() != nullptr ? screen()->availableGeometry().size() : QSize(32767, 32767);
  if (QMdiArea* area = mdiArea()) room = area->viewport()->size();
  const int width = std::min(needWidth + 2 * border + frame, room.width());
  const int height = std::min(needHeight + caption + 2 * border + frame, room.height());
  if (width > this->width() || height > this->height())
    resize(std::max(width, this->width()), std::max(height, this->height()));
}

void TPlotForm::SetCaption(const std::string& name) {
  SavedCaption = PlotCaption(name, PlotsState.CurrentPlotNumber);
  setWindowTitle(ToQt(SavedCaption));
}

void TPlotForm::CheckHotWire() {
  // A print job draws the plot as it is; the next showing brings it up to date.
  if (OutputState.Printing || !HasCurves()) return;
  // The curves follow their tables through the plot computations the
  // program installed.
  const auto updateAutomaticData = PlotViewState.Seams.UpdateAutomaticData;
  if (updateAutomaticData == nullptr || !updateAutomaticData(PlotsState.PlotWorkingCopy.Axes)) return;
  view_->viewport()->repaint();
  PlotsState.PlotWorkingCopy.ClearUndo();
  MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
}

void TPlotForm::FormActivate() {
  if (HasCurves()) CoreState.ActiveChildWindow = kPlotWindow;
  if (OutputState.Printing) return;
  PlotsState.PlotWorkingCopy.Axes.PixelsPerInchX = 96;
  PlotsState.PlotWorkingCopy.Axes.PixelsPerInchY = 96;
  const int count = static_cast<int>(PlotsState.PlotList.size());
  // A plot maker or a document read may have changed the list since.
  if (PlotsState.CurrentPlotNumber >= 1 && PlotsState.CurrentPlotNumber <= count) {
    SyncTabs();
    CheckHotWire();
  }
}

void TPlotForm::FormDeactivate() {
  if (CoreState.ActiveChildWindow == kPlotWindow) CoreState.ActiveChildWindow = 0;
}

void TPlotForm::PlotTabRightPress(int index) {
  const TPlotTabOutcome outcome = voq::PlotTabRightPress(index, dialog_);
  if (outcome.DocumentChanged) MarkDocumentChanged();
  SyncTabs();
  if (outcome.CloseWindow) close();
}

void TPlotForm::CommitFocusedEdit() {
  QWidget* had = QApplication::focusWidget();
  dummyInput_->setFocus(Qt::OtherFocusReason);
  if (had != nullptr && had != dummyInput_) had->setFocus(Qt::OtherFocusReason);
}

void TPlotForm::SInvalidate() {
  if (!HasCurves()) return;
  view_->viewport()->update();
}

void TPlotForm::ShowItemMenu(const QPoint& global) { menu_->popup(global); }

void TPlotForm::Delete1Click() {
  if (!CutCommand) return;
  if (PlotsState.PlotWorkingCopy.NTextItemsSelected() > 0) {
    CutCommand(1);
  } else if (PlotsState.PlotWorkingCopy.NObjectItemsSelected() > 0) {
    CutCommand(2);
  }
  SInvalidate();
}

bool TPlotForm::OutlineGesture() const {
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  if (OutputState.Printing || first == nullptr || first->CurveKind == kSurfaceCurveKind ||
      first->CurveKind == 7)
    return false;
  return editor_.MovingFrame || editor_.ResizingFrame || (addingKind_ >= 0 && dragging_);
}

void TPlotForm::PaintGestureOutline(QPainter& painter, const QPoint& scroll) {
  painter.translate(-scroll);
  QtCanvas canvas(painter);
  if (addingKind_ >= 0 && dragging_)
    DrawRubberBand(canvas, pending_, {dragStart_.X + scroll.x(), dragStart_.Y + scroll.y()},
                   {dragEnd_.X + scroll.x(), dragEnd_.Y + scroll.y()});
  if (editor_.MovingFrame || editor_.ResizingFrame) {
    canvas.SetPen(kRgbBlack, 1, TPenStyle::Dot);
    DrawFrameOutline(canvas, editor_.FrameOutline);
    canvas.SetPen(kRgbBlack, 1);
  }
}

void TPlotForm::FormPaint(QPainter& painter, const QPoint& scroll, bool outline) {
  if (OutputState.Printing) return;
  PlotsState.PlotDrawScale = 1;
  const TPlotAxesRecord& axes = PlotsState.PlotWorkingCopy.Axes;
  // The window's colour: white, or the button face.
  const QColor background =
      axes.WhiteBackground != 0 || PlotsState.PlotWorkingCopy.ShownPlotNumber == 0 ? QColor(Qt::white)
                                                                          : palette().color(QPalette::Button);
  painter.fillRect(painter.window(), background);
  // The tool bar is a window of its own over the plot: shown or moved from
  // inside this paint its buttons would not be painted (they came up blank
  // until the mouse passed over them). It follows once the paint is done.
  QMetaObject::invokeMethod(this, [this] { PlaceToolBar(Scroll()); }, Qt::QueuedConnection);
  if (tabs_->count() == 0) {
    if (IsShown) QTimer::singleShot(0, this, [this] { close(); });
    return;
  }
  painter.translate(-scroll);
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  resizeCorner_ = TRect{w.FrameRight - 10, w.FrameBottom - 10, w.FrameRight + 10, w.FrameBottom + 10};
  const TPlotLineRecord* first = axes.FirstCurve;
  if (first != nullptr && first->CurveKind == 7) return;
  if (first != nullptr && first->CurveKind == kSurfaceCurveKind) {
    // The 3-D view draws a surface: its viewer over the frame, its panel below.
    Show3DView(axes, scroll);
    return;
  }
  w.FrameLeft = axes.FrameRect.Left;
  w.FrameTop = axes.FrameRect.Top;
  w.FrameRight = axes.FrameRect.Right;
  w.FrameBottom = axes.FrameRect.Bottom;
  sceneViewer_->hide();
  QtCanvas canvas(painter);
  TPlotPainter plot(canvas, axes);
  plot.CurvePainter = CurvePainter;
  plot.MakeResizeRect();
  plot.DisplayPlot();
  // Objects lie over the curves, text items over both; a plot without
  // curves draws neither.
  TPlotRecord* record = w.Record();
  if (record != nullptr && first != nullptr) {
    DrawObjects(plot, record->Objects);
    TPlotTextContext context = CurrentPlotTextContext();
    context.FrameText = DrawTextSelectionFrame;
    DrawText(plot, context, record->TextItems);
  }
  ++PlotPaints;
  // The rubber band of a running tool, over everything.
  if (outline && addingKind_ >= 0 && dragging_)
    DrawRubberBand(canvas, pending_, {dragStart_.X + scroll.x(), dragStart_.Y + scroll.y()},
                   {dragEnd_.X + scroll.x(), dragEnd_.Y + scroll.y()});
  PaintEditing(plot, canvas, outline);
  drawnExtent_ = plot.DrawnExtent;
  // The scroll range covers everything drawn.
  QScrollBar* h = view_->horizontalScrollBar();
  QScrollBar* v = view_->verticalScrollBar();
  const int extraX = std::max(0, drawnExtent_.Right + 1 - view_->viewport()->width());
  const int extraY = std::max(0, drawnExtent_.Bottom + 1 - view_->viewport()->height());
  if (h->maximum() != extraX) h->setRange(0, extraX);
  if (v->maximum() != extraY) v->setRange(0, extraY);
}

QImage TPlotForm::Picture() { return view_->grab().toImage(); }

void TPlotForm::closeEvent(QCloseEvent* event) {
  // Closing writes the shown plot back and only hides the window.
  MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
  event->ignore();
  Hide();
}

void TPlotForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  FormActivate();
}

void TPlotForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  PlaceTabStrip();
}

bool TPlotForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  if (event->type() == QEvent::WindowDeactivate) FormDeactivate();
  return TGForm::event(event);
}

bool TPlotForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == toolBar_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                              event->type() == QEvent::MouseButtonRelease)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint client = view_->viewport()->mapFromGlobal(toolBar_->mapToGlobal(mouse->position().toPoint()));
    if (event->type() == QEvent::MouseButtonPress) FormMouseDown(client, mouse->button(), mouse->modifiers());
    if (event->type() == QEvent::MouseMove) FormMouseMove(client, mouse->modifiers());
    if (event->type() == QEvent::MouseButtonRelease) FormMouseUp(client, mouse->modifiers());
    return true;
  }
  if (watched == tabs_ && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      const int index = tabs_->tabAt(mouse->position().toPoint());
      if (index >= 0) PlotTabRightPress(index);
      return true;
    }
  }
  return TGForm::eventFilter(watched, event);
}

bool RunPlotLineDialog(TPlotForm& form) {
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record == nullptr) return false;
  TPlotLineModel model(record->Objects);
  if (!model.Activate()) return false;
  {
    TPlotLineDlg dialog(model, &form);
    dialog.exec();
  }
  if (model.DocumentChanged) MarkDocumentChanged();
  PlotsState.PlotWorkingCopy.UnselectAll();
  form.SInvalidate();
  return true;
}

bool RunPlotTextDialog(TPlotForm& form, bool newItem, int32_t index) {
  TPlotTextModel model;
  if (!model.Open(newItem, index)) return false;
  int result = 0;
  {
    TPlotTextDlg dialog(model, &form);
    dialog.Repaint = [&form] { form.SInvalidate(); };
    result = dialog.exec();
  }
  if (model.DocumentChanged) MarkDocumentChanged();
  MPRFreshen(PlotsState.PlotWorkingCopy.ShownPlotNumber);
  form.SInvalidate();
  return result == QDialog::Accepted;
}

void PlotItemProperties(TPlotForm& form) {
  if (PlotsState.PlotWorkingCopy.NTextItemsSelected() > 0) {
    RunPlotTextDialog(form, false);
    return;
  }
  if (RunPlotLineDialog(form)) return;
  form.ObjectProperties();
}

void Text3DBtnClick(TPlotForm& form) {
  if (PlotsState.PlotWorkingCopy.Record() == nullptr) return;
  PlotsState.PlotWorkingCopy.UnselectAll();
  PlotsState.PlotWorkingCopy.ClearUndo();
  PlotsState.PlotWorkingCopy.MakeUndo(1);
  RunPlotTextDialog(form, true);
}

}  // namespace voq
