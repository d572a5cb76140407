#include "diagram/qt/diagram_view_state.h"

namespace voq {

TDiagramViewState DiagramViewState;

// The names the Diagram window's parts use, declared with them.
TDiagTextFormattedEditor& DiagTextFormattedEditor = DiagramViewState.Seams.DiagTextFormattedEditor;
TDiagramButtonClicks& DiagramButtonClicks = DiagramViewState.Seams.DiagramButtonClicks;
decltype(TDiagramViewSeams::DiagramButtonDialogOpen)& DiagramButtonDialogOpen =
    DiagramViewState.Seams.DiagramButtonDialogOpen;

}  // namespace voq
