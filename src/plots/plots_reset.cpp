#include "plots/plots_reset.h"

#include "plots/plot_list.h"
#include "plots/plots_state.h"
#include "session/document_reset.h"
#include "session/engine.h"

namespace voq {

void ResetPlotsState() {
  // A plot's record frees its curve chains, text items, objects and undo
  // copies, and the working copy shares the shown plot's chains without
  // owning them: the record put back by value frees every plot. The
  // document reset's disposal writes the shown plot back before freeing
  // it, which a reset that drops every plot has no use for.
  PlotsState = {};
}

// A document reset frees every plot, whichever host runs: plots of one
// document are never saved into the next.
void InstallPlots() {
  RegisterEngineReset(&ResetPlotsState);
  RegisterDocumentDisposal(&DisposeAll);
}

}  // namespace voq
