// The Plot window's side of its 3-D view: where the viewer and its panel
// stand, what the viewer passes back to the window (the double-click
// editing, the items drawn over the picture, a changed document), and the
// 3-D keys.
#include <algorithm>

#include <QPainter>
#include <QScrollBar>

#include "platform/qt/qt_platform.h"
#include "plots/plot_hit.h"
#include "plots/plot_objects.h"
#include "plots/plot_text.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_3d_view.h"
#include "plots/qt/plot_form.h"
#include "plots/qt/plot_text_dlg.h"
#include "qtbase/qt_canvas.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "view3d/qt/scene_viewer.h"

namespace voq {

QWidget* TPlotForm::SceneViewer() const { return sceneViewer_; }

void TPlotForm::Connect3DView() {
  TPlot3DView* v = sceneViewer_;
  v->Changed = [] { MarkDocumentChanged(); };
  v->DoubleClickAt = [this](QPoint p) {
    // The viewer stands at the frame's corner of the scrolled plot.
    const TSmallRect& f = PlotsState.PlotWorkingCopy.Axes.FrameRect;
    const QPoint scroll = Scroll();
    FormDblClick(QPoint(p.x() + f.Left - scroll.x(), p.y() + f.Top - scroll.y()));
  };
  const auto client = [this](QPoint p) {
    const TSmallRect& f = PlotsState.PlotWorkingCopy.Axes.FrameRect;
    const QPoint scroll = Scroll();
    return QPoint(p.x() + f.Left - scroll.x(), p.y() + f.Top - scroll.y());
  };
  v->ItemMouseDown = [this, client](QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const QPoint at = client(p);
    if (ToolMousePress(at, button)) return true;  // an object tool places its object
    const TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
    const QPoint doc = at + Scroll();
    if (record == nullptr ||
        (TextAtPoint(*record, doc.x(), doc.y()) < 0 && ObjectAtPoint(*record, doc.x(), doc.y()) < 0))
      return false;
    FormMouseDown(at, button, modifiers);
    return true;
  };
  v->ItemMouseMove = [this, client](QPoint p, Qt::KeyboardModifiers modifiers) {
    const QPoint at = client(p);
    if (!ToolMouseMove(at, (modifiers & Qt::ShiftModifier) != 0)) FormMouseMove(at, modifiers);
  };
  v->ItemMouseUp = [this, client](QPoint p, Qt::KeyboardModifiers modifiers) {
    const QPoint at = client(p);
    if (!ToolMouseRelease(at, (modifiers & Qt::ShiftModifier) != 0)) FormMouseUp(at, modifiers);
  };
  v->AddTextClick = [this] { Text3DBtnClick(*this); };
  v->AddLineClick = [this] { lineButtonClick(); };
  v->AddRectangleClick = [this] { BoxButtonClick(); };
  v->AddEllipseClick = [this] { CircleButtonClick(); };
  v->AlignClick = [this] { AlignButtonClick(); };
  v->DrawItems = [this](QPainter& painter) {
    TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
    TPlotRecord* record = w.Record();
    if (record == nullptr || w.Axes.FirstCurve == nullptr) return;
    painter.save();
    painter.translate(-w.Axes.FrameRect.Left, -w.Axes.FrameRect.Top);
    QtCanvas canvas(painter);
    TPlotPainter plot(canvas, w.Axes);
    DrawObjects(plot, record->Objects);
    TPlotTextContext context = CurrentPlotTextContext();
    DrawText(plot, context, record->TextItems);
    // The rubber band of an object tool dragged over the viewer.
    if (addingKind_ >= 0 && dragging_) {
      const QPoint scroll = Scroll();
      DrawRubberBand(canvas, pending_, {dragStart_.X + scroll.x(), dragStart_.Y + scroll.y()},
                     {dragEnd_.X + scroll.x(), dragEnd_.Y + scroll.y()});
    }
    painter.restore();
  };
}

void TPlotForm::Show3DView(const TPlotAxesRecord& axes, const QPoint& scroll) {
  TPlot3DView* v = sceneViewer_;
  // The viewer follows the window: from the frame's corner it fills the
  // client area with its panel below; the frame keeps the viewer's bounds.
  // The room is measured unscrolled, so scrolling never resizes the viewer.
  // The viewer never slides under the tab strip (a plot made before the
  // window was first laid out has its frame at the client's top).
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  w.Axes.FrameRect.Top = std::max(axes.FrameRect.Top, PlotsState.PlotTabStripHeight);
  const QSize room(view_->viewport()->width() - axes.FrameRect.Left,
                   view_->viewport()->height() - axes.FrameRect.Top);
  const QSize viewer = v->FillingViewerSize(room);
  const auto edge = [](int from, int size) { return static_cast<int16_t>(std::clamp(from + size, 0, 32767)); };
  w.Axes.FrameRect.Right = edge(axes.FrameRect.Left, viewer.width());
  w.Axes.FrameRect.Bottom = edge(axes.FrameRect.Top, viewer.height());
  w.FrameLeft = w.Axes.FrameRect.Left;
  w.FrameTop = w.Axes.FrameRect.Top;
  w.FrameRight = w.Axes.FrameRect.Right;
  w.FrameBottom = w.Axes.FrameRect.Bottom;
  const QPoint corner(axes.FrameRect.Left - scroll.x(), axes.FrameRect.Top - scroll.y());
  const QRect place(corner, v->PlaceViewer(viewer.width(), viewer.height(), room));
  if (v->geometry() != place) v->setGeometry(place);
  // The scroll range reaches the panel under the viewer.
  QScrollBar* h = view_->horizontalScrollBar();
  QScrollBar* s = view_->verticalScrollBar();
  const int extraX = std::max(0, place.right() + scroll.x() + 1 - view_->viewport()->width());
  const int extraY = std::max(0, place.bottom() + scroll.y() + 1 - view_->viewport()->height());
  if (h->maximum() != extraX) h->setRange(0, extraX);
  if (s->maximum() != extraY) s->setRange(0, extraY);
  const int32_t shown = PlotsState.PlotWorkingCopy.ShownPlotNumber;
  if (shown != view3DPlot_ || !v->isVisible()) {
    view3DPlot_ = shown;
    v->ShowPlot(shown);
  }
  v->show();
  v->Invalidate();
}

QImage TPlotForm::Surface3DPicture() {
  QImage picture = sceneViewer_->RenderToBitmap();
  if (picture.isNull() && sceneViewer_->ViewerArea() != nullptr)
    picture = sceneViewer_->ViewerArea()->grab().toImage();
  return picture;
}

bool TPlotForm::Surface3DKeyDown(int key, bool ctrl, bool shift) {
  std::string readout;
  if (!sceneViewer_->isVisible()) return false;
  const bool taken = sceneViewer_->KeyDown(key, ctrl, shift, readout);
  if (!readout.empty()) {
    editor_.ReadoutShown = true;
    setWindowTitle(ToQt(readout));
  }
  return taken;
}

}  // namespace voq
