#include "documents/documents_state.h"

#include "diagram/diagram_model.h"

namespace voq {

TDocumentsState DocumentsState;

bool TDocumentsSeams::operator==(const TDocumentsSeams& other) const {
  return FormatHooks == other.FormatHooks && FileWindows == other.FileWindows &&
         ShellCommands == other.ShellCommands &&
         static_cast<bool>(LibraryManagerEditor) == static_cast<bool>(other.LibraryManagerEditor) &&
         DiagramPrintWindows == other.DiagramPrintWindows &&
         static_cast<bool>(OlderDropDownsFilled) == static_cast<bool>(other.OlderDropDownsFilled) &&
         PictureProbe == other.PictureProbe;
}

void ClearDocumentCarriedState() {
  DocumentsState.WindowLayoutEntries.clear();
  DocumentsState.WindowLayoutActive = 1;
  DisposeDiagramDocument();
}

}  // namespace voq
