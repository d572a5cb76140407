#include "documents/documents_state.h"

#include <utility>

#include "diagram/diagram_model.h"
#include "documents/defaults_file.h"
#include "documents/document_files.h"
#include "documents/document_text.h"
#include "documents/older_layout_writer.h"
#include "documents/table_plot_links.h"
#include "documents/user_libraries.h"

#include "session/document_reset.h"
#include "session/engine.h"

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

void ClearDocumentCarriedState() {
  WindowLayoutEntries.clear();
  WindowLayoutActive = 1;
  DisposeDiagramDocument();
}

void ResetDocumentsState() {
  // The diagram the document brought is disposed by its own folder.
  ClearDocumentCarriedState();
  // The running program's own file is recognised before the engine's first
  // reset (its units and defaults are read from it) and stays for the run.
  TDistributableInfo distributableInfo = std::move(DistributableInfo);
  std::string distributableProgramFile = std::move(DistributableProgramFile);
  DocumentsState = {};
  DistributableInfo = std::move(distributableInfo);
  DistributableProgramFile = std::move(distributableProgramFile);
  ResetDocumentFilesState();
  InstallDocumentTextHooks();
  InstallOldFormatWriter();
}

// A document reset (File > New included) forgets the diagram and the window
// layout the document brought, so the next one is written with the reset
// diagram and the default layout.
void InstallDocuments() {
  RegisterEngineReset(&ResetDocumentsState);
  RegisterDocumentDisposal(&ClearDocumentCarriedState);
  InstallStartupDefaults();
  InstallTablePlotLinks();
}

}  // namespace voq
