#include "output/formatted_offsets.h"
#include "output/function_layouts.h"
#include "output/output_state.h"
#include "output/palette.h"
#include "session/document_reset.h"
#include "session/engine.h"

namespace voq {

// Safe to call again: the registrations take each hook once.
void InstallOutput() {
  RegisterEngineReset(ResetOutputState);
  // Moved statements belong to the document.
  RegisterDocumentDisposal(ResetFormattedOffsets);
  InstallFunctionLayouts();
}

}  // namespace voq
