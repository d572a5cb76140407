#include "shell/diagram_edit_input.h"

#include <algorithm>

#include "diagram/diagram_selection.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "session/menu_states.h"
#include "shell/diagram_edit_commands.h"

namespace voq {

void FillDiagramEditInput(TEditMenuInput& in, TDiagramForm& form) {
  TDiagramSelection& s = form.Editing().Selection;
  s.WindowNumber = form.Model.WindowNumber;
  in.DiagramSelectedTexts = NTextSelected(s);
  in.DiagramSelectedObjects = NObjectItemsSelected(s);
  in.DiagramEditableObjectSelected =
      in.DiagramSelectedObjects == 1 && s.SelectedObjectIndex >= 0 &&
      DiagramState.MainDiagram.ObjectList[size_t(s.SelectedObjectIndex)].ObjectKind == kFormattedTextObjectKind;
  in.DiagramHasItems =
      std::any_of(DiagramState.MainDiagram.ItemList.begin(), DiagramState.MainDiagram.ItemList.end(),
                  [&](const auto& item) { return IsInWindow(s, *item); }) ||
      std::any_of(DiagramState.MainDiagram.ObjectList.begin(), DiagramState.MainDiagram.ObjectList.end(),
                  [&](const TGraphicObjectRecord& o) { return IsInWindow(s, o); });
  in.DiagramToolBarVisible = form.Edit.EditMode;
  FillDiagramClipboardInput(in);
}

}  // namespace voq
