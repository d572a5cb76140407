#include "documents/documents_state.h"

#include "diagram/diagram_model.h"

namespace voq {

TDocumentsState DocumentsState;

std::vector<std::vector<uint8_t>>& WindowLayoutEntries = DocumentsState.WindowLayoutEntries;
int16_t& WindowLayoutActive = DocumentsState.WindowLayoutActive;
std::vector<std::string>& CustomColors = DocumentsState.CustomColors;
bool& PrinterLandscape = DocumentsState.PrinterLandscape;
TDistributableInfo& DistributableInfo = DocumentsState.DistributableInfo;
std::string& DistributableProgramFile = DocumentsState.DistributableProgramFile;
std::vector<std::string>& LibraryFileList = DocumentsState.LibraryFileList;
std::string& TextbookFile = DocumentsState.TextbookFile;
std::string& PrintSetupPrinter = DocumentsState.PrintSetupPrinter;
int32_t& PrintSetupCopies = DocumentsState.PrintSetupCopies;
TPrintSetupChoice& PrintSetupPage = DocumentsState.PrintSetupPage;
std::vector<std::string>& LibraryHelpFiles = DocumentsState.LibraryHelpFiles;
std::vector<TManagerLine>& ManagerLines = DocumentsState.ManagerLines;

bool TDocumentsSeams::operator==(const TDocumentsSeams& other) const {
  return FormatHooks == other.FormatHooks && FileWindows == other.FileWindows &&
         ShellCommands == other.ShellCommands &&
         static_cast<bool>(LibraryManagerEditor) == static_cast<bool>(other.LibraryManagerEditor) &&
         DiagramPrintWindows == other.DiagramPrintWindows &&
         static_cast<bool>(OlderDropDownsFilled) == static_cast<bool>(other.OlderDropDownsFilled) &&
         PictureProbe == other.PictureProbe;
}

void ClearDocumentCarriedState() {
  WindowLayoutEntries.clear();
  WindowLayoutActive = 1;
  DisposeDiagramDocument();
}

}  // namespace voq
