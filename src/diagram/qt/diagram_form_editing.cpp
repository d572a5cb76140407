/*
 * Turns the mouse, key, menu and tool button input of one diagram window into changes of its
 * selection, its drawn objects and the shared DiagramState. A press sets a flag for the gesture it
 * begins, FormMouseMove follows whichever flag is set, and FormMouseUp or FinishTracking completes
 * the gesture and clears it. Outlines of unfinished gestures are painted on a separate overlay, so
 * the picture below need not be redrawn for them. The free selection functions work on the
 * Selection record, so its WindowNumber has to be that of this form before they run. Cut, copy,
 * properties and text commands go through seams, which may be empty and are tested before each
 * call.
 */
#include "diagram/qt/diagram_form_editing.h"

#include <QAction>
#include <QBuffer>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "core/core_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "diagram/diagram_drawing.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_button_keys.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/drop_down.h"
#include "model/program_units.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_hit.h"
#include "plots/plot_line_format.h"
#include "plots/plot_objects.h"
#include "plots/plots_state.h"
#include "plots/qt/allign_dlg.h"
#include "plots/qt/plot_box_dlg.h"
#include "plots/qt/plot_cursor.h"
#include "plots/qt/plot_line_dlg.h"
#include "qtbase/qt_canvas.h"
#include "qtbase/qt_text.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// The outlines of the window's gestures, drawn over the view without
// touching its picture.
class TEditingOverlay : public QWidget {
 public:
  // The overlay lies on top of the view, so it must let mouse events through: otherwise it would
  // take the moves and the release of the very gesture it shows. It stays hidden until a gesture
  // needs it.
  TEditingOverlay(QWidget* view, TDiagramEditing* editing) : QWidget(view), editing_(editing) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    editing_->PaintOverlay(painter);
  }

 private:
  TDiagramEditing* editing_;
};

// The index must be within ObjectList, as nothing is checked here. The reference ends as soon as
// the list grows, shrinks or is replaced.
TGraphicObjectRecord& Obj(int32_t index) { return DiagramState.MainDiagram.ObjectList[size_t(index)]; }

// Sorts the corners, so a drag in any direction gives a rectangle with no negative side: (30, 10)
// and (10, 40) give left 10, top 10, width 20, height 30. Equal points give a null rectangle of
// size 0 by 0.
QRect SpanRect(const QPoint& a, const QPoint& b) {
  return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

void DottedFrame(QPainter& painter, const QRect& r, const QColor& colour) {
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colour, 1, Qt::DotLine));
  painter.drawRect(r);
}

Qt::CursorShape CursorOf(uint8_t mode) {
  if (mode == kMoveFormattedText) return Qt::ClosedHandCursor;
  return CursorShapeOf(CursorOfEditMode(mode));
}

}  // namespace

// The overlay, both menus and the event filter hang on the form's view, so the form must have its
// view before this runs. popUp1_ serves a single item or object, popup2_ a selection of several.
TDiagramEditing::TDiagramEditing(TDiagramForm* form) : QObject(form), form_(form) {
  overlay_ = new TEditingOverlay(form->View(), this);
  popUp1_ = new QMenu(form);
  popUp1_->setObjectName(QStringLiteral("aPopUp1"));
  // Hands back the action so that Ungroup and Group can be kept and switched on or off at each
  // right click. With this object as the connection's context, the entry stops calling once the
  // editing is destroyed.
  const auto entry = [this](QMenu* menu, const char* text, const std::function<void()>& run) {
    QAction* a = menu->addAction(QString::fromLatin1(text));
    connect(a, &QAction::triggered, this, [run] { run(); });
    return a;
  };
  const auto properties = [this] { ObjectProperties(); };
  // The seam is looked up when the entry is chosen, not here, so one filled in after construction
  // still takes effect.
  const auto cut = [this] {
    if (DiagramViewState.Seams.Editing.CuttoClip) DiagramViewState.Seams.Editing.CuttoClip(*form_);
    Repaint();
  };
  const auto copy = [this] {
    if (DiagramViewState.Seams.Editing.CopytoClip) DiagramViewState.Seams.Editing.CopytoClip(*form_);
  };
  entry(popUp1_, "Properties", properties);
  entry(popUp1_, "Cut", cut);
  entry(popUp1_, "Copy", copy);
  entry(popUp1_, "Move Forward", [this] { Stack(TStackCommand::MoveForward); });
  entry(popUp1_, "Move to Front", [this] { Stack(TStackCommand::MovetoFront); });
  entry(popUp1_, "Move Backward", [this] { Stack(TStackCommand::MoveBackward); });
  entry(popUp1_, "Move to Back", [this] { Stack(TStackCommand::MovetoBack); });
  ungroup_ = entry(popUp1_, "Ungroup", [this] { UnGroupBtnClick(); });
  popup2_ = new QMenu(form);
  popup2_->setObjectName(QStringLiteral("aPopup2"));
  entry(popup2_, "Properties", properties);
  entry(popup2_, "Cut", cut);
  entry(popup2_, "Copy", copy);
  group_ = entry(popup2_, "Group", [this] { GroupBtnClick(); });
  // Without tracking, Qt reports moves only while a button is down, and ShowHint would never run.
  form->View()->setMouseTracking(true);
  // The view has the focus after a click; its keys are the window's
  // before the scroll area takes the arrows for scrolling.
  form->View()->installEventFilter(this);
}

// Returning true stops the key from reaching the view. Keys that FormKeyDown does not use go on
// their normal way.
bool TDiagramEditing::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == form_->View() && FormKeyDown(static_cast<QKeyEvent*>(event)))
    return true;
  return QObject::eventFilter(watched, event);
}

TDiagramEditing::~TDiagramEditing() = default;

// Selection holds the current content extent and the form gets a copy here. Code that relies on
// the form's own value must first copy it into Selection, as FormMouseUp does, or this call
// overwrites it.
void TDiagramEditing::Repaint() {
  form_->ContentExtent = Selection.ContentExtent;
  form_->Repaint();
  overlay_->update();
}

void TDiagramEditing::UnselectAll() {
  Selection.WindowNumber = form_->Model.WindowNumber;
  // The qualifier picks the free function; a plain UnselectAll here would call this method again
  // without end.
  voq::UnselectAll(Selection);
  UpdateToolbarButtons();
}

void TDiagramEditing::UpdateToolbarButtons() {
  Selection.WindowNumber = form_->Model.WindowNumber;
  ToolButtons = voq::UpdateToolbarButtons(Selection);
  form_->ShowToolButtons(ToolButtons);
  // With an item selected the input editor goes.
  if (NTextSelected(Selection) > 0 && form_->EditBox() != nullptr) form_->EditBox()->hide();
}

// The input editor and drop-downs respond only in use mode; in edit mode a click on them is meant
// for moving and selecting. Items of other windows are passed over.
void TDiagramEditing::EnableDropDowns() {
  const bool use = !form_->Edit.EditMode;
  if (form_->EditBox() != nullptr) form_->EditBox()->setEnabled(use);
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->WindowNumber == form_->Model.WindowNumber)
      if (TDropDown* box = form_->DropDownOf(item.get())) box->setEnabled(use);
}

// Switches between use and edit mode. show is the mode being entered, so a distributable program
// is refused edit mode but can still leave it.
void TDiagramEditing::HideorShowToolBar() {
  TDiagramWindowModel& m = form_->Model;
  const bool show = !form_->Edit.EditMode;
  // A distributable program stays in use mode.
  if (show && CoreState.DistributableMode) return;
  // Formatted-text objects of this window pass through CopytoLines on entering edit mode and
  // through CopyfromLines on leaving it, while Edit.EditMode still holds the old mode.
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) {
    if (o.OwnerNumber != m.WindowNumber || o.ObjectKind != kFormattedTextObjectKind) continue;
    if (show && DiagramViewState.Seams.Editing.CopytoLines) DiagramViewState.Seams.Editing.CopytoLines(o);
    if (!show && DiagramViewState.Seams.Editing.CopyfromLines) DiagramViewState.Seams.Editing.CopyfromLines(o);
  }
  m.ToolBarVisible = show;
  form_->Edit.EditMode = show;
  // The panel comes back inside the client area.
  form_->SyncToolBar(show);
  form_->StoreHotAreaWindow();
  // Reads Edit.EditMode, so it has to come after the new mode is stored above.
  EnableDropDowns();
  UnselectAll();
  MarkDocumentChanged();
  Repaint();
}

// Decides which gesture a press begins. The tests run in order of priority: right button, an input
// that will not close, an armed drawing tool, then whatever lies under the pointer.
void TDiagramEditing::FormMouseDown(QMouseEvent* event) {
  // While a window prints, the items and their places are being drawn on
  // paper: a click must neither start a drag nor open an input or window.
  if (OutputState.Printing) return;
  Selection.WindowNumber = form_->Model.WindowNumber;
  const QPoint p = event->position().toPoint();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool editMode = form_->Edit.EditMode;
  RightClickOpen = false;
  if (event->button() == Qt::RightButton) {
    RightDown(p);
    return;
  }
  // When UnloadHide refuses to close the open input, the press is given up: focus returns to the
  // editor and no drag may start, so the unfinished entry is not left behind.
  if (DiagramState.MainDiagram.EditItem != nullptr && !form_->UnloadHide()) {
    if (form_->EditBox() != nullptr) form_->EditBox()->setFocus();
    DraggingText = DraggingToolBar = DraggingBackground = DraggingObjects = false;
    return;
  }
  // A tool button has armed AddingKind. The press only notes the start point; the object itself is
  // made on release.
  if (editMode && AddingKind >= 0) {
    adding_ = true;
    addStart_ = addEnd_ = p;
    overlay_->setGeometry(form_->View()->rect());
    overlay_->show();
    return;
  }
  // A press that finds JustDoubleClicked set begins no gesture. The flag is cleared at the end of
  // the method, so it holds back one press only.
  if (!Selection.JustDoubleClicked) {
    PlacePoint.reset();
    // DownPoint stays at the press and gives the total distance on release, while LastMousePos
    // advances with each drag step.
    DownPoint = LastMousePos = p;
    DownTime.start();
    DraggingText = DraggingObjects = DraggingBackground = DraggingToolBar = DrawingHotArea = false;
    const int32_t hot = inHotArea(Selection, p.x(), p.y(), ctrl && shift, OutputState.Printing);
    TDiagramObjectHit hit;
    // In edit mode an item wins over a hot area beneath it, and so does drawing a new hot area
    // with Ctrl and Shift. Only then does a click follow the hot area.
    if (editMode && HitItem(Selection, p.x(), p.y(), ctrl, shift, true) != nullptr) {
      DraggingText = true;
      form_->View()->setCursor(Qt::ClosedHandCursor);
      form_->View()->setFocus();
      Repaint();
    } else if (editMode && ctrl && shift) {
      DrawingHotArea = true;
      NewHotAreaRect = QRect();
      overlay_->setGeometry(form_->View()->rect());
      overlay_->show();
    } else if (hot > 0) {
      form_->MainForm()->ShowDiagramWindow(hot);
    } else if (editMode && (hit = DiagramOnObject(Selection, p.x(), p.y())).Index >= 0) {
      // A handle, or a plain click on an unselected object, starts a new
      // selection; Ctrl and Shift add to the one there is.
      const bool handle = hit.Mode != kMoveLine && hit.Mode != kMoveBox && hit.Mode != kMoveEllipse &&
                          hit.Mode != kMovePicture && hit.Mode != kMoveFormattedText;
      // A plain press on the body of an already selected object keeps the selection, so several
      // objects can be dragged together. A plain press on an unselected one replaces the
      // selection, and Shift adds to it. On a handle only Ctrl keeps the others. ClearsSelection
      // overrides all of these.
      if (hit.ClearsSelection || (!ctrl && (handle || (!shift && Obj(hit.Index).Selected == 0))))
        voq::UnselectAll(Selection);
      if (!ClickObject(Selection, hit.Index, ctrl)) {
        Repaint();
        UpdateToolbarButtons();
        return;
      }
      // Restarts the drag delay, so the time spent on the selection work above does not count
      // towards it.
      DownTime.start();
      DraggingObjects = true;
      ObjectEditMode = hit.Mode;
      form_->View()->setCursor(CursorOf(hit.Mode));
      form_->View()->setFocus();
      Repaint();
    } else {
      if (hit.Beep) ThrottledBeep();
      LeftDown(event, p);
    }
  }
  Selection.JustDoubleClicked = false;
  UpdateToolbarButtons();
}

// Handles a left press that met no hot area or object. It tries the window's items first, then the
// background picture, and at last starts a selection rectangle.
void TDiagramEditing::LeftDown(QMouseEvent* event, const QPoint& p) {
  const bool editMode = form_->Edit.EditMode;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  auto& items = DiagramState.MainDiagram.ItemList;
  TDiagramItemRecord* found = nullptr;
  // Runs from the end of the list, so of two overlapping items the later one is taken.
  for (size_t i = items.size(); i-- > 0;) {
    TDiagramItemRecord& item = *items[i];
    if (item.WindowNumber != Selection.WindowNumber ||
        !RectContains(NormalizedRect(SmallRectToRect(item.Bounds)), p.x(), p.y()))
      continue;
    if (editMode) SetAnchorIfNone(Selection, int32_t(i), kAnchorItem);
    found = &item;
    break;
  }
  if (found != nullptr) {
    DraggingText = true;
    voq::UnselectAll(Selection);
    DiagramState.MainDiagram.CurrentItem = found;
    // Only an input opens the editor, and not when it is already being edited or is selected.
    if (found != DiagramState.MainDiagram.EditItem && found->Kind == kDiagramInputItem &&
        found->Selected == 0)
      form_->LoadShow(found);
    return;
  }
  voq::UnselectAll(Selection);
  if (editMode) PlacePoint = p;
  // Both extents zero means there is no background picture to move. Shift skips it on purpose, so
  // that a selection rectangle can be started on top of the picture.
  if (editMode &&
      (DiagramState.MainDiagram.PictureExtentX != 0 || DiagramState.MainDiagram.PictureExtentY != 0) &&
      !shift) {
    BackgroundOutline =
        QRect(DiagramState.MainDiagram.PictureOriginX, DiagramState.MainDiagram.PictureOriginY,
              DiagramState.MainDiagram.PictureExtentX, DiagramState.MainDiagram.PictureExtentY);
    if (BackgroundOutline.contains(p)) {
      DraggingBackground = true;
      overlay_->setGeometry(form_->View()->rect());
      overlay_->show();
    }
  }
  if (editMode && !DraggingBackground && !DraggingText && !DraggingToolBar && !DraggingObjects) {
    // TrackSelectionRect: the rectangle follows the pointer until the
    // button is released (or Esc drops it).
    Repaint();
    TrackingSelection = true;
    // Starts with no size, so a click without movement ends in FinishTracking with nothing to
    // select.
    TrackedRect = QRect(p, QSize(0, 0));
    overlay_->setGeometry(form_->View()->rect());
    overlay_->show();
  }
}

// Chooses the context menu from what was selected before the click and what lies under the
// pointer. In use mode no menu opens.
void TDiagramEditing::RightDown(const QPoint& p) {
  DownPoint = p;
  RightClickOpen = true;
  TDiagramItemRecord* item = HitItem(Selection, p.x(), p.y(), false, false, true);
  TDiagramObjectHit hit;
  if (item == nullptr) hit = DiagramOnObject(Selection, p.x(), p.y());
  DraggingText = DraggingObjects = false;
  if (!form_->Edit.EditMode) {
    if (item != nullptr) voq::UnselectAll(Selection);
    return;
  }
  const int32_t selected = NTextSelected(Selection) + NObjectItemsSelected(Selection);
  QMenu* menu = nullptr;
  // With at most one thing selected and something hit, the single menu opens. Two or more
  // selected, or a click on empty ground, give the menu with Group.
  if (selected <= 1 && (item != nullptr || hit.Index >= 0)) {
    ungroup_->setEnabled(false);
    if (item == nullptr) {
      voq::UnselectAll(Selection);
      ClickObject(Selection, hit.Index, false);
      NObjectItemsSelected(Selection);
      // Only an object that carries GroupItems can be taken apart.
      ungroup_->setEnabled(DiagramState.MainDiagram.ObjectList[size_t(hit.Index)].GroupItems != nullptr);
    }
    menu = popUp1_;
  } else {
    // Matches the refusal in GroupBtnClick, so the entry is grey whenever it would do nothing.
    group_->setEnabled(!InputOutputSelected(Selection));
    menu = popup2_;
  }
  UpdateToolbarButtons();
  Repaint();
  const QPoint global = form_->View()->mapToGlobal(p);
  // popup returns at once, while exec waits until the menu closes. That is why the toolbar and
  // picture are brought up to date beforehand.
  if (PopupsNonModal) {
    menu->popup(global);
  } else {
    menu->exec(global);
  }
}

// Follows the gesture chosen by FormMouseDown. Only the object and background drags advance
// LastMousePos; the other gestures need the press point to stay fixed.
void TDiagramEditing::FormMouseMove(QMouseEvent* event) {
  if (OutputState.Printing) return;
  Selection.WindowNumber = form_->Model.WindowNumber;
  const QPoint p = event->position().toPoint();
  const int32_t dx = p.x() - LastMousePos.x();
  const int32_t dy = p.y() - LastMousePos.y();
  const bool editMode = form_->Edit.EditMode;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (adding_) {
    addEnd_ = p;
    overlay_->update();
  } else if (TrackingSelection) {
    TrackedRect = SpanRect(DownPoint, p);
    overlay_->update();
  } else if (DrawingHotArea) {
    // LastMousePos is still the press point here, as this branch never moves it.
    NewHotAreaRect = SpanRect(LastMousePos, p);
    overlay_->update();
  } else if ((DraggingObjects || DraggingText) && editMode) {
    // Until the delay has passed the pointer is not taken, so the first
    // step makes up for the movement since the press.
    if (DownTime.isValid() && DownTime.elapsed() > kDragDelayMs && (dx != 0 || dy != 0)) {
      // Objects and items are moved by the same step, so a mixed selection keeps its arrangement.
      DragDiagramObjects(Selection, dx, dy, ObjectEditMode, shift);
      DragDiagramItems(Selection, dx, dy);
      LastMousePos = p;
      MarkDocumentChanged();
      Repaint();
    }
  } else if (DraggingBackground && editMode) {
    if (form_->EditBox() != nullptr) form_->EditBox()->hide();
    // Only the outline moves during the drag. The content follows in one step on release.
    BackgroundOutline.translate(dx, dy);
    LastMousePos = p;
    MarkDocumentChanged();
    form_->View()->setCursor((event->modifiers() & Qt::ControlModifier) ? Qt::ClosedHandCursor : Qt::SizeAllCursor);
    overlay_->update();
  } else if (event->buttons() == Qt::NoButton) {
    ShowHint(p);
  }
}

void TDiagramEditing::ShowHint(const QPoint& p) {
  QWidget* view = form_->View();
  // inHotArea gives a number counted from 1, hence the minus one when it indexes HotAreaList. Zero
  // or less means no hot area.
  const int32_t hot = inHotArea(Selection, p.x(), p.y(), false, OutputState.Printing);
  if (hot > 0) {
    view->setCursor(Qt::PointingHandCursor);
    if (form_->Edit.EditMode)
      view->setToolTip(
          ToQt(DiagramState.MainDiagram.HotAreaList[size_t(hot - 1)].Name));
    return;
  }
  view->setCursor(Qt::ArrowCursor);
  view->setToolTip(QString());
  if (!form_->Edit.EditMode) return;
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->WindowNumber != Selection.WindowNumber ||
        !RectContains(NormalizedRect(SmallRectToRect(item->Bounds)), p.x(), p.y()))
      continue;
    // Text items have no hint. Other items show the name of their variable, or question marks when
    // none is found.
    if (item->Kind != kDiagramTextItem) {
      const TVariableRecord* v = DiagramItemVariable(*item);
      view->setToolTip(v != nullptr ? ToQt(v->Name) : QStringLiteral("????"));
    }
    return;
  }
}

// Ends the selection rectangle, on release or, with cancelled set, on Esc, which leaves the
// selection as it was.
void TDiagramEditing::FinishTracking(bool cancelled) {
  TrackingSelection = false;
  overlay_->hide();
  if (!cancelled) {
    // The far edges are left plus width and top plus height, because QRect's right() and bottom()
    // are one less: left 10 with width 20 gives 30 here, but 29 from right().
    const TRect r{TrackedRect.left(), TrackedRect.top(), TrackedRect.left() + TrackedRect.width(),
                  TrackedRect.top() + TrackedRect.height()};
    // One side above zero is enough, so a perfectly straight drag still selects.
    if (TrackedRect.width() > 0 || TrackedRect.height() > 0) SelectInRect(Selection, r);
  }
  UpdateToolbarButtons();
  Repaint();
}

void TDiagramEditing::FormMouseUp(QMouseEvent* event) {
  Selection.WindowNumber = form_->Model.WindowNumber;
  const QPoint p = event->position().toPoint();
  DraggingToolBar = false;
  if (adding_) {
    adding_ = false;
    overlay_->hide();
    const int32_t kind = AddingKind;
    // The tool serves for one press and release, even when the pointer did not move and no object
    // is made.
    AddingKind = -1;
    // The corners go in drag order, not sorted, so a line keeps the direction it was drawn in.
    const TSmallRect r{int16_t(addStart_.x()), int16_t(addStart_.y()), int16_t(addEnd_.x()), int16_t(addEnd_.y())};
    if (addStart_ != addEnd_) AddDiagramObject(Selection, uint8_t(kind), r);
    MarkDocumentChanged();
    // The tool is released.
    UpdateToolbarButtons();
    Repaint();
    return;
  }
  if (TrackingSelection) {
    TrackedRect = SpanRect(DownPoint, p);
    FinishTracking(false);
    return;
  }
  // A hot area under 50 square pixels is dropped.
  if (DrawingHotArea && NewHotAreaRect.width() * NewHotAreaRect.height() < 50) DrawingHotArea = false;
  if (DrawingHotArea) {
    DrawingHotArea = false;
    overlay_->hide();
    form_->CreateHotArea(NewHotAreaRect);
    NewHotAreaRect = QRect();
    Repaint();
    return;
  }
  overlay_->hide();
  NewHotAreaRect = QRect();
  if (DraggingBackground) {
    // Measured from the press, not the last move: a press at (50, 50) released at (70, 45) moves
    // the content by (20, -5).
    const int32_t dx = p.x() - DownPoint.x();
    const int32_t dy = p.y() - DownPoint.y();
    DraggingBackground = false;
    if (dx != 0 || dy != 0) {
      // MoveWindowContent works on Selection, and Repaint copies the extent back to the form, so
      // the form's current value has to be put in first.
      Selection.ContentExtent = form_->ContentExtent;
      MoveWindowContent(Selection, dx, dy, event->modifiers() & Qt::ControlModifier);
      form_->SyncButtons();
      MarkDocumentChanged();
    }
    Repaint();
    return;
  }
  if (NTextSelected(Selection) + NObjectItemsSelected(Selection) > 0) {
    DraggingText = DraggingObjects = false;
    TDiagramItemRecord* edited = DiagramState.MainDiagram.EditItem;
    // An input still being edited and not itself selected is loaded into the editor again once the
    // drag is over.
    if (edited != nullptr && edited->Kind == kDiagramInputItem && edited->Selected == 0) {
      DiagramState.MainDiagram.CurrentItem = edited;
      form_->LoadShow(edited);
    }
    Repaint();
  }
  DraggingText = DraggingObjects = false;
  form_->View()->setCursor(Qt::ArrowCursor);
}

// Returns true only for keys it has used. Delete and the arrows do nothing without a selection and
// are left to the view, which can then scroll.
bool TDiagramEditing::FormKeyDown(QKeyEvent* event) {
  Selection.WindowNumber = form_->Model.WindowNumber;
  if (TrackingSelection && event->key() == Qt::Key_Escape) {
    FinishTracking(true);
    return true;
  }
  const bool anySelected = NTextSelected(Selection) + NObjectItemsSelected(Selection) != 0;
  if (event->key() == Qt::Key_Delete) {
    if (!anySelected) return false;
    DeletefromMenu();
    return true;
  }
  int dx = 0, dy = 0;
  if (!ArrowKeyStep(event->key(), dx, dy) || !anySelected) return false;
  // The formatted-text object being written in stays where it is.
  NudgeSelection(
      Selection, dx, dy,
      DiagramViewState.Seams.Editing.FormattedTextFocused && DiagramViewState.Seams.Editing.FormattedTextFocused());
  MarkDocumentChanged();
  if (TrackingSelection) overlay_->update();
  Repaint();
  return true;
}

void TDiagramEditing::DeletefromMenu() {
  // The cut without the system clipboard.
  DeleteWithoutClipboard = true;
  if (DiagramViewState.Seams.Editing.CuttoClip) DiagramViewState.Seams.Editing.CuttoClip(*form_);
  DeleteWithoutClipboard = false;
  Repaint();
}

// Opens the line or box dialog for selected objects. With no object selected, the Properties seam
// takes over.
void TDiagramEditing::ObjectProperties() {
  Selection.WindowNumber = form_->Model.WindowNumber;
  const int32_t objects = NObjectItemsSelected(Selection);
  if (objects == 0 || Selection.SelectedObjectIndex < 0) {
    if (DiagramViewState.Seams.Editing.Properties) DiagramViewState.Seams.Editing.Properties(*form_);
    return;
  }
  // The dialogs edit a list of their own; it replaces the diagram's list
  // when they close, deleted objects gone.
  auto& list = DiagramState.MainDiagram.ObjectList;
  TObjectList copies;
  for (const TGraphicObjectRecord& o : list) copies.push_back(std::make_unique<TGraphicObjectRecord>(o));
  const auto window = int16_t(Selection.WindowNumber);
  bool changed = false;
  if (list[size_t(Selection.SelectedObjectIndex)].ObjectKind == 0) {
    TPlotLineModel model(copies, true, window);
    // Leaving here drops the copies, and the diagram's list has not been touched.
    if (!model.Activate()) return;
    TPlotLineDlg dialog(model, form_);
    dialog.exec();
    changed = model.DocumentChanged;
  } else {
    TPlotBoxModel model(copies, true, window);
    if (!model.Activate()) return;
    TPlotBoxDlg dialog(model, form_);
    changed = dialog.exec() == QDialog::Accepted;
  }
  std::vector<TGraphicObjectRecord> kept;
  // A deleted object is a null entry in copies. With five objects and one deleted, four are kept,
  // and the different count alone marks the document as changed.
  for (auto& o : copies)
    if (o != nullptr) kept.push_back(std::move(*o));
  changed = changed || kept.size() != list.size();
  list = std::move(kept);
  if (changed) MarkDocumentChanged();
  // Indices in the selection may point to other objects, or past the end, once the list is
  // replaced, so the selection cannot be kept.
  UnselectAll();
  Repaint();
}

void TDiagramEditing::AlignButtonClick() {
  const int32_t count = AlignItemCount(Selection);
  // A single item has nothing to be aligned with.
  if (count <= 1) return;
  TAllignDlg dialog(count, form_);
  dialog.setObjectName(QStringLiteral("AllignDlg"));
  if (dialog.exec() == QDialog::Accepted) {
    // The dialog leaves its two choices in PlotsState.AlignTags, so they are read only after it
    // has been accepted.
    AlignDiagramSelection(Selection, PlotsState.AlignTags[0], PlotsState.AlignTags[1]);
    MarkDocumentChanged();
  }
  UnselectAll();
  Repaint();
}

// Draws the members into a transparent image of the group's size and returns it as PNG bytes.
std::vector<uint8_t> TDiagramEditing::GroupPicture(const TDiagramGroup& members, const TRect& extent) {
  // A flat group, such as one horizontal line, has an extent of zero in one direction. QImage
  // would be null at that size, so each side is at least one pixel.
  const int w = std::max(1, extent.Right - extent.Left);
  const int h = std::max(1, extent.Bottom - extent.Top);
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    // Moves the group's corner to the image's origin: with an extent from (100, 50) to (180, 90)
    // the image is 80 by 40, and a point at (110, 60) lands at (10, 10).
    painter.translate(-extent.Left, -extent.Top);
    QtCanvas canvas(painter);
    TDiagramDrawContext context(canvas);
    context.recording = true;
    for (const TGraphicObjectRecord& o : members.Objects) DrawObject(context, o, false);
    // Drawn after the objects, so texts lie over the shapes. The painter then ends with this
    // block, before the image is saved.
    for (const auto& item : members.Items) DrawTextItem(context, *item);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void TDiagramEditing::GroupBtnClick() {
  Selection.WindowNumber = form_->Model.WindowNumber;
  // Inputs and outputs never go into a group: their values must stay
  // reachable.
  if (InputOutputSelected(Selection)) return;
  GroupSelection(Selection, [this](const TDiagramGroup& m, const TRect& e) { return GroupPicture(m, e); });
  MarkDocumentChanged();
  UpdateToolbarButtons();
  Repaint();
}

void TDiagramEditing::UnGroupBtnClick() {
  Selection.WindowNumber = form_->Model.WindowNumber;
  // A result of zero means nothing was taken apart, and the document does not count as changed.
  if (UngroupSelection(Selection) > 0) MarkDocumentChanged();
  UpdateToolbarButtons();
  Repaint();
}

void TDiagramEditing::Stack(TStackCommand command) {
  Selection.WindowNumber = form_->Model.WindowNumber;
  if (MoveInStack(Selection, command)) MarkDocumentChanged();
  Repaint();
}

// Like the two methods below, only arms the tool: the kind set here is used by the next left press
// in edit mode, shown by PaintOverlay and handed to AddDiagramObject on release.
void TDiagramEditing::lineButtonClick() {
  UnselectAll();
  AddingKind = 0;
}

void TDiagramEditing::BoxButtonClick() {
  UnselectAll();
  AddingKind = 1;
}

void TDiagramEditing::CircleButtonClick() {
  UnselectAll();
  AddingKind = 2;
}

// Unlike the shapes, text arms no tool; the seam does the whole job.
void TDiagramEditing::TextButtonClick() {
  if (DiagramViewState.Seams.Editing.AddDiagramText) DiagramViewState.Seams.Editing.AddDiagramText(*form_);
}

void TDiagramEditing::PaintSelection(QPainter& painter) {
  if (!form_->Edit.EditMode) return;
  Selection.WindowNumber = form_->Model.WindowNumber;
  QtCanvas canvas(painter);
  FrameSelectedText(canvas, Selection);
}

// Paints whichever gestures are under way, judged by the same flags the mouse methods set. A hot
// area has no outline until the first move gives it a size.
void TDiagramEditing::PaintOverlay(QPainter& painter) {
  const QColor black(0, 0, 0);
  if (TrackingSelection) DottedFrame(painter, TrackedRect, black);
  if (DrawingHotArea && !NewHotAreaRect.isNull()) DottedFrame(painter, NewHotAreaRect, QColor(255, 0, 0));
  if (DraggingBackground) DottedFrame(painter, BackgroundOutline, black);
  if (adding_) {
    painter.setPen(QPen(black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    if (AddingKind == 0) {
      painter.drawLine(addStart_, addEnd_);
    } else if (AddingKind == 1) {
      painter.drawRect(SpanRect(addStart_, addEnd_));
    } else {
      painter.drawEllipse(SpanRect(addStart_, addEnd_));
    }
  }
}

}  // namespace voq
