#include "diagram/diagram_state.h"

#include "diagram/distributable_fit.h"

namespace voq {

TDiagramState DiagramState;

TDiagramContent& MainDiagram = DiagramState.MainDiagram;
bool& DiagramRedrawPending = DiagramState.DiagramRedrawPending;
bool& DiagramChoiceReplay = DiagramState.DiagramChoiceReplay;
bool& DistributableFitPending = DiagramState.DistributableFitPending;

}  // namespace voq
