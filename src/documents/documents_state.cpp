#include "documents/documents_state.h"

#include "diagram/diagram_model.h"
#include "documents/user_libraries.h"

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

void ClearDocumentCarriedState() {
  WindowLayoutEntries.clear();
  WindowLayoutActive = 1;
  DisposeDiagramDocument();
}

}  // namespace voq
