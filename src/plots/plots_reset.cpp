#include "plots/plots_reset.h"

#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "session/document_reset.h"
#include "session/engine.h"

namespace voq {

void ResetPlotsState() {
  // The plots' curve chains are freed by their own disposal, not by the
  // records' destructors.
  DisposeAll();
  PlotsState = {};
}

// A document reset frees every plot, whichever host runs: plots of one
// document are never saved into the next.
void InstallPlots() {
  RegisterEngineReset(&ResetPlotsState);
  RegisterDocumentDisposal(&DisposeAll);
}

}  // namespace voq
