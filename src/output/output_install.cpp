#include "output/formatted_offsets.h"
#include "output/function_layouts.h"
#include "output/output_state.h"
#include "output/palette.h"
#include "session/document_reset.h"
#include "session/engine.h"

namespace voq {

// The reset sits beside the installation, not with the record: it installs
// the function layouts, whose typesetter reads the record, and the record's
// source includes nothing that includes the record back.
void ResetOutputState() {
  // The printer fonts' handles are the display fonts' record's: its reset,
  // which the engine reset runs before the layers' resets, forgets them.
  // The front end installs its printer and preview and the distributable
  // program's file text once, with its main window, and not again after a
  // reset: they stay. The page header's date goes back to the clock, and
  // the function layouts, the output's own, are installed afresh.
  const TOutputSeams frontEnd = OutputState.Seams;
  OutputState = {};
  OutputState.Seams.Devices = frontEnd.Devices;
  OutputState.Seams.DistributableFileText = frontEnd.DistributableFileText;
  InstallFunctionLayouts();
}

// Safe to call again: the registrations take each hook once.
void InstallOutput() {
  RegisterEngineReset(ResetOutputState);
  // Moved statements belong to the document.
  RegisterDocumentDisposal(ResetFormattedOffsets);
  InstallFunctionLayouts();
}

}  // namespace voq
