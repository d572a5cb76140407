#include "diagram/qt/older_drop_downs_view.h"

#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/drop_down.h"

namespace voq {

void RefitOlderDropDowns() {
  TDiagramForm* main = DiagramFormWindow();
  if (main == nullptr) return;
  // Every window's lists made again for the items read; their entries
  // are new, so each list takes the width of its widest.
  main->InvalidateAllWindows();
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    TDropDown* box = main->DropDownOf(item.get());
    if (box == nullptr) continue;
    box->LoadEntries();
    box->FitWidth();
  }
  if (main->IsShown) main->FormActivate();
}

}  // namespace voq
