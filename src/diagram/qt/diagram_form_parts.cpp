// TDiagramForm (diagram_form.h): what the window asks of the parts that act
// on it, its mouse and key editing (diagram_form_editing.h), its clipboard
// commands (diagram_form_clipboard.h) and its formatted-text objects
// (rich_edit.h). Those parts include the window's header to work on it, so
// the window's side of them is defined here, above both, and diagram_form.cpp
// includes none of them.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_clipboard.h"
#include "diagram/qt/diagram_form_editing.h"
#include "diagram/qt/rich_edit.h"

namespace voq {

void TDiagramView::mousePressEvent(QMouseEvent* event) { form_->Editing().FormMouseDown(event); }

void TDiagramView::mouseMoveEvent(QMouseEvent* event) { form_->Editing().FormMouseMove(event); }

void TDiagramView::mouseReleaseEvent(QMouseEvent* event) { form_->Editing().FormMouseUp(event); }

void TDiagramForm::MakeParts() {
  editing_ = new TDiagramEditing(this);
  InstallDiagramFormClipboard(*this);
  InstallRichEdit(*this);
}

void TDiagramForm::DetachEditing() {
  // The view outlives this part of the window while Qt deletes the
  // children; its last events must not reach the editing filter, which
  // asks the window (gone by then) about them.
  if (view_ != nullptr && editing_ != nullptr) view_->removeEventFilter(editing_);
}

void TDiagramForm::PaintSelectedFrames(QPainter& painter) {
  editing_->Selection.ContentExtent = ContentExtent;
  editing_->PaintSelection(painter);
}

void TDiagramForm::doSelectAll() {
  // In a formatted-text control, its text.
  if (RichEditSelectAll(*this)) return;
  for (auto& item : DiagramState.MainDiagram.ItemList)
    if (item->WindowNumber == Model.WindowNumber) item->Selected = 1;
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (o.OwnerNumber == Model.WindowNumber) o.Selected = 1;
  editing_->UpdateToolbarButtons();
  Repaint();
}

void TDiagramForm::keyPressEvent(QKeyEvent* event) {
  if (editing_->FormKeyDown(event)) return;
  const Qt::KeyboardModifiers keys = event->modifiers();
  if ((keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier) && !HotAreaOutlines) {
    AllWindows([](TDiagramForm& w) {
      w.HotAreaOutlines = true;
      w.Repaint();
    });
  }
  TGForm::keyPressEvent(event);
}

}  // namespace voq
