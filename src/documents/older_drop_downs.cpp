#include "documents/older_drop_downs.h"

#include "core/core_state.h"
#include "core/string_constants.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/drop_down.h"
#include "diagram/drop_down_fill.h"
#include "documents/document_version.h"
#include "documents/documents_state.h"

namespace voq {

void PrepareStringConstantsForOlderDropDowns() {
  if (ReadingBefore("4.815") && HasDropDownStrings()) CoreState.StringConstants.clear();
}

void KeepUnsetStringEntry() {
  // Every string value counts on entry 1, the text of an unset string.
  if (CoreState.StringConstants.empty()) ResetStringConstants();
}

void FinishOlderDropDowns() {
  KeepUnsetStringEntry();
  if (ReadingBefore("4.42") || !ReadingBefore("4.815")) return;
  bool filled = false;
  for (auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->Control == nullptr) continue;
    FillDropDownChoices(*item);
    filled = true;
  }
  if (filled && OlderDropDownsFilledHook()) OlderDropDownsFilledHook()();
}

// A member of the documents' state.
std::function<void()>& OlderDropDownsFilledHook() { return DocumentsState.Seams.OlderDropDownsFilled; }

}  // namespace voq
