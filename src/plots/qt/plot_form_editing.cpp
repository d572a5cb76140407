// The Plot window's mouse and key editing: the view's events turned into
// document points and run through the editor's state machine
// (plots/plot_mouse_edit.h), its cursor shown, its outlines drawn over the
// plot, and the dialogs it asks for opened.
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include "output/output_state.h"
#include "output/print_engine.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_hit.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_cursor.h"
#include "plots/qt/plot_form.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"

namespace voq {

namespace {

// Keys without a case of their own become Other; the editor still gets them, but FormKeyDown
// reports them as unused unless they start the read-out. Presses and releases both come through
// here, so a key means the same to the editor on its way down and up.
TPlotKey KeyOf(int key) {
  switch (key) {
    case Qt::Key_Left:
      return TPlotKey::Left;
    case Qt::Key_Up:
      return TPlotKey::Up;
    case Qt::Key_Right:
      return TPlotKey::Right;
    case Qt::Key_Down:
      return TPlotKey::Down;
    case Qt::Key_Delete:
      return TPlotKey::Delete;
    case Qt::Key_Control:
      return TPlotKey::Control;
    case Qt::Key_Shift:
      return TPlotKey::Shift;
    default:
      return TPlotKey::Other;
  }
}

}  // namespace

// Built afresh for each right press or double click handed to the editor, so it holds the commands
// set at that moment. The entries that capture this must not be called once the form is gone.
TPlotEditDialogs TPlotForm::EditDialogs() {
  TPlotEditDialogs d;
  d.EditText = EditTextCommand;
  d.EditLine = EditLineCommand;
  d.EditObject = [this] { ObjectProperties(); };
  d.EditAxis = EditAxisCommand;
  d.ModifyPlot = ModifyPlotCommand;
  d.CheckHotWire = [this] { CheckHotWire(); };
  d.HasTabs = [this] { return tabs_->count() > 0; };
  return d;
}

// Runs after the editor has handled an event. The flags are cleared once they are acted on, or the
// next event would mark the document changed again for an edit already counted.
void TPlotForm::ApplyEditorOutcome() {
  if (editor_.DocumentChanged) MarkDocumentChanged();
  editor_.DocumentChanged = false;
  editor_.Repaint = false;
  view_->viewport()->setCursor(CursorShapeOf(editor_.Cursor));
  view_->viewport()->update();
  UpdateAlignButton();
}

void TPlotForm::UpdateAlignButton() {
  // Aligning needs something to align to: more than one item picked.
  if (alignButton_ == nullptr) return;
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  // Text items and objects count together: one of each gives 1 + 1 = 2 and enables the button.
  alignButton_->setEnabled(w.NTextItemsSelected() + w.NObjectItemsSelected() > 1);
}

void TPlotForm::FormMouseDown(const QPoint& client, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (OutputState.Printing || tabs_->count() == 0) return;
  const QPoint scroll = Scroll();
  // The editor works in document points, the viewport's plus the scroll offset: a press at (100,
  // 40) with the view scrolled down by 300 is (100, 340).
  const TCanvasPoint doc{client.x() + scroll.x(), client.y() + scroll.y()};
  if (button == Qt::RightButton) {
    // With text items and objects both selected a right click opens
    // nothing; the item menu serves the mixed selection.
    if (PlotsState.PlotWorkingCopy.NTextItemsSelected() > 0 &&
        PlotsState.PlotWorkingCopy.NObjectItemsSelected() > 0) {
      ShowItemMenu(view_->viewport()->mapToGlobal(client));
      return;
    }
    TPlotEditDialogs dialogs = EditDialogs();
    editor_.RightDown(doc, dialogs);
    ApplyEditorOutcome();
    return;
  }
  const QRect bar = toolBar_->geometry();
  editor_.ToolBarShown = toolBar_->isVisible();
  // The bar's rectangle is shifted by the scroll offset like the point it is tested against. The
  // right edge is left plus width, because QRect::right() is one less: left 10 and width 200 give
  // 210, not 209.
  editor_.ToolBarBounds = TRect{bar.left() + scroll.x(), bar.top() + scroll.y(), bar.left() + bar.width() + scroll.x(),
                                bar.top() + bar.height() + scroll.y()};
  editor_.TabStripHeight = PlotsState.PlotTabStripHeight;
  editor_.MouseDown(doc, {client.x(), client.y()}, (modifiers & Qt::ShiftModifier) != 0);
  ApplyEditorOutcome();
}

void TPlotForm::FormMouseMove(const QPoint& client, Qt::KeyboardModifiers modifiers) {
  if (OutputState.Printing) return;
  const QPoint scroll = Scroll();
  // MouseMove says whether anything needs redrawing. A plain hover only updates the cursor, which
  // spares a repaint of the whole viewport for each mouse move.
  const bool repaint = editor_.MouseMove({client.x() + scroll.x(), client.y() + scroll.y()}, {client.x(), client.y()},
                                         (modifiers & Qt::ShiftModifier) != 0);
  if (repaint) {
    ApplyEditorOutcome();
  } else {
    view_->viewport()->setCursor(CursorShapeOf(editor_.Cursor));
  }
}

void TPlotForm::FormMouseUp(const QPoint& client, Qt::KeyboardModifiers modifiers) {
  if (OutputState.Printing) return;
  const QPoint scroll = Scroll();
  editor_.MouseUp({client.x() + scroll.x(), client.y() + scroll.y()}, (modifiers & Qt::ShiftModifier) != 0,
                  (modifiers & Qt::ControlModifier) != 0);
  ApplyEditorOutcome();
}

void TPlotForm::FormDblClick(const QPoint& client) {
  if (OutputState.Printing || tabs_->count() == 0) return;
  const QPoint scroll = Scroll();
  // DoubleClick takes no point, so the place is handed over in DownPoint, which must be set before
  // the call.
  editor_.DownPoint = {client.x() + scroll.x(), client.y() + scroll.y()};
  TPlotEditDialogs dialogs = EditDialogs();
  editor_.DoubleClick(dialogs);
  ApplyEditorOutcome();
}

bool TPlotForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (tabs_->count() == 0) return false;
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0, shift = (modifiers & Qt::ShiftModifier) != 0;
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  // The first curve alone decides whether the plot counts as a surface; a plot without curves does
  // not.
  const bool surface = first != nullptr && first->CurveKind == kSurfaceCurveKind;
  const TPlotKey k = KeyOf(key);
  if (surface && !OutputState.Printing && Surface3DKeyDown(key, ctrl, shift)) return true;
  // Only Ctrl and Shift start the read-out: not with Alt or Meta besides.
  const bool exactly = (modifiers & (Qt::AltModifier | Qt::MetaModifier)) == 0;
  // With Alt or Meta held the editor is told that Shift is up: Ctrl+Shift+Alt arrives as Ctrl
  // alone.
  const TPlotKeyOutcome out = editor_.KeyDown(k, ctrl, shift && exactly, surface);
  if (out.Repaint) ApplyEditorOutcome();
  if (out.Cut != 0) {
    if (CutCommand) CutCommand(out.Cut);
    SInvalidate();
  }
  if (out.StartReadout && StartReadoutCommand) StartReadoutCommand();
  // A key the editor knows counts as used even when it changed nothing, so the caller can tell it
  // from one to pass on.
  return k != TPlotKey::Other || out.StartReadout;
}

bool TPlotForm::FormKeyUp(int key) {
  const TPlotKeyOutcome out = editor_.KeyUp(KeyOf(key));
  // The title is put back only if a caption was saved; the release counts as used either way.
  if (out.RestoreCaption && !SavedCaption.empty()) setWindowTitle(ToQt(SavedCaption));
  return out.RestoreCaption;
}

// Takes over the areas the painter has just laid out, so mouse hits are tested against what is on
// the screen. It has to run after the painter has set them.
void TPlotForm::PaintEditing(TPlotPainter& plot, Canvas& canvas, bool outline) {
  // The rectangles the editing tests, from this pass.
  editor_.Areas.ResizeCorner = plot.ResizeCorner;
  editor_.Areas.XAxisStrip = plot.XAxisStrip;
  editor_.Areas.X2AxisStrip = plot.X2AxisStrip;
  editor_.Areas.YAxisStrip = plot.YAxisStrip;
  editor_.Areas.Y2AxisStrip = plot.Y2AxisStrip;
  editor_.Areas.HasX2 = plot.X2ScaleExists();
  editor_.Areas.HasY2 = plot.Y2ScaleExists();
  // The frame's outline while it is moved or resized.
  if (outline && (editor_.MovingFrame || editor_.ResizingFrame)) {
    canvas.SetPen(kRgbBlack, 1, TPenStyle::Dot);
    DrawFrameOutline(canvas, editor_.FrameOutline);
    // The pen is set back so that later drawing on this canvas does not come out dotted.
    canvas.SetPen(kRgbBlack, 1);
  }
}

}  // namespace voq
