/*
 * Handles Enter and the arrow keys for the focused button of a diagram window. Outside edit mode
 * Enter presses the button; in edit mode the arrows move it or, with Ctrl, resize it. A false
 * result means the key was not used.
 */
#include "diagram/qt/diagram_button_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

#include "diagram/qt/diagram_form.h"
#include "diagram/qt/plot_button.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

// Gives a step of one pixel, with y growing downwards: Left is (-1, 0) and Down is (0, 1). Other
// keys give (0, 0) and false.
bool ArrowKeyStep(int key, int& dx, int& dy) {
  dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
  dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
  return dx != 0 || dy != 0;
}

bool DiagramButtonKey(TDiagramForm& diagram, const QKeyEvent& key) {
  auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
  if (button == nullptr || !diagram.isAncestorOf(button) || !button->isVisible()) return false;
  // Null for a fixed button, which is clicked and stored differently.
  auto* placed = dynamic_cast<TPlotButton*>(button);
  const bool edit = diagram.Model.ToolBarVisible;
  const int k = key.key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    if (edit) return false;
    if (placed != nullptr) {
      if (placed->Action) placed->Action(*placed);
    } else {
      button->click();
    }
    return true;
  }
  int dx = 0;
  int dy = 0;
  if (!ArrowKeyStep(k, dx, dy)) return false;
  if (!edit) return false;
  QRect r = button->geometry();
  if ((key.modifiers() & Qt::ControlModifier) != 0) {
    // Ctrl+Left on a button 1 wide leaves it at 1, so it cannot vanish.
    r.setWidth(std::max(1, r.width() + dx));
    r.setHeight(std::max(1, r.height() + dy));
  } else {
    r.translate(dx, dy);
  }
  button->setGeometry(r);
  // The new bounds go to the button's record, or the next document save
  // would not know of them.
  const TButtonBounds bounds{r.left(), r.top(), r.width(), r.height()};
  if (placed != nullptr) {
    placed->Record.Bounds = bounds;
    if (placed->Dragged) placed->Dragged();
  } else {
    diagram.StoreFixedButtonBounds(button, bounds);
  }
  MarkDocumentChanged();
  return true;
}

}  // namespace voq
