// The documents layer's reset and its installation, apart from the record so
// that the modules they call may include the record's header.
#include "documents/documents_state.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "documents/defaults_file.h"
#include "documents/document_files.h"
#include "documents/document_text.h"
#include "documents/older_layout_writer.h"
#include "documents/table_plot_links.h"
#include "session/document_reset.h"
#include "session/engine.h"

namespace voq {

void ResetDocumentsState() {
  // The window layout a document carried goes with the record, the diagram
  // it brought with the diagram's own reset.
  // The running program's own file is recognised before the engine's first
  // reset (its units and defaults are read from it) and stays for the run.
  TDistributableInfo distributableInfo = std::move(DocumentsState.DistributableInfo);
  std::string distributableProgramFile = std::move(DocumentsState.DistributableProgramFile);
  // A reading scope open across the reset puts its values back itself.
  TDocumentReading reading = std::move(DocumentsState.Reading);
  // Installed by the Diagram window while it lives, and by a test around
  // the reads it tests.
  PrintDiagramWindows* const diagramPrintWindows = DocumentsState.Seams.DiagramPrintWindows;
  std::function<void()> olderDropDownsFilled = std::move(DocumentsState.Seams.OlderDropDownsFilled);
  bool (*const pictureProbe)(size_t) = DocumentsState.Seams.PictureProbe;
  DocumentsState = {};
  DocumentsState.DistributableInfo = std::move(distributableInfo);
  DocumentsState.DistributableProgramFile = std::move(distributableProgramFile);
  DocumentsState.Reading = std::move(reading);
  DocumentsState.Seams.DiagramPrintWindows = diagramPrintWindows;
  DocumentsState.Seams.OlderDropDownsFilled = std::move(olderDropDownsFilled);
  DocumentsState.Seams.PictureProbe = pictureProbe;
}

TDocumentFormatHooks EngineDocumentFormatHooks() {
  TDocumentFormatHooks hooks;
  hooks.WriteDocumentOldFormat = WriteDocumentOldFormat;
  hooks.ExportDocumentText = ExportDocumentText;
  hooks.ImportDocumentText = ImportDocumentText;
  return hooks;
}

// A document reset (File > New included) forgets the diagram and the window
// layout the document brought, so the next one is written with the reset
// diagram and the default layout, and gives it the stored tolerances.
void InstallDocuments() {
  RegisterEngineReset(&ResetDocumentsState);
  RegisterDocumentDisposal(&ClearDocumentCarriedState);
  RegisterDocumentDisposal(&RestoreStoredTolerances);
  InstallStartupDefaults();
  InstallTablePlotLinks();
}

}  // namespace voq
